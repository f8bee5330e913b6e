#pragma once

// The terminal's routine library: message boxes by message key through the prompt seam (the
// touch boxes once the program installed them), this computer's address and full-screen forms.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QVariantList>

class QWidget;

// A question by key: mode 0 and 1 ask (OK 1, Cancel 2; mode 1 answers Cancel when it closes
// itself); any other mode asks nothing and gives 0.
int AskRes(const QString &key, int mode);
void InfoRes(const QString &key);
void ErrorResFmt(const QString &key, const QVariantList &args);
void InfoResFmt(const QString &key, const QVariantList &args);
// A whole number asked with the key's prompt, preset with `value` when not 0; true when
// confirmed with a number (stored in `value`); else `value` stays.
bool InputResInt(const QString &key, int &value);

// The first IPv4 address of `addresses` that is not a loopback one; "127.0.0.1" when there is
// none. (A Debian host name resolves to 127.0.1.1, which no station row names.)
QString FirstStationIPv4(const QList<QHostAddress> &addresses);
// This computer's address among its network interfaces, as above.
QString GetLocalIP();

// Borderless, at 0,0, as large as the screen.
void MakeFullScreen(QWidget *form);
