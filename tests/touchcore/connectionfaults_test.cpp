// A station whose network and server fail under it: the answer to each kind of commit lost on
// the way back (the sale, the terminal's settlement, a stock document, a back-office save)
// reported as the server stored it, once; a commit the server refused with its answer lost
// reported as not stored; and the first action after the server ended the station's connection
// (a restart, a cut network) succeeding on its first try. The station's connections run
// through a loopback proxy that passes TLS through and makes the faults.
#include "tests/support/faultproxy.h"
#include "tests/touchcore/orderfixture.h"

#include "core/officesql.h"
#include "core/sqlstate.h"
#include "stock/core/stockdocs.h"
#include "touchcore/ordersettle.h"
#include "touchcore/foodaddrules.h"
#include "touchcore/quicksale.h"

#include <QSqlQuery>

#include <functional>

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
        if (!q.exec("select (select count(*) from ReckonBF), (select count(*) from DepotInto), (select count(*) from SetMeal), "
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
        BeforeCommit();
        const TQuickCommit done = CommitQuickSale(s, TQuickStation::Current());
        return done.Committed ? QString() : done.Message;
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
            BeforeCommit();
            const TCashierResult r = SettleCashierBill(*order, b, t);
            return r.Done ? QString() : r.Message;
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
        const TStockDocLine line{QStringLiteral("G002"), QStringLiteral("啤酒"), QStringLiteral("瓶"), QString(),
                                 M("3"), M("10"), M("30"), M("100")};
        BeforeCommit();
        const TStockDocResult r = SaveStockDocumentOn(TStockDocKind::PurchaseIn, h, {line}, Global());
        return r.Saved ? QString() : r.Message;
    }
    QString OfficeSave()
    {
        const QString id = QStringLiteral("T%1").arg(++setMeals);
        BeforeCommit();
        try {
            InTransactionOn(Global(), [&id] {
                ExecParams(QSqlDatabase(), QStringLiteral("insert into SetMeal (sMealID, sMealName) values (:id, '套餐')"),
                           {{QStringLiteral("id"), id}});
            });
            return QString();
        } catch (const EDatabaseError &e) {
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
                 const QString others =
                     "from pg_stat_activity where datname = '" + db->database.name() + "' and pid <> pg_backend_pid()";
                 QSqlQuery q(check);
                 ASSERT_TRUE(q.exec("select count(pg_terminate_backend(pid, 5000)) " + others));
                 ASSERT_TRUE(q.exec("select count(*) " + others) && q.next());
                 ASSERT_EQ(q.value(0).toInt(), 0);
             }},
            {"cut by the network", [this] { proxy->CutAll(); }},
        };
    }

    QSqlDatabase check;
    std::unique_ptr<TFaultProxy> proxy;
    bool dropNext = false;
    QStringList freeTables{QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("B3")};
    int setMeals = 0;
};

// The answer to the commit is lost: the station asks the server and reports the truth, stored,
// and what is stored is what one run without a fault stores.
TEST_F(ConnectionFaults, EachKindOfCommitWithItsAnswerLostIsReportedStoredOnce)
{
    for (const TCommitKind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const QList<long long> before = Stored();
        ASSERT_EQ(Run(kind), "");
        const QList<long long> once = Change(before, Stored());
        ASSERT_NE(once, QList<long long>(5, 0));
        const QList<long long> fault = Stored();
        const int dropped = proxy->Dropped();
        dropNext = true;
        EXPECT_EQ(Run(kind), "");
        EXPECT_EQ(proxy->Dropped(), dropped + 1);
        EXPECT_EQ(Change(fault, Stored()), once);
    }
    // A read in one snapshot stores nothing: its reads are complete when its commit's answer
    // is lost.
    SCOPED_TRACE("a read in one snapshot");
    const int dropped = proxy->Dropped();
    proxy->DropNextCommitAnswer();
    int read = 0;
    EXPECT_NO_THROW(RunBillSnapshot(Global(), [&] { read = OpenSqlOn(QSqlDatabase(), "select 7").Fields(0).AsInteger(); }));
    EXPECT_EQ(read, 7);
    EXPECT_EQ(proxy->Dropped(), dropped + 1);
}

// The server refused the commit (a rule checked at commit time) and the refusal never came
// back: the station learns that nothing was stored and says so.
TEST_F(ConnectionFaults, ACommitRefusedWithItsAnswerLostIsReportedNotStored)
{
    QSqlDatabase g = Global();
    execOrFail(g, "create function refuse_at_commit() returns trigger language plpgsql as "
                  "$$ begin raise exception 'refused at commit'; end $$");
    execOrFail(g, "create constraint trigger refuse_purchase after insert on DepotInto deferrable initially deferred "
                  "for each row execute function refuse_at_commit()");
    const QList<long long> before = Stored();
    dropNext = true;
    const QString said = PurchaseIn();
    EXPECT_TRUE(said.endsWith(kCommitNotStoredText)) << said.toStdString();
    EXPECT_EQ(proxy->Dropped(), 1);
    EXPECT_EQ(Stored(), before);
    // Without the lost answer the server's own reason comes back.
    EXPECT_TRUE(PurchaseIn().contains("refused at commit"));
    EXPECT_EQ(Stored(), before);
}

// After the server ended the station's connections (its restart, an idle cut) or the network
// cut them without a word, every kind of action succeeds on its first try.
TEST_F(ConnectionFaults, TheFirstActionAfterTheConnectionEndedSucceeds)
{
    for (const auto &[how, end] : Ends()) {
        for (const TCommitKind &kind : Kinds()) {
            SCOPED_TRACE(std::string(how) + ", then " + kind.name);
            const QList<long long> before = Stored();
            end();
            EXPECT_EQ(Run(kind), "");
            EXPECT_NE(Stored(), before);
        }
        SCOPED_TRACE(std::string(how) + ", then a read in one snapshot");
        end();
        EXPECT_NO_THROW(RunBillSnapshot(Global(), [] { OpenSqlOn(QSqlDatabase(), "select 1"); }));
    }
}

// HallOrder's dish screen on a bill when the station's connections ended, open already (its
// ordering session held) or opened just after: the waiter's first 送单 sends, the dish made
// final and printed once.
TEST_F(ConnectionFaults, TheFirstSendOfADishScreenAfterTheConnectionEndedSucceeds)
{
    order.reset(); // the program's one order service works on act_Order
    TPrinterListener kitchen;
    KitchenPrinter(kitchen);
    // Tables of the hall, whose opening adds no room defaults.
    Exec("insert into TableInfo (tID, tName, tRoomID, tState, tSeatQty, tCanJoin) values ('A11', '十一号桌', '001', 0, 4, 0), "
         "('A12', '十二号桌', '001', 0, 4, 0), ('A13', '十三号桌', '001', 0, 4, 0), ('A14', '十四号桌', '001', 0, 4, 0)");
    freeTables = {QStringLiteral("A11"), QStringLiteral("A12"), QStringLiteral("A13"), QStringLiteral("A14")};
    int printed = 0;
    for (const bool openBefore : {true, false}) {
        for (const auto &[how, end] : Ends()) {
            SCOPED_TRACE(std::string(how) + (openBefore ? ", the screen open" : ", the screen opened after"));
            TOrder &service = OrderService();
            service.SetSession(QStringLiteral("触摸屏"), QStringLiteral("01"), QStringLiteral("一号机"),
                               QStringLiteral("0001"), QStringLiteral("张三"));
            const QString table = freeTables.isEmpty() ? QString() : freeTables.takeFirst();
            ASSERT_FALSE(table.isEmpty());
            ASSERT_TRUE(service.CheckIn(table, 2, "[0001]张三", "", "", 0)) << service.GetLastError().toStdString();
            QString bill;
            ASSERT_TRUE(service.GetOpenBillID(table, bill, 0));
            {
                TDishOrder dishes(bill, 2);
                QString refusal;
                if (!openBefore)
                    end();
                ASSERT_TRUE(dishes.Open(refusal)) << refusal.toStdString();
                const std::optional<TMenuItem> beer = FindMenuItem(QStringLiteral("G002"));
                ASSERT_TRUE(beer.has_value());
                dishes.Add(*beer, beer->Price, 2, false, QStringLiteral("0001"));
                if (openBefore)
                    end();
                QString error;
                EXPECT_TRUE(dishes.Send(QStringLiteral("0001"), [](int) {}, error)) << error.toStdString();
                EXPECT_EQ(error, "");
                dishes.Close();
            }
            QSqlQuery q(check);
            ASSERT_TRUE(q.exec("select string_agg(dGoodsID || ':' || trim_scale(dGoodsNum) || ':' || dIsTemp, ' ') "
                               "from BillDetail where dBillID = '" + bill + "'") && q.next());
            EXPECT_EQ(q.value(0).toString(), "G002:2:0");
            const QList<QByteArray> jobs = kitchen.Jobs(++printed);
            ASSERT_EQ(jobs.size(), printed);
            EXPECT_TRUE(jobs.last().contains(ToGbk("啤酒")));
        }
    }
    ResetOrderService();
}

// The server ends the station's connection in the middle of a sale: the cashier reads one
// sentence in the program's words, not the server's or the driver's text.
TEST_F(ConnectionFaults, AConnectionEndedMidSaleReadsAsOneSentence)
{
    const QString pid = OpenSqlOn(Global(), "select pg_backend_pid()").Fields(0).AsString();
    auto hook = gQuickSaleStepHook.Set([&](TQuickSaleStep at) {
        if (at == TQuickSaleStep::Stock)
            QSqlQuery(check).exec("select pg_terminate_backend(" + pid + ", 5000)");
    });
    const QList<long long> before = Stored();
    const QString said = QuickSale();
    hook.Reset();
    EXPECT_EQ(said, OperatorSentence(QString(), true));
    EXPECT_EQ(Stored(), before);
    // The next try runs on a new connection.
    EXPECT_EQ(QuickSale(), "");
}
