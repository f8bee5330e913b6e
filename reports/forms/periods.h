#pragma once

// The business periods of the station (meal periods): Settings.ini [frm_PeriodSetting] "001",
// one text of groups "[" + name + "|从" + HH:MM + "到" + HH:MM + "]" in list order.

#include "reports/forms/reportsession.h"

#include <QList>
#include <QString>

struct TPeriod {
    QString Name;
    QString From; // "HH:MM"
    QString To;
    QString Range() const { return QStringLiteral("从") + From + QStringLiteral("到") + To; }
};

// The groups of the stored text, read by characters; stops when no "]" remains.
QList<TPeriod> ParsePeriods(const QString &text);
QString PeriodsText(const QList<TPeriod> &periods);
// "9:30" and "9:30" with a blank become "09:30"; a two-digit time stays as it is.
QString NormalisedTime(const QString &time);

QList<TPeriod> ReadPeriods();
bool WritePeriods(const QList<TPeriod> &periods);

// The period view's rows, one per period in order: Period, SellNum, SellMoney, AfterAgioMon
// of the settled lines whose settlement's day lies between the two days and whose time of
// day lies between the period's bounds as text (a period across midnight finds nothing).
TBoundSql PeriodSummarySql(const QList<TPeriod> &periods, const QString &firstDay, const QString &lastDay);
