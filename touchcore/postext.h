#pragma once

// The touch terminal's texts of dates, times and amounts (by the message store's formats), the
// fitting of a text to a receipt's width and the status bar's clock: what both the screens and
// the rules under them write.

#include "core/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Now as 0 "YYYY-MM-DD HH:NN", 1 "YYYY-MM-DD HH:NN:SS", 2 "MM-DD HH:NN"; other kinds "".
QString PosNowText(int kind);
// By the message store's formats: kind 0 TimeFormat, 1 ShortTime.
QString FormatResTime(int kind, const QTime &time);
// By the message store's MoneyFormat ("0.00").
QString PosMoneyText(Money amount);
// Pads or cuts to `width` GBK bytes: 3 left, 4 right, 5 centred; other alignments "".
QString AlignText(const QString &text, int width, int alignment);

// The status bar's clock: "YYYY-MM-DD ddd HH:NN:SS" with the weekday's short Chinese name
// ("2026-12-15 周二 17:05:09"), never the locale's.
QString PosClockText(const QDateTime &moment);
