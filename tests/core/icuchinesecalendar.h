#pragma once

// ICU's Chinese calendar, an independent reckoning to hold the calendar tables against.

#include <QDate>
#include <QDateTime>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

struct IcuLunarDate {
    int year = 0; // the Gregorian year in which the lunar year begins
    int month = 0;
    int day = 0;
    bool leap = false;
};

class IcuChineseCalendar {
public:
    IcuChineseCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                     icu::Locale("zh@calendar=chinese"), status));
        ok = U_SUCCESS(status);
    }

    bool valid() const { return ok; }

    IcuLunarDate lunar(const QDate &date)
    {
        UErrorCode status = U_ZERO_ERROR;
        const qint64 noon = date.startOfDay(Qt::UTC).toMSecsSinceEpoch() + 12 * 3600000;
        calendar->setTime(UDate(noon), status);
        IcuLunarDate result;
        // ICU counts Chinese years from 2637 BC.
        result.year = calendar->get(UCAL_EXTENDED_YEAR, status) - 2637;
        result.month = calendar->get(UCAL_MONTH, status) + 1;
        result.day = calendar->get(UCAL_DATE, status);
        result.leap = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
        if (U_FAILURE(status))
            result = IcuLunarDate();
        return result;
    }

private:
    std::unique_ptr<icu::Calendar> calendar;
    bool ok = false;
};
