#pragma once

// A busy evening on one server: N station processes (the bench program started again with a
// role) drive the routines the programs' windows call, side by side, for a given time; the
// program that started them then closes the day and checks the books by SQL of its own
// (eveningchecks.h). Each station writes one line per action it timed to a file of its own:
// "kind<TAB>microseconds<TAB>outcome<TAB>text<TAB>first<TAB>queued", outcome "ok", "refused" or
// "failed", first 1 for the station's first action of its kind, queued the microseconds its thread
// and its backend waited for a processor meanwhile.

#include <QString>
#include <QStringList>

#include <cstdint>

// What a station is, as the program that starts it tells it on its command line.
struct TStationArgs {
    int Index = 0; // 0-based; the station number and the operator follow from it
    QChar Role;    // 'D' HallDesk, 'O' HallOrder, 'Q' HallQuick, 'F' HallOffice, 'B' the floor (plain SQL)
    QString Database;
    QString Out;           // the file of its timed actions
    QStringList Tables;    // the tables it serves (HallDesk and HallOrder)
    qint64 HandOverAt = 0; // ms since the epoch: the shift change (0: none)
    qint64 EndAt = 0;      // ms since the epoch: the last guest is served, then the shift ends
    int PaceMs = 50;       // the mean pause between two actions
    quint32 Seed = 1;
};

// The kinds of actions timed, in the order the figures list them. "undo" takes back a settlement
// just made, which no hand-over counted yet; "reversal" one a stored hand-over counted, so the undo
// books its reversal on the undoing desk's shift.
inline const QStringList &ActionKinds()
{
    static const QStringList kinds{
        QStringLiteral("reserve"),        QStringLiteral("open"),       QStringLiteral("add"),
        QStringLiteral("send"),           QStringLiteral("settle"),     QStringLiteral("undo"),
        QStringLiteral("reversal"),       QStringLiteral("move"),       QStringLiteral("link"),
        QStringLiteral("deposit"),        QStringLiteral("desk.topup"), QStringLiteral("handover"),
        QStringLiteral("order.open"),     QStringLiteral("order.send"), QStringLiteral("order.settle"),
        QStringLiteral("order.handover"), QStringLiteral("quick"),      QStringLiteral("quick.handover"),
        QStringLiteral("stock"),          QStringLiteral("topup"),      QStringLiteral("dayclose"),
        QStringLiteral("floor.read"),     QStringLiteral("floor.write")};
    return kinds;
}

// Station i's number (the machine number, "01"...), operator id and operator text.
inline QString StationNo(int i)
{
    return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}
inline QString StationOperatorId(int i)
{
    return QString::number(1001 + i);
}
inline QString StationOperatorName(int i)
{
    return QStringLiteral("员工") + StationNo(i);
}

// The members and their first top-up; the goods kept in stock and the depot they leave.
inline constexpr int kMembers = 200;
// The reservations' time slot: the whole day, so a booking made at any hour falls in it.
inline constexpr char kEveningSlot[] = "DT01";
inline const QString kDepot = QStringLiteral("000");

// Runs one station to its end; the process's exit code.
int RunStation(const TStationArgs &args);
