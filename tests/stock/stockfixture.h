#pragma once

// A fresh database with the program's connection, the station's globals, two depots and two
// goods; the helpers read and write stock figures as the programs store them.

#include "core/globals.h"
#include "core/sqlhelper.h"
#include "stock/core/stockdocs.h"
#include "tests/support/globaldatabase.h"

#include <QSqlQuery>

#include <memory>

inline Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

class StockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<GlobalDatabase>();
        gMachineNo = QStringLiteral("01");
        gOperatorId = QStringLiteral("0001");
        gOperator = QStringLiteral("[0001]张三");
        Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values "
             "('000', '总仓库', '', '系统默认仓库', 1), ('01', '厨房仓', '0001', '', 0) on conflict do nothing");
        Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
        // The keeper, buyer and shop manager the documents name: staff in service.
        Exec("insert into PersonnelInfo (pID, pName, pState) values ('0001', '张三', 1) on conflict do nothing");
        // The goods most documents name (no cost of their own, and not offered by the line
        // dialog, whose cases have goods of their own).
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit) values "
             "('A1', 1, 'A1名', '斤'), ('B2', 1, 'B2名', '斤') on conflict do nothing");
    }
    void TearDown() override { db.reset(); }

    QSqlDatabase Global() const { return QSqlDatabase::database(kGlobalConnectionName); }
    void Exec(const QString &sql)
    {
        QSqlDatabase g = Global();
        execOrFail(g, sql);
    }
    QString Text(const QString &sql) const
    {
        QSqlQuery q(Global());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        return q.value(0).toString();
    }
    int Int(const QString &sql) const { return Text(sql).toInt(); }

    void SetStock(const QString &depot, const QString &goods, const char *num, const char *price)
    {
        Exec(QStringLiteral("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('%1', '%2', %3, %4)")
                 .arg(depot, goods, QString::fromLatin1(num), QString::fromLatin1(price)));
    }
    // "n/p" with four decimals, or "none".
    QString Stock(const QString &depot, const QString &goods) const
    {
        QSqlQuery q(Global());
        q.prepare("select sNum::text || '/' || sPrice::text from StockInfo where sID = ? and sGoodsID = ?");
        q.addBindValue(depot);
        q.addBindValue(goods);
        if (!q.exec())
            ADD_FAILURE() << "stock query";
        return q.next() ? q.value(0).toString() : QStringLiteral("none");
    }

    static TStockDocHead Head(const QString &depot = QStringLiteral("000"))
    {
        TStockDocHead h;
        h.Date = QDate(2026, 12, 15);
        h.DepotId = depot;
        h.DepotName = depot == QLatin1String("000") ? QStringLiteral("总仓库") : QStringLiteral("厨房仓");
        h.Keeper = QStringLiteral("0001");
        h.Buyer = QStringLiteral("0001");
        h.SupplierId = QStringLiteral("Y01");
        h.SupplierText = QStringLiteral("粮油公司");
        h.ShopManager = QStringLiteral("0001");
        h.InDepotId = QStringLiteral("01");
        h.InKeeper = QStringLiteral("0001");
        h.Memo = QStringLiteral(" 备注 ");
        h.Operator = gOperatorId;
        h.MachineNo = gMachineNo;
        return h;
    }
    static TStockDocLine Line(const QString &goods, Money num, Money price, Money stock = Money::FromInt(1000000))
    {
        return {goods, goods + QStringLiteral("名"), QStringLiteral("斤"), QString(), price, num, num * price, stock};
    }

    std::unique_ptr<GlobalDatabase> db;
};
