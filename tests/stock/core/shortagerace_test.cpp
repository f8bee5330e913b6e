// Two HallOffice stations take the last units of one goods at once, each as a program of its own:
// both picked their line while the depot showed 12 and ask for 10. The first holds its stock rows
// until the second waits for them; the second then finds 2 under its own lock and is refused as
// a station alone would be. Stock never goes below 0, for the requisition and for the transfer.
#include "core/globals.h"
#include "stock/core/stockdocs.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>

namespace {

const char *const kDbVar = "HALL_SHORTAGE_STATION_DB";

// A station saving 10 of the 12 shown as a document of `kind`; `holds`: it keeps its stock rows
// locked until another station waits for them.
std::unique_ptr<QProcess> StartStation(const QString &database, TStockDocKind kind, const QString &machine, bool holds)
{
    auto station = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDbVar, database);
    env.insert("HALL_SHORTAGE_STATION_KIND", QString::number(static_cast<int>(kind)));
    env.insert("HALL_SHORTAGE_STATION_MACHINE", machine);
    env.insert("HALL_SHORTAGE_STATION_HOLDS", holds ? "1" : "0");
    env.remove("GTEST_TOTAL_SHARDS"); // the station runs its one test whatever shard this is
    env.remove("GTEST_SHARD_INDEX");
    station->setProcessEnvironment(env);
    station->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StockShortageStation.SavesTenOfTwelve"});
    return station;
}

// The station's verdict line ("SAVED" or "REFUSED <message>") from its output.
QString Verdict(const QString &output)
{
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("STATION ")))
            return line.mid(8).trimmed();
    return QStringLiteral("no verdict");
}

} // namespace

class StockShortageRace : public StockFixture {};

TEST_F(StockShortageRace, TheLastUnitsGoToOneStation)
{
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock, gStockM) values ('G1', 1, '酱油', '瓶', 1, 2)");
    const struct {
        TStockDocKind kind;
        const char *refusal;
        const char *inDepot; // the transfer's in depot after the race
    } cases[] = {
        {TStockDocKind::RequisitionOut, "总仓库中，酱油数量不足,领料出库失败！", "none"},
        {TStockDocKind::Transfer, "总仓库中，酱油数量不足,库存调拨失败！", "10.0000/3.0000"},
    };
    for (const auto &c : cases) {
        const TStockDocKindInfo &kind = StockDocKind(c.kind);
        SCOPED_TRACE(kind.Caption.toStdString());
        Exec("delete from StockInfo");
        SetStock("000", "G1", "12", "3");
        auto first = StartStation(db->database.name(), c.kind, "01", true);
        // The first station holds the rows once it says so; only then does the second start.
        QString said;
        while (!said.contains(QLatin1String("HOLDING")) && first->waitForReadyRead(60000))
            said += QString::fromUtf8(first->readAllStandardOutput());
        ASSERT_TRUE(said.contains(QLatin1String("HOLDING"))) << said.toStdString();
        auto second = StartStation(db->database.name(), c.kind, "02", false);
        ASSERT_TRUE(first->waitForFinished(60000));
        ASSERT_TRUE(second->waitForFinished(60000));
        said += QString::fromUtf8(first->readAllStandardOutput());
        EXPECT_EQ(Verdict(said), "SAVED");
        EXPECT_EQ(Verdict(QString::fromUtf8(second->readAllStandardOutput())),
                  QStringLiteral("REFUSED ") + QString::fromUtf8(c.refusal));
        EXPECT_EQ(Stock("000", "G1"), "2.0000/3.0000");
        EXPECT_EQ(Stock("01", "G1"), QString::fromUtf8(c.inDepot));
        EXPECT_EQ(Int(QStringLiteral("select count(*) from %1").arg(kind.HeadTable)), 1);
        EXPECT_EQ(Int(QStringLiteral("select count(*) from %1").arg(kind.LineTable)), 1);
    }
}

// The station StockShortageRace starts.
TEST(StockShortageStation, SavesTenOfTwelve)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(kDbVar))
        GTEST_SKIP() << "started by StockShortageRace only";
    QTemporaryDir folder;
    InitGlobals(folder.path());
    TDM dm;
    dm.ConnectGlobal(SettingsOn(TestServer::fromEnvironment(), env.value(kDbVar)));
    const auto kind = static_cast<TStockDocKind>(env.value("HALL_SHORTAGE_STATION_KIND").toInt());
    TStockDocHead head;
    head.Date = QDate(2026, 12, 16);
    head.DepotId = QStringLiteral("000");
    head.DepotName = QStringLiteral("总仓库");
    head.Keeper = head.ShopManager = head.InKeeper = head.Operator = QStringLiteral("0001");
    head.InDepotId = QStringLiteral("01");
    head.MachineNo = env.value("HALL_SHORTAGE_STATION_MACHINE");
    // Picked while the depot showed 12.
    const TStockDocLine line{"G1", "酱油", "瓶", QString(), M("3"), M("10"), M("30"), M("12")};
    QSqlDatabase global = QSqlDatabase::database(kGlobalConnectionName);
    QSqlDatabase watcher = QSqlDatabase::cloneDatabase(global, QStringLiteral("watcher"));
    ASSERT_TRUE(watcher.open());
    TStepHookGuard<TStockSaveStep> hook;
    if (env.value("HALL_SHORTAGE_STATION_HOLDS") == QLatin1String("1"))
        hook = gStockSaveStepHook.Set([&watcher](TStockSaveStep step) {
            if (step != TStockSaveStep::StockMoved)
                return;
            std::cout << "HOLDING" << std::endl;
            // Until the other station's save waits for the rows this one holds.
            QSqlQuery waiting(watcher);
            for (;;) {
                ASSERT_TRUE(waiting.exec(QStringLiteral("select 1 from pg_stat_activity where wait_event_type = 'Lock' "
                                                        "and datname = current_database()")));
                if (waiting.next())
                    return;
                QThread::msleep(5);
            }
        });
    const TStockDocResult r = SaveStockDocumentOn(kind, head, {line}, global);
    hook.Reset();
    std::cout << "STATION "
              << (r.Outcome.IsDone() ? QByteArray("SAVED") : "REFUSED " + r.Outcome.Text().toUtf8()).constData()
              << std::endl;
}
