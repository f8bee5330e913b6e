// A station whose network and server fail under it: the answer to each kind of commit lost on
// the way back reported as the server stored it, once; a commit the server refused with its
// answer lost reported as not stored; the first action after the server ended the station's
// connection succeeding on its first try; a sale cut in the middle told in one sentence.
#include "tests/touchcore/connectionfaults.h"

#include "core/datamodule.h"
#include "core/linktexts.h"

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
    EXPECT_NO_THROW(
        RunBillSnapshot(Global(), [&] { read = OpenSqlOn(QSqlDatabase(), "select 7").Fields(0).AsInteger(); }));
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
    EXPECT_TRUE(said.endsWith("保存时与数据库服务器的连接中断，数据没有保存，请重试。")) << said.toStdString();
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

// A line added at the desk is a transaction of one statement, committed as its round trip ends:
// with that answer lost the line is not sent a second time, and the waiter is told that whether
// it was stored cannot be said, to look before adding it again.
TEST_F(ConnectionFaults, ALineWhoseAnswerIsLostIsNeverAddedTwice)
{
    const QString table = freeTables.takeFirst();
    ASSERT_TRUE(order->CheckIn(table, 2, "[0001]张三", "", "", 0));
    QString bill;
    ASSERT_TRUE(order->GetOpenBillID(table, bill, 0));
    const auto lines = [&] {
        QSqlQuery q(check);
        q.exec("select count(*), coalesce(sum(dGoodsNum), 0) from BillDetail where dBillID = '" + bill
               + "' and dGoodsID = 'G002'");
        q.next();
        return QPair<int, double>(q.value(0).toInt(), q.value(1).toDouble());
    };
    const auto add = [&] {
        AddGoodsToBill(bill, "G002", "[0001]张三", true, M("1"), M("-1"), false, "", QSqlDatabase(), "[0001]张三");
    };
    proxy->DropNextAnswerEnding("with b as (select bid, binroom");
    try {
        add();
        ADD_FAILURE() << "the line was reported stored";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(
            e.Text().endsWith("保存时与数据库服务器的连接中断，无法确认数据是否已经保存，请先查看数据再决定是否重做。"))
            << qPrintable(e.Text());
    }
    EXPECT_EQ(proxy->Dropped(), 1);
    EXPECT_EQ(lines(), (QPair<int, double>(1, 1))); // stored once, as the server committed it
    // The next line goes through on a new connection, onto the same pending line.
    EXPECT_NO_THROW(add());
    EXPECT_EQ(lines(), (QPair<int, double>(1, 2)));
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
    EXPECT_EQ(said, QStringLiteral("与数据库服务器%1:%2的连接中断，请确认数据库服务器正在运行后重试。")
                        .arg(DM->GlobalSettings().host)
                        .arg(DM->GlobalSettings().port));
    EXPECT_EQ(Stored(), before);
    // The next try runs on a new connection.
    EXPECT_EQ(QuickSale(), "");
}
