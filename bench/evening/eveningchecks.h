#pragma once

// The end checks of an evening, in SQL of their own (none of the programs' statements): the
// settlements that stand, the reversals of those undone after a hand-over counted them and the
// top-ups against the hand-overs and the day close, to the cent; each settlement against its own
// lines as its program's checkout counts them, and its takings against its consumption less its
// reductions and against its tenders, to the cent; the dishes billed
// against those the kitchen printers received; the stock against its purchases and sales and
// against its ledger; the members' balances against their top-ups and card payments; no deadlock;
// and no bill, table or line left half-written.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TEveningCheck {
    QString Name;
    bool Passed = false;
    QString Detail; // the figures compared, or what is wrong
};

struct TEveningFacts {
    int DayClose = 0;
    QList<QByteArray> Jobs; // every job the kitchen printers received
    QString DayCloseIncome; // the day close's takings as the terminal reads them
    QString DayCloseTopUps; // and its top-ups ("会员充值")
    // The front desks' station numbers (a desk that worked on after its shift change undid a
    // settlement a hand-over counted).
    QStringList DeskStations;
    int Reversals = 0;  // the undos of a settlement a stored hand-over counted, as the stations did them
    QString ServerLog;  // the server's log file, when known
    QString KitchenOut; // where a failed kitchen check writes its dishes' lines and tickets
};

QList<TEveningCheck> CheckEvening(const QSqlDatabase &db, const TEveningFacts &facts);
