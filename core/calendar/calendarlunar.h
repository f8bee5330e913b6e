#pragma once

#include <QDate>
#include <QString>

// What the month calendar shows of a day: its lunar month and day, the solar term that falls
// on it and the sexagenary year, for the solar years 1901 to 2050.

// Lunar month × 100 + lunar day, negated in a leap month; 0 outside 1901-2050.
int CalendarLunarValue(const QDate &date);

// The lunar month's name ("闰" before it in a leap month), CR LF, and the day's name; empty
// outside 1901-2050.
QString CalendarLunarText(const QDate &date);

// The name of the solar term that falls on `date`, else empty.
QString CalendarSolarTerm(const QDate &date);

// Stem, branch, a space, the animal and "年" of the date's solar year; empty for an invalid
// date.
QString CalendarYearText(const QDate &date);
