#pragma once

#include <QDate>
#include <QString>

// Lunar dates by lunar year (members' lunar birthdays, the birthday messages), for solar dates
// from 1901-01-01 to 2051-02-10, the last day of lunar year 2050. A date in a leap month gets
// the number of its regular month.

// The lunar year, month and day of `date`; false, with all three 0, outside the range.
bool SolarToLunarParts(const QDate &date, int &year, int &month, int &day);

// A date whose year, month and day are the lunar ones; an invalid date outside the range or
// when that day does not exist in the solar calendar (day 30 of month 2).
QDate SolarToLunar(const QDate &date);

// Kind 1: the lunar month and day as "MM-DD" (empty outside the range); kinds 2 to 6: the
// solar date as "yyyy-MM-d", "yyyy/MM/d", "yyyy年MM月d日", and that last form in the digits
// "○一二三四五六七八九" or "零壹贰叁肆伍陆柒捌玖"; any other kind, or an invalid date: empty.
QString LunarDateText(int kind, const QDate &date);
