// The pass screen's work without a window: the list and its filters, kitchen states and
// hurries, the strike-off race between two stations, and the dish-pass slips' bytes.
#include "service/kitchenstates.h"
#include "desk/kitchen/cookroomslip.h"
#include "service/orderops.h"
#include "devices/posprint.h"
#include "devices/printqueue.h"
#include "core/gbk.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/paper.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/threads.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <barrier>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *pairs)
{
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', ""));
}

const QString kDishItem = QStringLiteral("项目：宫保鸡丁    数量:0.5");
// The same on a line of sixteen double-width characters: the quantity under the dish.
const QString kWideDishItem = QStringLiteral("项目：宫保鸡丁\n      数量:0.5");

// A slip of 宫保鸡丁 of table A2 in room 001, as printed: size command `size`, `rule` equals
// signs, the item line(s) `item`, `feeds` blank lines and `cut` after it.
QByteArray Slip(const QByteArray &size, const QByteArray &normal, int rule, int feeds, const QByteArray &cut,
                const QString &item = kDishItem)
{
    return ToGbk("    划菜单\n") + size + ToGbk("餐台号:001\\A2\n") + normal
           + ToGbk("操作员：[0000]admin\n点单时间：2026-12-14 11:05\n") + QByteArray(rule, '=') + "\n" + size
           + ToGbk(item + "\n") + normal + QByteArray(feeds, '\n') + cut;
}

class KitchenPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<DeskDatabase>();
        // Times of the sample's lines, and more dishes of a second goods for the pass.
        Exec("update BillDetail set dBeginTime = case dBillID when 'BI01261214001' then '2026-12-14 11:05'"
             " when 'BI01261214002' then '2026-12-14 11:10' else '2026-12-14 11:01' end");
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell, gUseCookRoom)"
             " values ('G004', 2, '水煮鱼', 'SZY', '份', 68, 1, 1)");
        Exec("insert into BillDetail (dBillID, dIsTemp, dBeginTime, dGoodsID, dGoodsJM, dGoodsName, dGoodsUnit,"
             " dGoodsNum, dGoodsState, dQuickCount) values"
             " ('BI01261214001', 1, '2026-12-14 11:00', 'G004', 'SZY', '水煮鱼', '份', 1, 0, 0),"
             " ('BI01261214001', 0, '2026-12-14 11:02', 'G004', 'SZY', '水煮鱼', '份', 1, 7, 0),"
             " ('BI01261214003', 0, '2026-12-14 11:03', 'G004', 'SZY', '水煮鱼', '份', 1, 9, 0),"
             " ('BI01261214005', 0, '2026-12-14 11:04', 'G004', 'SZY', '水煮鱼', '份', 1, 5, 2),"
             " ('BI01261214001', 0, '2026-12-14 11:06', 'G004', 'SZY', '水煮鱼', '份', 1, 2, 1)");
    }
    void TearDown() override { db.reset(); }

    void Exec(const QString &sql)
    {
        QSqlDatabase g = QSqlDatabase::database(kGlobalConnectionName);
        execOrFail(g, sql);
    }
    QString Text(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<none>");
        return q.value(0).toString();
    }

    // "table:dish:state" of every listed dish, in list order.
    QStringList Listed(const TKitchenFilter &filter)
    {
        TQuery query;
        OpenKitchenList(query, filter);
        QStringList rows;
        for (query.First(); !query.Eof(); query.Next())
            rows << query.FieldByName("bTableID").AsString() + ":" + query.FieldByName("dGoodsName").AsString() + ":"
                        + query.FieldByName("sGoodsState").AsString();
        return rows;
    }

    // The dish 宫保鸡丁 of A2 as the list gives it.
    TKitchenDish Dish()
    {
        TQuery query;
        OpenKitchenList(query, TKitchenFilter{QStringLiteral("宫保鸡丁"), QString(), QStringLiteral("A2")});
        const QList<TKitchenDish> dishes = KitchenDishes(query);
        EXPECT_EQ(dishes.size(), 1);
        TKitchenDish dish = dishes.value(0);
        dish.Quantity = Money::FromString("0.5");
        return dish;
    }

    std::unique_ptr<DeskDatabase> db;
};

} // namespace

TEST_F(KitchenPass, TheListShowsSentDishesOfThePassAsTheFiltersSay)
{
    const auto filter = [](QString goods, QString room, QString table, int state = -1, bool byHurries = false) {
        return TKitchenFilter{goods, room, table, state, byHurries};
    };
    const struct {
        const char *name;
        TKitchenFilter filter;
        QStringList rows;
    } cases[] = {
        // Never pending lines, goods off the pass, or (under "全部") served and hidden dishes.
        {"all, by order time",
         filter("", "", ""),
         {"B1:宫保鸡丁:待制作", "B2:水煮鱼:制作完成", "A2:宫保鸡丁:待制作", "A2:水煮鱼:制作中", "S1:宫保鸡丁:待制作"}},
        {"most hurried first",
         filter("", "", "", -1, true),
         {"B2:水煮鱼:制作完成", "A2:水煮鱼:制作中", "A2:宫保鸡丁:待制作", "S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作"}},
        {"served", filter("", "", "", ksServed), {"A2:水煮鱼:已上桌"}},
        {"done", filter("", "", "", ksDone), {"B2:水煮鱼:制作完成"}},
        {"room", filter("", "002", ""), {"B1:宫保鸡丁:待制作", "B2:水煮鱼:制作完成"}},
        {"part of a table id", filter("", "", "1"), {"B1:宫保鸡丁:待制作", "S1:宫保鸡丁:待制作"}},
        {"table in lower case", filter("", "", "s"), {"S1:宫保鸡丁:待制作"}},
        {"quick code", filter("szy", "", ""), {"B2:水煮鱼:制作完成", "A2:水煮鱼:制作中"}},
        {"part of the name", filter("鸡", "", ""), {"B1:宫保鸡丁:待制作", "A2:宫保鸡丁:待制作", "S1:宫保鸡丁:待制作"}},
        {"goods id and room", filter("G004", "002", ""), {"B2:水煮鱼:制作完成"}},
        {"nothing matches", filter("啤酒", "", ""), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Listed(c.filter), c.rows) << c.name;
}

TEST_F(KitchenPass, StatesAndHurriesChangeOneLine)
{
    const TKitchenDish dish = Dish();
    const QString line = QString::number(dish.LineId);
    const auto state = [&] {
        return Text("select concat_ws('|', dGoodsState, dQuickCount) from BillDetail where dID = " + line);
    };

    // Any state from any other; striking off only once.
    const struct {
        int to;
        bool stored;
        const char *after;
    } steps[] = {{ksCannotMake, true, "4|0"}, {ksCannotMake, true, "4|0"}, {ksServed, true, "7|0"},
                 {ksServed, false, "7|0"},    {ksCooking, true, "2|0"},    {ksToMake, true, "0|0"}};
    for (const auto &s : steps) {
        EXPECT_EQ(StoreKitchenState(dish.LineId, s.to), s.stored) << s.to;
        EXPECT_EQ(state(), s.after) << s.to;
    }
    EXPECT_TRUE(HurryLine(dish.LineId));
    EXPECT_TRUE(HurryLine(dish.LineId));
    EXPECT_EQ(state(), "0|2");
    EXPECT_EQ(Text("select sum(dQuickCount) from BillDetail"), "5") << "no other line hurried";

    // The bill was settled meanwhile: nothing changes, nothing prints, the note names the dish.
    TPrinterListener printer;
    TDishPassPrinter slip;
    slip.Name = printer.Name();
    Exec("delete from BillDetail where dID = " + line);
    EXPECT_FALSE(HurryLine(dish.LineId));
    const TKitchenStateChange change = ChangeKitchenState(dish, ksServed, &slip);
    EXPECT_FALSE(change.Stored);
    EXPECT_EQ(change.Error, "修改项目 [宫保鸡丁] 的状态为 [已上桌] 时发生错误!");
    EXPECT_TRUE(printer.Jobs().isEmpty());
}

TEST_F(KitchenPass, TwoStationsStrikingOffOneDishPrintOneSlip)
{
    constexpr int kRounds = 200;
    TPrinterListener printer;
    TDishPassPrinter slip;
    slip.Name = printer.Name();
    slip.Feeds = 0;
    const TKitchenDish dish = Dish();
    std::vector<TKitchenStateChange> changes[2];
    std::barrier sync(2);
    RunOnThreads(2, [&](int station) {
        const QString name = QStringLiteral("pass%1").arg(station);
        {
            QSqlDatabase con = db->database.open(name);
            for (int round = 0; round < kRounds; ++round) {
                sync.arrive_and_wait();
                changes[station].push_back(ChangeKitchenState(dish, ksServed, &slip, con));
                sync.arrive_and_wait();
                if (station == 0)
                    StoreKitchenState(dish.LineId, ksToMake, con);
            }
            con.close();
        }
        QSqlDatabase::removeDatabase(name);
    });

    int slips = 0;
    for (int round = 0; round < kRounds; ++round) {
        const TKitchenStateChange &a = changes[0][round], &b = changes[1][round];
        ASSERT_NE(a.Stored, b.Stored) << "round " << round;
        const TKitchenStateChange &lost = a.Stored ? b : a;
        EXPECT_EQ(lost.Error, "修改项目 [宫保鸡丁] 的状态为 [已上桌] 时发生错误!");
        slips += a.Stored + b.Stored;
    }
    EXPECT_EQ(slips, kRounds);
    // The stations' slips are handed over on the application's thread, as it runs its events.
    QCoreApplication::processEvents();
    AwaitPrintingAside();
    EXPECT_EQ(db->prompts.Texts(), QStringList());
    // A marker after them: the printer got exactly one slip per strike.
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(kRounds + 1);
    ASSERT_EQ(jobs.size(), kRounds + 1);
    EXPECT_EQ(jobs.last(), "END");
    EXPECT_EQ(jobs.value(0), Slip(Hex("1B 21 00"), Hex("1B 21 00"), 32, 0, QByteArray()));
}

TEST_F(KitchenPass, SlipsCarryTheSizeAndCutOfTheirPrinterKind)
{
    // The size commands for sizes 0 to 3 and the cut of each printer kind.
    const struct {
        int kind;
        const char *sizes[4];
        const char *cut;
    } kinds[] = {
        {0, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
        {1, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1D 56 31"},
        {2, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
        {3, {"1D 21 00", "1D 21 01", "1D 21 10", "1D 21 00"}, "1B 69"},
        {4, {"1D 21 00", "1D 21 01", "1D 21 10", "1D 21 00"}, "1B 69"},
        {5, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
        {6, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
        {7, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
        {8, {"1B 21 00", "1B 21 10", "1B 21 20", "1B 21 30"}, "1B 69"},
    };
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Cphc", 1);
    WriteSetting("KWComboBox_Cphc_Dyj", printer.Name());
    WriteSettingInt("KWIntEdit_Cphc_Kh", 2);
    WriteSettingBool("CheckBox_Cphc_Qz", true);
    const TKitchenDish dish = Dish();
    int count = 0;
    for (const auto &k : kinds)
        for (int size = 0; size < 4; ++size) {
            WriteSettingInt("KWComboBox_Cphc_Dyjlx", k.kind);
            WriteSettingInt("KWComboBox_Cphc_Zt1", size);
            const std::optional<TDishPassPrinter> slip = DishPassPrinterFor(dish);
            ASSERT_TRUE(slip);
            PrintDishPassSlip(dish, *slip);
            ++count;
            // Double width (ESC ! 20 or 30, GS ! 10) holds sixteen characters a line.
            const bool wide = QStringList{"1B 21 20", "1B 21 30", "1D 21 10"}.contains(k.sizes[size]);
            EXPECT_EQ(printer.Jobs(count).value(count - 1),
                      Slip(Hex(k.sizes[size]), Hex(k.sizes[0]), 32, 2, Hex(k.cut), wide ? kWideDishItem : kDishItem))
                << "kind " << k.kind << " size " << size;
        }
}

// A custom dish's made-up name (dishes joined by "拼菜") prints under "项目：" within the paper:
// the printer would wrap it to the left edge itself, where its end reads as a line of its own.
TEST_F(KitchenPass, ACustomDishsLongNameWrapsUnderItsCaption)
{
    TPrinterListener printer;
    WriteSettingInt("KWComboBox_Cphc", 1);
    WriteSetting("KWComboBox_Cphc_Dyj", printer.Name());
    WriteSettingInt("KWIntEdit_Cphc_Kh", 0);
    TKitchenDish dish = Dish();
    dish.GoodsName = QStringLiteral("宫保鸡丁+米饭+拍黄瓜+酸辣土豆丝");
    dish.Quantity = Money::FromInt(1);
    const struct {
        int widthIndex, columns;
        QStringList item;
    } papers[] = {
        {0, 32, {"项目：宫保鸡丁+米饭+拍黄瓜+酸辣", "      土豆丝    数量:1"}},
        // The quantity moves whole under the name.
        {2, 46, {"项目：宫保鸡丁+米饭+拍黄瓜+酸辣土豆丝", "      数量:1"}},
    };
    int jobs = 0;
    for (const auto &p : papers) {
        SCOPED_TRACE(p.columns);
        WriteSettingInt("KWComboBox_Cphc_Kd", p.widthIndex);
        PrintDishPassSlip(dish, *DishPassPrinterFor(dish));
        ++jobs;
        const TPaper paper = PaperOf(printer.Jobs(jobs).value(jobs - 1), p.columns);
        EXPECT_EQ(paper.PrinterWraps, 0);
        EXPECT_EQ(paper.Lines.mid(paper.Lines.size() - 2), p.item);
    }
    AwaitPrintingAside();
    EXPECT_EQ(db->prompts.Texts(), QStringList());
}

TEST_F(KitchenPass, PerGoodsTypeCopiesAreOneJobAndPrintersAreChecked)
{
    TPrinterListener printer;
    Exec("update GType set tPrint_Cphc = 1, tPrint_Cphc_Dyj = '" + printer.Name()
         + "', tPrint_Cphc_Dyjlx = 1, tPrintCphc_Zd_Zt = 3, tPrint_Cphc_Kd = 2, tPrintCphc_Zd_Fs = 2,"
           " tPrint_Cphc_Kx = 1, tPrint_Cphc_Qz = 1 where tID = 2");
    Exec("update GType set tPrint_Cphc = 0, tPrint_Cphc_Dyj = '" + printer.Name() + "' where tID = 3");
    Exec("update GType set tPrint_Cphc = 1, tPrint_Cphc_Dyj = '' where tID = 4");
    WriteSettingInt("KWComboBox_Cphc", 2);
    TKitchenDish dish = Dish();
    dish.Quantity = Money::FromInt(1);

    const std::optional<TDishPassPrinter> slip = DishPassPrinterFor(dish);
    ASSERT_TRUE(slip);
    PrintDishPassSlip(dish, *slip);
    // Twenty-three double-width characters a line on 80 mm paper: the quantity goes under the dish.
    const QByteArray one =
        Slip(Hex("1B 21 30"), Hex("1B 21 00"), 46, 1, Hex("1D 56 31"), QStringLiteral("项目：宫保鸡丁\n      数量:1"));
    EXPECT_EQ(printer.Job(), one + one);

    // Types without slips, or without a printer, and mode 0 or an unknown mode print nothing.
    for (int type : {3, 4, 99}) {
        dish.GoodsTypeId = type;
        EXPECT_FALSE(DishPassPrinterFor(dish)) << type;
    }
    dish.GoodsTypeId = 2;
    for (int mode : {0, 3}) {
        WriteSettingInt("KWComboBox_Cphc", mode);
        EXPECT_FALSE(DishPassPrinterFor(dish)) << mode;
    }

    // One printer: none chosen, or one that is not there (the station's receipt printer is
    // installed). The box names the slip, the dish, and that it stays struck off.
    gPosPrint.PosPrint = printer.Name();
    WriteSettingInt("KWComboBox_Cphc", 1);
    AwaitPrintingAside();
    const struct {
        const char *name;
        QString failure;
    } refusals[] = {{"无", "打印失败:请选择小票打印机"}, {"socket://", "打印失败:打印机 socket:// "}};
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        db->prompts.Clear();
        WriteSetting("KWComboBox_Cphc_Dyj", QString::fromUtf8(r.name));
        PrintDishPassSlip(dish, *DishPassPrinterFor(dish));
        AwaitPrintingAside();
        ASSERT_EQ(db->prompts.Texts().size(), 1);
        const QString told = db->prompts.Texts().first();
        EXPECT_TRUE(told.startsWith("划菜单没有打印：\n" + r.failure)) << told.toStdString();
        EXPECT_TRUE(told.endsWith("，没有送到：宫保鸡丁 1份\n划菜已保存，菜品已是 [已上桌]，不用再划；请检查打印机，"
                                  "并告知传菜的同事。"))
            << told.toStdString();
    }
    gPosPrint = TPosPrint();
    EXPECT_EQ(printer.Jobs().size(), 1);
}
