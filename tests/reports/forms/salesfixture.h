#pragma once

// Two days of business for the sales summaries (clock 2024-05-15 12:00, the forms' default
// range 2024-05-01 00:00 to 2024-05-15 23:59):
// - 2024-05-13 11:30 settlement ZD01, bill K240513 at A1 by waiter [0001]张三: G01 2 x 10
//   (cost 4, sold at 8), G02 1 x 6 (cost 2), a gift of G01 1 x 10 (reason 老客户);
// - 2024-05-14 18:30 settlement ZD02, bill K240514 at B1 by [0002]李四: G03 1 x 50 (cost 20),
//   G05 1 x 0 (no longer a goods item);
// - 2024-05-16 09:00 settlement ZD03 (after the range) of bill K240515 opened 2024-05-14 21:00,
//   with a gift of G02 1 x 6 by 张三 ordered 2024-05-15 10:00 (inside the range);
// - 2024-04-20 12:00 settlement ZD00 (before the default range) of G01 1 x 10;
// - a return of G01 1 x 10 by 张三 (太咸) and a withdrawn table with G01 1 x 10 by 李四;
// - company credit: CP01 100 repaid and 50 open, CP02 80 open.
// Types: 101 热菜 (G01) with sub-type 103 川菜 (G03), 102 凉菜 (G02).

#include "tests/reports/forms/settlementfixture.h"

#include "reports/forms/reportform.h"

#include <QComboBox>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

class SalesDatabase : public SettlementDatabase {
public:
    SalesDatabase()
    {
        Exec(QStringLiteral(
            "insert into GType (tID, tName, tParentID) values (101, '热菜', 0), (102, '凉菜', 0), (103, '川菜', 101);"
            "insert into GoodsInfo (gID, gTypeID, gName, gJM) values ('G01', 101, '宫保鸡丁', 'gbjd'),"
            " ('G02', 102, '拍黄瓜', 'phg'), ('G03', 103, '水煮鱼', 'szy');"
            "insert into CompanyInfo (cID, cName) values ('CP01', '公司甲'), ('CP02', '公司乙')"));
        Settlement("ZD00", "K240420", "2024-04-20 12:00:00", "2024-04-20 11:00:00", "01", "A1", "[0001]张三");
        Settlement("ZD01", "K240513", "2024-05-13 11:30:00", "2024-05-13 11:00:00", "01", "A1", "[0001]张三");
        Settlement("ZD02", "K240514", "2024-05-14 18:30:00", "2024-05-14 18:00:00", "02", "B1", "[0002]李四");
        Settlement("ZD03", "K240515", "2024-05-16 09:00:00", "2024-05-14 21:00:00", "01", "A2", "[0001]张三");
        // doc, goods, name, short code, quantity, price, sold at, cost, state, line time, waiter, reason
        Line("ZD00", "G01", "宫保鸡丁", "gbjd", 1, 10, 10, 4, 0, "2024-04-20 11:10:00", "[0001]张三", "");
        Line("ZD01", "G01", "宫保鸡丁", "gbjd", 2, 10, 8, 4, 0, "2024-05-13 11:05:00", "[0001]张三", "");
        Line("ZD01", "G02", "拍黄瓜", "phg", 1, 6, 6, 2, 0, "2024-05-13 11:05:00", "[0001]张三", "");
        Line("ZD01", "G01", "宫保鸡丁", "gbjd", 1, 10, 0, 4, 2, "2024-05-13 11:06:00", "[0001]张三", "老客户");
        Line("ZD02", "G03", "水煮鱼", "szy", 1, 50, 50, 20, 0, "2024-05-14 18:05:00", "[0002]李四", "");
        Line("ZD02", "G05", "茶位", "cw", 1, 0, 0, 0, 0, "2024-05-14 18:05:00", "[0002]李四", "");
        Line("ZD03", "G02", "拍黄瓜", "phg", 1, 6, 0, 2, 2, "2024-05-15 10:00:00", "[0001]张三", "试吃");
        Exec(QStringLiteral(
            "insert into BillCancel (cDocNo, cDate, cGoodsID, cGoodsName, cGoodsNum, cGoodsPrice, cWaiter, cWhys)"
            " values ('K240513', '2024-05-13 11:20:00', 'G01', '宫保鸡丁', 1, 10, '[0001]张三', '太咸');"
            "insert into WithdrawTableMain (wID, wRoomID, wTableID, wInTime, wWhys)"
            " values ('W1', '01', 'A1', '2024-05-14 12:00:00', '客人离开');"
            "insert into WithdrawTableDetail (wBillID, wBeginTime, wGoodsID, wGoodsName, wGoodsNum, wGoodsPrice, wWaiter)"
            " values ('W1', '2024-05-14 12:05:00', 'G01', '宫保鸡丁', 1, 10, '[0002]李四');"
            "insert into ReckonArrear (oDocNo, oClientID, oClientName, oDate, oMoney, oIsBack, oBackDate) values"
            " ('ZD01', 'CP01', '公司甲', '2024-05-13 11:30:00', 100, 1, '2024-05-20 10:00:00'),"
            " ('ZD02', 'CP01', '公司甲', '2024-05-14 18:30:00', 50, 0, ''),"
            " ('ZD02', 'CP02', '公司乙', '2024-05-14 18:30:00', 80, 0, '')"));
    }

    void Settlement(const QString &doc, const QString &bill, const QString &at, const QString &opened,
                    const QString &room, const QString &table, const QString &waiter)
    {
        TSettlementRow s = Row(doc, at);
        TSettledBill b = Bill(bill, room, table);
        b.InTime = opened;
        s.Bills << b;
        Settle(s);
        Exec(QStringLiteral("update BillInfo set bWaiter = '%1', bManNum = 2 where bID = '%2'").arg(waiter, bill));
    }

    void Line(const QString &doc, const QString &goods, const QString &name, const QString &code, int quantity,
              int price, int soldAt, int cost, int state, const QString &at, const QString &waiter, const QString &why)
    {
        Exec(QStringLiteral(
                 "insert into ReckonDT (dDocNo, dBillID, dGoodsID, dGoodsName, dGoodsJM, dGoodsNum, dGoodsPrice,"
                 " dAgioPrice, dCostPrice, dState, dBeginTime, dWaiter, dWhys)"
                 " select '%1', bID, '%2', '%3', '%4', %5, %6, %7, %8, %9, '%10', '%11', '%12'"
                 " from BillInfo where bDocNo = '%1'")
                 .arg(doc, goods, name, code)
                 .arg(quantity)
                 .arg(price)
                 .arg(soldAt)
                 .arg(cost)
                 .arg(state)
                 .arg(at, waiter, why));
    }
};

// The shown rows of a grid, in their order, the values of `fields` joined by "|" per row.
inline QStringList GridRowsInOrder(const TReportGrid *grid, const QStringList &fields)
{
    QStringList rows;
    const QList<TGridColumn> &columns = grid->Declaration().Columns;
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r) {
        QStringList cells;
        for (const QString &field : fields)
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].FieldName == field)
                    cells << grid->Proxy()->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The same, rows sorted.
inline QStringList GridRows(const TReportGrid *grid, const QStringList &fields)
{
    QStringList rows = GridRowsInOrder(grid, fields);
    rows.sort();
    return rows;
}

inline void ClickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QApplication::processEvents();
}

// Picks entry `text` of a combo as a person does: opens it and clicks the entry.
inline void PickEntry(QComboBox *box, const QString &text)
{
    box->setFocus();
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    const int steps = target - box->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
}

// Types `text` into an edit (replacing what it holds) and presses Enter.
inline void TypeAndEnter(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}
