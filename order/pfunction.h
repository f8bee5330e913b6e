#pragma once

// The terminal's routine library: message boxes by message key through the prompt seam (the
// touch boxes once the program installed them), this computer's address and full-screen forms.
// The texts of dates, times and amounts are in touchcore/postext.h.

#include "core/money.h"
#include "touchcore/postext.h"

#include <QDate>
#include <QDateTime>
#include <QHostAddress>
#include <QTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;
class TKWTouchGrid;

// A question by key: mode 0 and 1 ask (OK 1, Cancel 2; mode 1 answers Cancel when it closes
// itself); any other mode asks nothing and gives 0.
int AskRes(const QString &key, int mode);
int AskResFmt(const QString &key, const QVariantList &args, int mode);
// A question of its own text (one made of a key's text and more), asked as AskRes asks.
int AskText(const QString &text, int mode);
void InfoRes(const QString &key);
void ErrorRes(const QString &key);
void ErrorResFmt(const QString &key, const QVariantList &args);
void InfoResFmt(const QString &key, const QVariantList &args);
// A text asked with the key's prompt; true when confirmed with a non-empty text.
bool InputResText(const QString &key, QString &text);
// An amount asked with the key's prompt, preset with its money text when not 0; true when
// confirmed with an amount `refusal` lets pass (stored in `value`). It is checked where it is
// typed: a text that is no amount ("'1.2.3'不是有效的数字") or one `refusal` refuses (its
// message, naming the bound however many digits were typed) is shown as an error and asked
// again, preset with what was typed.
bool InputResMoney(const QString &key, Money &value, const std::function<QString(Money)> &refusal);

// Turns the grid to the page of `row` and selects it.
void SelectGridRow(TKWTouchGrid *grid, int row);
// A whole number asked with the key's prompt, preset with `value` when not 0; true when
// confirmed with a number (stored in `value`); else `value` stays.
bool InputResInt(const QString &key, int &value);
// A bill's guest count asked as InputResInt does; a count beyond the bounds of a bill's guests
// (however many digits were typed) is refused with their message and gives false.
bool InputResGuests(const QString &key, int &guests);
// The same, checked where it is typed as InputResMoney is (a text that is no whole number
// refused with "'…'不是有效的数字").
bool InputResInt(const QString &key, int &value, const std::function<QString(int)> &refusal);

// The first IPv4 address of `addresses` that is not a loopback one; "127.0.0.1" when there is
// none. (A Debian host name resolves to 127.0.1.1, which no station row names.)
QString FirstStationIPv4(const QList<QHostAddress> &addresses);
// This computer's address among its network interfaces, as above.
QString GetLocalIP();

// Borderless, at 0,0, as large as the screen.
void MakeFullScreen(QWidget *form);

// Asks the system to power the computer off now; "" when it accepted, else why it refused.
using TPowerOff = std::function<QString()>;
// Replaces the way of powering off (tests: a recorder); gives the previous one back. The
// default asks logind (PowerOff over the system bus) without asking the person again.
TPowerOff PowerOffSeam(TPowerOff powerOff);
// Powers the computer off; a refusal is shown in the error box.
void ShutDownComputer();
