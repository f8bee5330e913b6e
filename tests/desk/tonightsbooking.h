#pragma once

// A reservation as the booking dialog hands it to SaveReservation: 韩梅梅 books one table for
// 18:00 today in slot `slot` with a deposit of 100.00.

#include "core/textutil.h"
#include "service/destineops.h"

inline TReservation TonightsBooking(const QString &id, const QString &slot, const QString &room, const QString &table)
{
    TReservation r;
    r.Id = id;
    r.Name = QStringLiteral("韩梅梅");
    r.Tel = QStringLiteral("13900000002");
    r.SlotId = slot;
    r.Date = QDate::currentDate();
    r.Time = QTime(18, 0);
    r.Deposit = Money::FromInt(100);
    r.Tables = {{room, QString(), table, QString()}};
    return r;
}

// The clock at noon today while it lives: tonight's booking is ahead of it whenever the tests
// run (a save refuses a booking whose hold is past).
struct TNoonToday {
    TNoonToday() { SetCurrentDateTimeForTests(QDateTime(QDate::currentDate(), QTime(12, 0))); }
    ~TNoonToday() { SetCurrentDateTimeForTests(QDateTime()); }
    TNoonToday(const TNoonToday &) = delete;
    TNoonToday &operator=(const TNoonToday &) = delete;
};
