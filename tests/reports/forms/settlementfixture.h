/*
 * Gives the report form tests a seeded database, a writer of settlements and helpers to drive a
 * form's widgets. A test describes a settlement with Row, Bill and Line and passes it to Settle,
 * which turns the strings into inserts and runs them through Exec. The constructor comes first
 * because bills are inserted by selecting from the rooms and tables it seeds. DM, the operator
 * names and the clock are set outside the object and DM is cleared at its end, so two of these
 * objects must not be alive at once.
 */
#pragma once

// A fresh restaurant with two rooms, three tables and two cashiers, connected as con_Global,
// a fixed clock, recorded prompts, the report forms registered, and settlements written as the
// settlement writes them: a ReckonBF head, its bills in BillInfo carrying its number, its lines
// in ReckonDT.

#include "controls/kwpngbutton.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/forms/reportcentre.h"
#include "reports/forms/reportform.h"
#include "tests/support/formkeys.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/gridtexts.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

struct TSettledBill {
    QString Id;
    QString Room = QStringLiteral("01");
    QString Table = QStringLiteral("A1");
    QString InTime; // empty: the settlement's time
    QString Master; // bMDocNo: the group's master bill, empty when not linked
};

// Price is written as both dGoodsPrice and dAgioPrice, so a line made here carries no discount.
struct TSettledLine {
    QString Goods = QStringLiteral("G01");
    QString Name = QStringLiteral("宫保鸡丁");
    QString Quantity = QStringLiteral("1");
    QString Price = QStringLiteral("10");
    QString Bill; // empty: the first bill
    int State = 0;
};

// The amounts are strings pasted unquoted into the SQL, so they must be number literals; an empty
// one breaks the insert.
struct TSettlementRow {
    QString DocNo;
    QString Date;
    QString User = QStringLiteral("0001");
    QString Consume = QStringLiteral("10");
    QString Income = QStringLiteral("10");
    QString Cash = QStringLiteral("10");
    QString Trunc = QStringLiteral("0");
    QString Memo;
    QString PosID = QStringLiteral("01");
    QList<TSettledBill> Bills;
    QList<TSettledLine> Lines;
};

// A settlement of one bill at table A1 with no lines.
inline TSettlementRow Row(const QString &docNo, const QString &date)
{
    TSettlementRow s;
    s.DocNo = docNo;
    s.Date = date;
    return s;
}

// In a linked group the master names itself: the master M1 is Bill("M1", "02", "B1", "M1") and its
// member D1 also passes "M1".
inline TSettledBill Bill(const QString &id, const QString &room, const QString &table,
                         const QString &master = QString())
{
    TSettledBill b;
    b.Id = id;
    b.Room = room;
    b.Table = table;
    b.Master = master;
    return b;
}

inline TSettledLine Line(const QString &goods, const QString &quantity = QStringLiteral("1"),
                         const QString &price = QStringLiteral("10"))
{
    TSettledLine l;
    l.Goods = goods;
    l.Quantity = quantity;
    l.Price = price;
    return l;
}

class SettlementDatabase : public GlobalDatabase {
public:
    SettlementDatabase()
    {
        InitGlobals(folder.path());
        DM = &dm;
        gOperator = gOperatorId = gOperatorName = QStringLiteral("admin");
        SetCurrentDateTimeForTests(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        RegisterReportForms();
        Exec(QStringLiteral(
            "insert into RoomInfo (rID, rName) values ('01', '大厅'), ('02', '包间');"
            "insert into TableInfo (tID, tName, tRoomID) values ('A1', 'A1台', '01'), ('A2', 'A2台', '01'),"
            " ('B1', 'B1台', '02');"
            "insert into PersonnelInfo (pID, pName, pJM, pState) values ('0001', '张三', 'zs', 1),"
            " ('0002', '李四', 'ls', 1)"));
    }
    ~SettlementDatabase()
    {
        // Undoes what the constructor set outside this object, so the next test does not find a DM
        // left over from this one.
        SetCurrentDateTimeForTests(QDateTime());
        DM = nullptr;
    }

    // Runs statements on a connection of their own (another station).
    void Exec(const QString &sql)
    {
        QSqlDatabase other = database.open();
        execOrFail(other, sql);
    }

    // Takes its own copy, so the bill added below does not appear in the caller's row.
    void Settle(TSettlementRow s)
    {
        // ZD01 without bills gets bill KZD01 at table A1. This also guarantees that Bills.first()
        // exists for the lines below.
        if (s.Bills.isEmpty())
            s.Bills << Bill(QStringLiteral("K") + s.DocNo, QStringLiteral("01"), QStringLiteral("A1"));
        // One arg call fills all nine places in a single pass, so a "%1" inside a memo stays as it
        // is. The memo alone has its quotes doubled; the other texts must not contain one.
        Exec(QStringLiteral(
                 "insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bCash, bTruncM, bMemo, bPOSID)"
                 " values ('%1', '%2', '%3', %4, %5, %6, %7, '%8', '%9')")
                 .arg(s.DocNo, s.Date, s.User, s.Consume, s.Income, s.Cash, s.Trunc, QString(s.Memo).replace("'", "''"),
                      s.PosID));
        // The room and table ids pick one row from the product of both tables. An unknown id
        // selects nothing and the bill is silently missing. The table is not checked against its
        // own room.
        for (const TSettledBill &b : s.Bills)
            Exec(QStringLiteral("insert into BillInfo (bID, bPosID, bRoomID, bRoomName, bTableID, bTableName, bInTime,"
                                " bOutTime, bUser, bMDocNo, bDocNo)"
                                " select '%1', '%2', rID, rName, tID, tName, '%3', '%4', '%5', '%6', '%7'"
                                " from RoomInfo, TableInfo where rID = '%8' and tID = '%9'")
                     .arg(b.Id, s.PosID, b.InTime.isEmpty() ? s.Date : b.InTime, s.Date, s.User, b.Master, s.DocNo,
                          b.Room, b.Table));
        // The first arg call fills %1 to %6, with %6 used twice for the price; the two calls after
        // it take the lowest places left, so State must come before Date.
        for (const TSettledLine &l : s.Lines)
            Exec(
                QStringLiteral("insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsNum, dGoodsPrice,"
                               " dAgioPrice, dState, dBeginTime) values ('%1', '%2', '%3', '%4', %5, %6, %6, %7, '%8')")
                    .arg(s.DocNo, l.Bill.isEmpty() ? s.Bills.first().Id : l.Bill, l.Goods, l.Name, l.Quantity, l.Price)
                    .arg(l.State)
                    .arg(s.Date));
    }

    QTemporaryDir folder;
    // Collects prompts across steps; a test calls Clear before the step whose texts it compares.
    TRecordedPrompts prompts;
};

// Types `text` into `w` key by key, Chinese characters too.
inline void TypeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Clicks the row of a report grid whose `field` shows `value`.
inline void ClickRow(TReportGrid *grid, const QString &field, const QString &value)
{
    // Takes the first match. When there is none, the assertion leaves this helper but not the
    // calling test, which carries on without a click.
    const int row = static_cast<int>(GridValues(grid, field).indexOf(value));
    ASSERT_GE(row, 0) << value.toStdString();
    // The click goes to the middle of the first column, so that column must be shown and the row
    // scrolled into view.
    const QRect cell = grid->View()->visualRect(grid->Proxy()->index(row, 0));
    QTest::mouseClick(grid->View()->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}
