#pragma once

// The rules of the birthday greetings: which members are due in a window, and one greeting per
// member. Several stations may start the same day: a member is claimed for the year with a
// conditional update before the greeting goes, so only one station greets.

#include "devices/core/smsmessagerules.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The month-day window from `today` to `today + days`: "MM-DD" texts. A window that passes
// the end of the year has From > To and takes both ends.
struct TBirthdayWindow {
    QString From;
    QString To;
};
TBirthdayWindow SolarBirthdayWindow(const QDate &today, int days);
// Empty texts outside the range of the lunar calendar.
TBirthdayWindow LunarBirthdayWindow(const QDate &today, int days);

// The members due a greeting from `today` on (normal cards, a birthday, not yet greeted this
// year), solar rows first; each as a birthday message without its template.
QList<Thyxx_SMS> SelectDueBirthdays(QSqlDatabase db, const QDate &today, int days);

// Marks the member greeted in `year`; true only for the call that changed the row.
bool ClaimBirthdayGreeting(QSqlDatabase db, const QString &cardNo, const QString &year);

// Claims each member with a mobile number and hands the claimed ones to `send`, pausing
// `pauseMs` after each; answers how many were sent. Members without a number stay unmarked.
int GreetDueBirthdays(QSqlDatabase db, const QList<Thyxx_SMS> &due, const QString &year,
                      const std::function<void(const Thyxx_SMS &)> &send, int pauseMs);
