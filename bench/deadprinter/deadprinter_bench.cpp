// How long a send holds the window while one kitchen printer refuses connections and another
// takes the connection and never reads: HallDesk's ordering form sent with PgDn, the touch
// terminal's send (the order confirmation its dish screen runs) and HallQuick's receipt after
// the sale's commit (the raw receipt printer never reading). Each is measured as it runs now
// (the tickets and the receipt printed aside) and, alternating with it, waiting for the
// printers as a send before a checkout does. A 1 ms timer on the window's thread records the
// longest gap between its ticks from the key until every printer has answered ("stall"); keys
// and clicks wait until the call returns ("answer": while a send waits for its printers the
// window keeps painting but takes no input), and the failure is told once the printers have
// answered ("told").
// Runs against the server named by PGHOST/PGPORT/PGUSER/PGPASSWORD on a fresh database made
// from the shipped one, offscreen. Run: build/bench/deadprinter/bench_deadprinter [runs]
#include "bench/support/databasebench.h"
#include "bench/support/windowstall.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "desk/ordering/orderdishesform.h"
#include "devices/core/escpos.h"
#include "devices/kitchentickets.h"
#include "devices/printqueue.h"
#include "devices/receipts.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/keys.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

struct TStall {
    qint64 Stall = 0;
    qint64 Answer = 0;
    qint64 Told = 0;
};

// Runs `action`, then the events until every printer handed a job aside has answered.
TStall Measure(const std::function<void()> &action)
{
    TWindowStall stall;
    action();
    const qint64 answer = stall.ElapsedMs();
    stall.WorstMs();
    AwaitPrintingAside();
    return {stall.WorstMs(), answer, stall.ElapsedMs()};
}

QString gBill;

void AddTwoDishes()
{
    AddGoodsToBill(gBill, QStringLiteral("G1"), QString(), true, Money::FromInt(1), Money::FromInt(-1), false,
                   QString());
    AddGoodsToBill(gBill, QStringLiteral("G2"), QString(), true, Money::FromInt(1), Money::FromInt(-1), false,
                   QString());
}

void Report(const char *what, std::vector<TStall> runs)
{
    const auto line = [&](const char *name, qint64 TStall::*field) {
        std::sort(runs.begin(), runs.end(), [&](const TStall &a, const TStall &b) { return a.*field < b.*field; });
        std::printf("  %-7s min %6lld  median %6lld  max %6lld ms\n", name, static_cast<long long>(runs.front().*field),
                    static_cast<long long>(runs[runs.size() / 2].*field), static_cast<long long>(runs.back().*field));
    };
    std::printf("%s (%zu runs)\n", what, runs.size());
    line("stall", &TStall::Stall);
    line("answer", &TStall::Answer);
    line("told", &TStall::Told);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char *none[] = {argv[0], nullptr};
    int one = 1;
    InstallKitchenTickets(); // as the programs do at start
    return RunDatabaseBenchmarks(one, none, [runs] {
        TRecordedPrompts prompts; // the failures are recorded, not shown
        TPrinterListener refusing(TPrinterListener::Busy), silent(TPrinterListener::NeverReading);
        Exec(QStringLiteral("insert into RoomInfo (rID, rName) values ('001', '大厅')"));
        Exec(QStringLiteral("insert into TableInfo (tID, tName, tRoomID) values ('T1', '桌1', '001')"));
        Exec(QStringLiteral(
                 "insert into GType (tID, tName, tParentID, tPrint_Hc, tPrintHc_Zd, tPrintHc_Zd_Fs, tPrint_Hc_Dyj) "
                 "values (91, '热菜', 0, 1, 1, 1, '%1'), (92, '主食', 0, 1, 1, 1, '%2')")
                 .arg(refusing.Name(), silent.Name()));
        Exec(QStringLiteral("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gSellM, gIsSell, gUseCookRoom) "
                            "values ('G1', 91, '宫保鸡丁', '份', 38, 1, 1), ('G2', 92, '米饭', '碗', 2, 1, 1)"));
        WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 2);
        CreateBill(QStringLiteral("T1"), 0, 4, QString(), QString(), gBill, QString(), false);
        gPosPrint.PosPrintStyle = 1;
        gPosPrint.PosPrint = silent.Name();
        gPosPrint.PosOpenBox = false;
        WriteSettingBool(PosLayoutKey(QStringLiteral("KWCheckBox_Pos_Show")), false); // straight to the printer

        std::vector<TStall> desk[2], order[2], quick[2];
        for (int run = 0; run < runs; ++run)
            for (int aside : {1, 0}) {
                AddTwoDishes();
                {
                    TOrderDishesForm form;
                    form.Prepare(gBill);
                    form.show();
                    QApplication::processEvents();
                    desk[aside].push_back(Measure([&] {
                        if (aside)
                            PressKey(&form, Qt::Key_PageDown);
                        else
                            TOrderConfirmation(gBill).Send({}, true);
                    }));
                }
                Exec(QStringLiteral("delete from BillDetail where dBillID = '%1' and dIsTemp = 1").arg(gBill));
                AddTwoDishes();
                order[aside].push_back(Measure([&] { TOrderConfirmation(gBill).Send({}, !aside); }));
                Exec(QStringLiteral("delete from BillDetail where dBillID = '%1' and dIsTemp = 1").arg(gBill));
                quick[aside].push_back(Measure([&] {
                    PrintCheckoutReceipt(QStringLiteral("ZD0000"), QStringLiteral("0.00"), QStringLiteral("结账单"),
                                         aside ? QStringLiteral("销售已保存。") : QString());
                }));
            }
        Report("HallDesk, ordering form PgDn, printed aside", desk[1]);
        Report("HallDesk, the same send waiting for the printers", desk[0]);
        Report("HallOrder, order confirmation's send, printed aside", order[1]);
        Report("HallOrder, the same send waiting for the printers", order[0]);
        Report("HallQuick, receipt after the commit, printed aside", quick[1]);
        Report("HallQuick, the same receipt waiting for the printer", quick[0]);
        std::printf("messages told: %lld\n", static_cast<long long>(prompts.Texts().size()));
    });
}
