#pragma once

// The text forms that every table and receipt shares: moments, days, money, fixed-width
// columns counted in GBK bytes (a Chinese character is two bytes wide).

#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// The clock every "now" of the programs reads; a test may set it (an invalid value returns to
// the machine's clock).
QDateTime CurrentDateTime();
void SetCurrentDateTimeForTests(const QDateTime &moment);

// 0 "YYYY-MM-DD HH:NN", 1 "YYYY-MM-DD HH:NN:SS", 2 "MM-DD HH:NN", 3 "YYYY-MM-DD"; else "".
QString NowText(int kind);
// The moment in kind 0, 1 or 2 of NowText; any other kind gives "".
QString DateTimeText(int kind, const QDateTime &moment);
QString TodayText();
QString TimeNowText();
// "HH:NN"; an invalid time gives "".
QString HourMinuteText(const QTime &time);
// 0 "YYYY-MM-DD", 1 "YY-MM-DD"; any other kind gives "".
QString DateText(int kind, const QDate &date);
// "YYMMDD", as document numbers carry the day.
QString CompactDateText(const QDate &date);
// The date of `moment` as "YYYY-MM-DD".
QString FormatDateYMD(const QDateTime &moment);
// "0.00": two decimals, rounded half to even, a leading minus, no thousands separator.
QString MoneyText(Money amount);
// The number without trailing zeros: "100", "50.5", "-0.25".
QString PlainNumberText(Money amount);
// The number in a display format of the form "0.00", ",0.00;-,0.00", "0.###": sections for
// positive, negative and zero values; "," groups thousands; "0" is a digit always written,
// "#" one written only when it is not a trailing zero; text around the digits is kept.
// At most four decimals (the precision of Money); rounding is half to even.
QString FormatNumber(const QString &format, Money amount);
// The value FormatNumber writes for `amount`: rounded (half to even) to the decimals it shows.
Money FormattedValue(const QString &format, Money amount);
// The most decimals the format writes for a positive amount.
int FormatDecimals(const QString &format);
// Reads "yyyy-mm-dd" with an optional "hh:nn[:ss]"; throws std::invalid_argument otherwise.
QDateTime ParseDateTime(const QString &text);

// Pads or cuts `text` to `width` GBK bytes: alignment 3 left, 4 right, 5 centred (an odd
// spare byte is dropped); any other alignment gives "". A character cut in two becomes a space, a
// line break a space (OneLineText).
QString FitText(const QString &text, int width, int alignment);
// The first n characters (a Chinese character counts as one).
QString LeftChars(const QString &text, int n);
// Deletes the first / last n GBK bytes of `text`.
void DeleteLeft(QString &text, int n);
void DeleteRight(QString &text, int n);
// The width of `text` in GBK bytes.
int ByteWidth(const QString &text);
// How many characters (QChar units) of `text` fit in `bytes` bytes as code page 936 counts
// them: one byte for an ASCII character, two for any other, a character outside the code page
// too, and never half of one. The text is not converted, so a character the code page cannot
// hold is kept as it is. Inline so that the widget-only touch controls use it without the
// database foundation.
inline int WholeCharactersIn(const QString &text, int bytes)
{
    int taken = 0;
    int used = 0;
    while (taken < text.size()) {
        const bool pair =
            text.at(taken).isHighSurrogate() && taken + 1 < text.size() && text.at(taken + 1).isLowSurrogate();
        const int width = text.at(taken).unicode() < 0x80 ? 1 : 2;
        if (used + width > bytes)
            break;
        used += width;
        taken += pair ? 2 : 1;
    }
    return taken;
}

QString ZeroPad(long long number, int digits);
// The text between the first "[" and the first "]"; "" when either is missing or "]" is first.
QString TextInBrackets(const QString &text);
bool IsValidIndex(int index, const QStringList &list);
// 0 "已订", 1 "取消", 2 "过期", 3 "已经开单"; any other state gives "".
QString ReservationStateName(int state);

// An amount in its shortest form: 12.5, 100, 0.
QString SmsMoneyText(Money amount);
