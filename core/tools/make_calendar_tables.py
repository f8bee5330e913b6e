#!/usr/bin/python3
"""Writes the Chinese calendar for 1901 to 2050, reckoned from the moon and the sun:

- core/calendar/calendartables.cpp: the lunar months in the two layouts the programs read, and
  the days of the solar terms;
- tests/core/moonsandterms.h: the instants of the new moons and of the principal terms
  the months were reckoned from, so that the tests can reckon the months again on their own.

The months follow the rules of the Chinese calendar. A month begins on the day, in Beijing
time, of a new moon. Month 11 holds the winter solstice. When 13 months lie between one month
11 and the next, the first of them without a principal term (the sun at a multiple of 30
degrees of longitude) is a leap month and takes the number of the month before it. Beijing
time is UTC+8 from 1929 on; before that the calendar was reckoned at Beijing's local mean time
(116 degrees 25 minutes east, UTC+7:45:40).

The new moons come from python3-ephem's theory of the moon, the sun's longitude from its
VSOP87 theory (Debian packages). The solar-term days shown by the month calendar are the days
at UTC+8 on which the sun's longitude reaches a multiple of 15 degrees.

Months that differ from the published table carried by python3-lunardate are listed on
standard error.

Run from the repository root: core/tools/make_calendar_tables.py
"""
import datetime
import math
import sys

import ephem
import lunardate

FIRST_YEAR, LAST_YEAR = 1901, 2050
FIRST_DAY, LAST_DAY = datetime.date(1901, 1, 1), datetime.date(2051, 2, 10)
# Seconds east of Greenwich: Beijing's local mean time, and China's standard time from 1929.
BEIJING_MEAN_TIME = 7 * 3600 + 45 * 60 + 40
CHINA_STANDARD_TIME = 8 * 3600
STANDARD_TIME_FROM = datetime.datetime(1928, 12, 31, 16, 0)  # 1929-01-01 00:00 at UTC+8

# Rows that the published calendar gives and the reckoning must meet.
KNOWN_LUNAR_YEARS = {1901: (0x4AE0, 0), 1903: (0x5268, 5), 2001: (0xD4A8, 4),
                     2017: (0x52B8, 6), 2020: (0x74A8, 4), 2023: (0x4DA8, 2),
                     2024: (0x4B60, 0), 2033: (0x4AE8, 11), 2050: (0x55B0, 3)}
KNOWN_SOLAR_YEARS = {1901: [0x0B, 0x52, 0xBA, 0x00], 2000: [0x19, 0xB2, 0x5B, 0x00],
                     2020: [0x87, 0xBA, 0x55, 0x04], 2023: [0x8A, 0xA6, 0xD5, 0x02],
                     2024: [0x14, 0x52, 0xDA, 0x00], 2025: [0x82, 0x52, 0xBA, 0x06],
                     2050: [0x88, 0x2A, 0xD8, 0x03]}
KNOWN_TERM_ROWS = {2024: [0x95, 0xB4, 0xA5, 0xB4, 0xA5, 0xA6, 0x97, 0x87, 0x87, 0x78, 0x87,
                          0x96]}


def utc(instant):
    """An ephem date as a naive UTC datetime, to the second."""
    return ephem.Date(round(instant * 86400) / 86400).datetime().replace(microsecond=0)


def beijing_day(instant):
    moment = utc(instant)
    offset = CHINA_STANDARD_TIME if moment >= STANDARD_TIME_FROM else BEIJING_MEAN_TIME
    return (moment + datetime.timedelta(seconds=offset)).date()


def sun_longitude(date):
    sun = ephem.Sun()
    sun.compute(date, epoch=date)
    return float(ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=date),
                                epoch=date).lon)


def term_instant(degrees, near):
    """The instant at which the sun's apparent longitude reaches `degrees`, within ten days of
    the ephem date `near`."""
    target = math.radians(degrees % 360)
    low, high = near - 10, near + 10
    for _ in range(50):
        middle = (low + high) / 2
        if (sun_longitude(middle) - target + math.pi) % (2 * math.pi) - math.pi < 0:
            low = middle
        else:
            high = middle
    return ephem.Date(low)


def new_moons(first, last):
    moons, instant = [], ephem.Date(first)
    while True:
        instant = ephem.next_new_moon(instant)
        if instant > ephem.Date(last):
            return moons
        moons.append(instant)
        instant = ephem.Date(instant + 1)


def principal_terms(first_year, last_year):
    """The principal terms from the winter solstice of `first_year` to that of `last_year`,
    every 30 degrees: (longitude, instant)."""
    terms = []
    for year in range(first_year, last_year + 1):
        solstice = ephem.Date(datetime.datetime(year, 12, 21, 12))
        for k in range(12 if year < last_year else 1):
            degrees = (270 + 30 * k) % 360
            terms.append((degrees, term_instant(degrees, solstice + 30.437 * k)))
    return terms


def reckon_months(moons, terms):
    """Every month from the month 11 before the table's first day to the one after its last:
    (first day, month, leap, length)."""
    starts = [beijing_day(m) for m in moons]
    term_days = [(degrees, beijing_day(t)) for degrees, t in terms]
    spans = []
    for start, end in zip(starts, starts[1:]):
        held = [degrees for degrees, day in term_days if start <= day < end]
        spans.append((start, end, held))
    elevens = [i for i, (_, _, held) in enumerate(spans) if 270 in held]
    months = []
    for first, following in zip(elevens, elevens[1:]):
        leap_year = following - first == 13
        month, leap_taken = 10, False
        for start, end, held in spans[first:following]:
            if leap_year and not leap_taken and not held:
                leap_taken = True
                months.append((start, month, True, (end - start).days))
            else:
                month = month % 12 + 1
                months.append((start, month, False, (end - start).days))
        assert leap_taken == leap_year, first
    assert months[0][0] <= FIRST_DAY and months[-1][0] > LAST_DAY
    return months


def lunar_year_rows(months):
    """Per lunar year from 1901: the month-length word (bit 15 first, the leap month right
    after its regular month) and the leap month."""
    words, leaps = [], []
    year_starts = [i for i, (start, month, leap, _) in enumerate(months)
                   if month == 1 and not leap]
    for i, j in zip(year_starts, year_starts[1:]):
        year = months[i][0].year
        if FIRST_YEAR <= year <= LAST_YEAR:
            word = 0
            for k, (_, _, _, length) in enumerate(months[i:j]):
                if length == 30:
                    word |= 0x8000 >> k
            words.append(word)
            leaps.append(next((m for _, m, leap, _ in months[i:j] if leap), 0))
    assert len(words) == LAST_YEAR - FIRST_YEAR + 1
    return words, leaps


def solar_year_rows(months):
    """Per solar year: the month in progress on 1 January (bit 7: month 12, else 11; bit 6: a
    leap month) and its day, the lengths of the sixteen months from that one (months after the
    table's last day count 29 days), and the leap month that follows within them."""
    rows = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        jan1 = datetime.date(year, 1, 1)
        i = max(k for k, (start, _, _, _) in enumerate(months) if start <= jan1)
        start, month, leap, _ = months[i]
        assert month in (11, 12), (year, month)
        word = 0
        for k, (first_day, _, _, length) in enumerate(months[i:i + 16]):
            if length == 30 and first_day <= LAST_DAY:
                word |= 0x8000 >> k
        later_leaps = [m for _, m, is_leap, _ in months[i + 1:i + 16] if is_leap]
        assert len(later_leaps) <= 1, year
        rows.append([(0x80 if month == 12 else 0) | (0x40 if leap else 0)
                     | (jan1 - start).days + 1, word >> 8, word & 0xFF,
                     later_leaps[0] if later_leaps else 0])
    return rows


def term_day_utc8(degrees, year, month, guess_day):
    instant = term_instant(degrees, ephem.Date(datetime.datetime(year, month, guess_day)))
    return (utc(instant) + datetime.timedelta(seconds=CHINA_STANDARD_TIME)).day


def solar_term_rows():
    rows = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        row = []
        for month in range(1, 13):
            first = term_day_utc8(285 + 30 * (month - 1), year, month, 6)
            second = term_day_utc8(300 + 30 * (month - 1), year, month, 21)
            assert 0 <= 15 - first <= 15 and 0 <= second - 15 <= 15, (year, month)
            row.append(((15 - first) << 4) | (second - 15))
        rows.append(row)
    return rows


def published_month_starts():
    """The months of the published table: first day -> (month, leap)."""
    starts, day = {}, datetime.date(1900, 12, 22)  # month 11 of 1900
    for year in range(1900, LAST_YEAR + 1):
        info = lunardate.yearInfos[year - 1900]
        for month in range(11 if year == 1900 else 1, 13):
            for leap in (False, True) if month == info & 0xF else (False,):
                starts[day] = (month, leap)
                bit = 0x10000 if leap else 0x8000 >> (month - 1)
                day += datetime.timedelta(days=30 if info & bit else 29)
    return starts


def report_published_differences(months):
    published = published_month_starts()
    reckoned = {start: (month, leap) for start, month, leap, _ in months}
    for day in sorted(set(published) | set(reckoned)):
        if min(published) <= day <= LAST_DAY and published.get(day) != reckoned.get(day):
            sys.stderr.write('%s: published %s, reckoned %s\n'
                             % (day, published.get(day), reckoned.get(day)))


def hex_bytes(values):
    return ', '.join('0x%02X' % v for v in values)


def unix_seconds(instant):
    return int((utc(instant) - datetime.datetime(1970, 1, 1)).total_seconds())


def write_tables(path, words, leaps, solar_rows, terms):
    with open(path, 'w') as out:
        out.write('// Generated by core/tools/make_calendar_tables.py; do not edit.\n')
        out.write('// clang-format off\n')
        out.write('#include "core/calendar/calendartables.h"\n\n')
        out.write('const quint16 kLunarMonthBits[150] = {\n')
        for i in range(0, 150, 10):
            out.write('    %s, // %d\n' % (', '.join('0x%04X' % w for w in words[i:i + 10]),
                                          FIRST_YEAR + i))
        out.write('};\n\n')
        out.write('const quint8 kLunarLeapMonths[75] = {\n')
        pairs = [(leaps[i] << 4) | leaps[i + 1] for i in range(0, 150, 2)]
        for i in range(0, 75, 10):
            out.write('    %s, // %d\n' % (hex_bytes(pairs[i:i + 10]), FIRST_YEAR + 2 * i))
        out.write('};\n\n')
        out.write('const quint8 kCalendarLunarYears[150][4] = {\n')
        for i, row in enumerate(solar_rows):
            out.write('    {%s}, // %d\n' % (hex_bytes(row), FIRST_YEAR + i))
        out.write('};\n\n')
        out.write('const quint8 kCalendarSolarTerms[150][12] = {\n')
        for i, row in enumerate(terms):
            out.write('    {%s}, // %d\n' % (hex_bytes(row), FIRST_YEAR + i))
        out.write('};\n')


def write_instants(out, name, instants):
    out.write('inline constexpr qint64 %s[] = {\n' % name)
    seconds = [unix_seconds(i) for i in instants]
    for i in range(0, len(seconds), 6):
        out.write('    %s,\n' % ', '.join('%d' % s for s in seconds[i:i + 6]))
    out.write('};\n')


def write_reference(path, moons, terms):
    with open(path, 'w') as out:
        out.write('// Generated by core/tools/make_calendar_tables.py; do not edit.\n')
        out.write('// clang-format off\n')
        out.write('#pragma once\n\n#include <QtGlobal>\n\n')
        out.write('// The new moons from %s to %s, in seconds since 1970-01-01 00:00 UTC.\n'
                  % (utc(moons[0]).date(), utc(moons[-1]).date()))
        write_instants(out, 'kNewMoons', moons)
        out.write('\n// The principal terms from the winter solstice of %d on, in seconds since\n'
                  '// 1970-01-01 00:00 UTC: the sun at 270, 300, 330, 0, 30 ... degrees.\n'
                  % utc(terms[0][1]).year)
        write_instants(out, 'kPrincipalTerms', [t for _, t in terms])


def main():
    moons = new_moons('1900/11/1', '2052/1/31')
    terms = principal_terms(1900, 2051)
    months = reckon_months(moons, terms)
    words, leaps = lunar_year_rows(months)
    solar_rows = solar_year_rows(months)
    term_rows = solar_term_rows()

    for year, row in KNOWN_LUNAR_YEARS.items():
        assert (words[year - FIRST_YEAR], leaps[year - FIRST_YEAR]) == row, year
    for year, row in KNOWN_SOLAR_YEARS.items():
        assert solar_rows[year - FIRST_YEAR] == row, year
    for year, row in KNOWN_TERM_ROWS.items():
        assert term_rows[year - FIRST_YEAR] == row, year
    report_published_differences(months)

    write_tables('core/calendar/calendartables.cpp', words, leaps, solar_rows, term_rows)
    write_reference('tests/core/moonsandterms.h', moons, terms)


main()
