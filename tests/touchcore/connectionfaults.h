#pragma once

// A station whose network and server fail under it: its connections run through a loopback
// proxy that passes TLS through and makes the faults; one commit of each kind (the sale, the
// terminal's settlement, a stock document, a back-office save), the figures they store, and the
// two ways the connections end (the server's restart, a cut network).

#include "tests/support/faultproxy.h"
#include "tests/touchcore/orderfixture.h"

#include "core/officesql.h"
#include "core/sqlstate.h"
#include "service/orderlines.h"
#include "stock/core/stockdocs.h"
#include "touchcore/ordersettle.h"
#include "touchcore/dishorder.h"
#include "touchcore/quicksale.h"

#include <QSqlQuery>

#include <functional>
#include "tests/support/globalsql.h"

namespace {

Money M(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

} // namespace

class ConnectionFaults : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        gOperatorId = QStringLiteral("0001");
        gOperator = QStringLiteral("[0001]张三");
        gDepotId = QStringLiteral("000");
        Exec("insert into SetDepot (sID, sName, sAdmin, sMemo, sIsDefault) values ('000', '总仓库', '', '', 1) "
             "on conflict do nothing");
        Exec("insert into YielderInfo (yID, yName) values ('Y01', '粮油公司')");
        Exec("update GoodsInfo set gUseStock = 1 where gID = 'G002'");
        Exec("insert into StockInfo (sID, sGoodsID, sNum, sPrice) values ('000', 'G002', 100, 3)");
        Exec("insert into Custom (cId, cName, cMoney, cPassWord) values ('M01', '王五', 500, '')");
        // The member as the card dialog read it, before any connection ends.
        m01 = MemberKeyOf(QStringLiteral("M01"));
        // The test reads on a connection of its own, straight to the server; the program's
        // connection and the terminal's go over the network, through the proxy.
        check = db->database.open(QStringLiteral("check"));
        proxy = std::make_unique<TFaultProxy>(db->database.server());
        TConnectionSettings through = db->Settings();
        through.port = proxy->Port();
        db->dm.ConnectGlobal(through);
        order = NewStation(QStringLiteral("act_Order"));
    }
    void TearDown() override
    {
        order.reset();
        CloseConnection(kGlobalConnectionName);
        proxy.reset();
        check.close();
        OrderTest::TearDown();
    }

    // The settlements, stock documents and set meals stored, the stock of G002 and the card's
    // balance in cents.
    QList<long long> Stored()
    {
        QSqlQuery q(check);
        if (!q.exec(
                "select (select count(*) from ReckonBF), (select count(*) from DepotInto), (select count(*) from SetMeal), "
                "(select sNum * 10000 from StockInfo where sGoodsID = 'G002'), "
                "(select cMoney * 100 from Custom where cId = 'M01')")
            || !q.next()) {
            ADD_FAILURE() << "stored figures";
            return {};
        }
        QList<long long> figures;
        for (int k = 0; k < 5; ++k)
            figures << q.value(k).toLongLong();
        return figures;
    }
    static QList<long long> Change(const QList<long long> &from, const QList<long long> &to)
    {
        QList<long long> change;
        for (qsizetype k = 0; k < from.size() && k < to.size(); ++k)
            change << to[k] - from[k];
        return change;
    }

    // Arms the proxy for the commit that follows, when the run asks for it.
    void BeforeCommit()
    {
        if (dropNext)
            proxy->DropNextCommitAnswer();
        dropNext = false;
    }

    // One of each kind of commit; each gives "" when it says it stored, else what it said.
    QString QuickSale()
    {
        TQuickSale s;
        TSaleLine l;
        l.GoodsID = QStringLiteral("G002");
        l.GoodsName = QStringLiteral("啤酒");
        l.Price = M("30");
        l.Quantity = M("1");
        s.Lines = {l};
        s.Total = s.Receivable = M("30");
        s.Tenders.Card = M("30");
        s.Tenders.CardNo = QStringLiteral("M01");
        s.Tenders.CardKey = m01;
        BeforeCommit();
        const TQuickCommit done = CommitQuickSale(s, TQuickStation::Current());
        return done.Outcome.IsDone() ? QString() : done.Outcome.Text();
    }
    QString TerminalSettlement()
    {
        const QString table = freeTables.takeFirst();
        if (!order->CheckIn(table, 2, "[0001]张三", "", "", 0))
            return order->GetLastError();
        QString id;
        EXPECT_TRUE(order->GetOpenBillID(table, id, 0));
        if (!order->AddDish(id, "G002", "", "", M("1"), M("-1"), "[0001]张三", false, "", 0))
            return order->GetLastError();
        for (const TCashierBill &b : ReadCashierBills(*order, true)) {
            if (b.BillID != id)
                continue;
            TTenderSet t;
            t.Card = b.Due;
            t.CardNo = QStringLiteral("M01");
            t.CardKey = m01;
            BeforeCommit();
            const TCashierResult r = SettleCashierBill(*order, b, t);
            return r.Outcome.IsDone() ? QString() : r.Outcome.Text();
        }
        return QStringLiteral("no bill");
    }
    QString PurchaseIn()
    {
        TStockDocHead h;
        h.Date = QDate(2026, 12, 12);
        h.DepotId = QStringLiteral("000");
        h.DepotName = QStringLiteral("总仓库");
        h.Keeper = h.Buyer = h.ShopManager = h.Operator = QStringLiteral("0001");
        h.SupplierId = QStringLiteral("Y01");
        h.SupplierText = QStringLiteral("粮油公司");
        h.MachineNo = QStringLiteral("01");
        const TStockDocLine line{QStringLiteral("G002"),
                                 QStringLiteral("啤酒"),
                                 QStringLiteral("瓶"),
                                 QString(),
                                 M("3"),
                                 M("10"),
                                 M("30"),
                                 M("100")};
        BeforeCommit();
        const TStockDocResult r = SaveStockDocumentOn(TStockDocKind::PurchaseIn, h, {line}, Global());
        return r.Outcome.IsDone() ? QString() : r.Outcome.Text();
    }
    QString OfficeSave()
    {
        const QString id = QStringLiteral("T%1").arg(++setMeals);
        BeforeCommit();
        try {
            InTransactionOn(Global(), [&id] {
                ExecParams(QSqlDatabase(),
                           QStringLiteral("insert into SetMeal (sMealID, sMealName) values (:id, '套餐')"),
                           {{QStringLiteral("id"), id}});
            });
            return QString();
        } catch (const EHallError &e) {
            return e.Text();
        }
    }
    using TRun = QString (ConnectionFaults::*)();
    struct TCommitKind {
        const char *name;
        TRun run;
    };
    static const std::vector<TCommitKind> &Kinds()
    {
        static const std::vector<TCommitKind> kinds{
            {"HallQuick's sale, paid by card", &ConnectionFaults::QuickSale},
            {"the terminal's settlement, paid by card", &ConnectionFaults::TerminalSettlement},
            {"a purchase-in", &ConnectionFaults::PurchaseIn},
            {"a back-office save", &ConnectionFaults::OfficeSave},
        };
        return kinds;
    }
    QString Run(const TCommitKind &kind) { return (this->*kind.run)(); }

    // The two ways the station's connections end: the server ends them (its restart), or the
    // network cuts them without a word.
    std::vector<std::pair<const char *, std::function<void()>>> Ends()
    {
        return {
            {"ended by the server",
             [this] {
                 const QString others = "from pg_stat_activity where datname = '" + db->database.name()
                                        + "' and backend_type = 'client backend' and pid <> pg_backend_pid()";
                 QSqlQuery q(check);
                 ASSERT_TRUE(q.exec("select count(pg_terminate_backend(pid, 5000)) " + others));
                 ASSERT_TRUE(q.exec("select count(*) " + others) && q.next());
                 ASSERT_EQ(q.value(0).toInt(), 0);
             }},
            {"cut by the network", [this] { proxy->CutAll(); }},
        };
    }

    QSqlDatabase check;
    int m01 = 0; // the key of M01, read as the card dialog reads it
    std::unique_ptr<TFaultProxy> proxy;
    bool dropNext = false;
    QStringList freeTables{QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("B3")};
    int setMeals = 0;
};
