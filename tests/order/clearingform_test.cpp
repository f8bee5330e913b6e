// The terminal's shift hand-over and day close: the figures of each window, the hand-over row
// summed again at confirmation, the receipt at a loopback printer, the day close's marks.
#include "order/clearingform.h"

#include "core/gbk.h"
#include "core/lockholders.h"
#include "order/touchprint.h"
#include "service/checkout.h"
#include "service/settle.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/printerlistener.h"
#include "tests/order/formpictures.h"
#include "tests/support/heldtable.h"
#include "tests/support/keys.h"
#include "touch/kwtouchgrid.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QSqlQuery>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// The hand-over's question when its open shift took settlements after the screen read it.
const QString kShiftChanged = QStringLiteral("当前班次又有新的销售数据，屏幕已改为显示最新的数据。确认交班吗？");

// A key typed on the touch screen's keyboard.
void Press(QWidget *form, char key)
{
    PressKey(form, key, Qt::NoModifier, QString(QLatin1Char(key)));
}

QList<QStringList> GridRows(const TKWTouchGrid *grid)
{
    QList<QStringList> rows;
    for (int i = 0; i < grid->Items().Count(); ++i)
        rows << grid->Items()[i]->SubItems();
    return rows;
}

// Recorded prompts that run `whileAsked` once, as the next question is on the screen.
class TAskingPrompts : public TRecordedPrompts {
public:
    std::function<void()> whileAsked;
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        if (whileAsked)
            std::exchange(whileAsked, nullptr)();
        return TRecordedPrompts::Message(kind, text, caption);
    }
};

QStringList Column(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << qPrintable(sql);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

class Clearing : public ::testing::Test {
protected:
    Clearing()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        PosOptions().SiteID = QStringLiteral("07");
        other = db.database.open();
        // The sample's settlement is the admin's at the front desk; 张三 handed over three hours
        // ago just after one settlement of the same minute, then settled two bills at the
        // terminal (Z2 paid 105 for 100, 5 given back, its bill recording the change) and sold
        // once at the fast-food counter; 李四 settled one bill.
        execOrFail(
            other,
            QStringLiteral(
                "insert into HandOver (bPOSID, bUser, bDate, bZt) values ('07', '0001', %1, 2);"
                "insert into ReckonBF (bDocNo, bDate, bUser, bIncomeM, bCash, bICCard, bTruncM, bZfb, bWx, bInvoice, bChange, bZt) "
                "values ('Z1', %1, '0001', 500, 500, 0, 0, 0, 0, 0, 0, 2), "
                "('Z2', %2, '0001', 100, 55, 10, 0.5, 20, 15, 30, 5, 2), "
                "('Z3', %3, '0001', 36, 36, 0, 0, 0, 0, 0, 0, 2), "
                "('Z4', %3, '0002', 50, 50, 0, 0, 0, 0, 0, 0, 2), "
                "('Z6', %3, '0001', 40, 40, 0, 0, 0, 0, 0, 0, 3);"
                "insert into BillInfo (bID, bDocNo, SufNo, IsFootBill, PayMoney, BalanceMoney, bInRoom) values "
                "('BZ2', 'Z2', '.', 1, 105, 5, 0);"
                "insert into ReckonDT (dDocNo, dGoodsID, dGoodsName, dGoodsPrice, dAgioPrice, dGoodsNum) values "
                "('Z1', 'G001', '宫保鸡丁', 38, 38, 10), ('Z2', 'G001', '宫保鸡丁', 38, 38, 2), "
                "('Z2', 'G003', '米饭', 2, 2, 5), ('Z3', 'G002', '啤酒', 10, 10, 3.5), ('Z4', 'G002', '啤酒', 10, 10, 5), "
                "('Z6', 'G002', '啤酒', 10, 10, 4);"
                "insert into Foregift (FBID, FForegift, FDate, FAdmin, FDocSign) values "
                "('BI01261214001', 100, %3, '0001', 0), ('BI01261214002', 70, %3, '0001', 1);"
                // The settlement of the hand-over's minute is the hand-over's own.
                "update ReckonBF set bHandOver = (select bID from HandOver) where bDocNo = 'Z1';")
                .arg(Ago(180), Ago(120), Ago(60)));
        shiftStart = Column(other, QStringLiteral("select bDate from HandOver")).value(0);
        CurrentOperator().ID = QStringLiteral("0001");
        CurrentOperator().Name = QStringLiteral("张三");
    }
    ~Clearing() override
    {
        CurrentOperator().Logout();
        ResetOrderService();
        ResetPosOptions(nullptr);
        gPosPrint = TPosPrint();
    }

    // The server's time `minutes` ago, as the program stores it.
    static QString Ago(int minutes)
    {
        return QStringLiteral("to_char(now() - interval '%1 minutes', 'YYYY-MM-DD HH24:MI')").arg(minutes);
    }

    DeskDatabase db;
    QSqlDatabase other;
    QString shiftStart;
};

TEST_F(Clearing, EachModeShowsTheFiguresOfItsWindow)
{
    // The terminal's own settlements Z2 and Z3: the tenders kept add up to the income, the
    // change is the one recorded; the deposits taken at the front desk are the front desk's.
    const QList<QStringList> handOverHead = {
        {"起始时间", shiftStart, "交班时间", "?"},
        {"实收总额", "136.00", "找    零", "5.00"},
        {"现    金", "91.00", "挂    账", "0.00"},
        {"储 值 卡", "10.00", "签    单", "0.00"},
        {"现 金 券", "0.00", "其他方式", "0.00"},
        {"银 行 卡", "0.00", "抹零金额", "0.50"},
        {"支付宝", "20.00", "微信", "15.00"},
        {"营业押金", "0.00", "预订押金", "0.00"},
        {"发票总额", "30.00", "送出赠券", "0.00"},
        {"------------------", "菜品大类统计", "------------------", "------------------"},
        {"类别名称", "销售总额", "销售数量", ""},
        {"热菜", "76.00", "2.00", ""},
        {"酒水", "35.00", "3.50", ""},
        {"主食", "10.00", "5.00", ""},
        {"菜品大类合计", "121.00", "", ""},
    };
    TClearingForm handOver(TClearingKind::HandOver);
    handOver.show();
    QList<QStringList> rows = GridRows(handOver.grd_Sums);
    ASSERT_EQ(rows.size(), handOverHead.size());
    EXPECT_EQ(rows[0][3], handOver.Figures.End);
    rows[0][3] = QStringLiteral("?");
    EXPECT_EQ(rows, handOverHead);
    EXPECT_TRUE(handOver.bt_ChangeWork->isVisible());
    EXPECT_EQ(handOver.bt_Print->Caption(), QStringLiteral("打印"));
    KeepFormPictures(handOver, "order-handover");

    // The first day close: every operator's and every program's since the first, each tender
    // on the screen, so the tenders add up to the income: 723 + 10 + 20 + 15 = 768; every
    // deposit taken, the settled bill's 70 too. Its start shows the first row it counts.
    TClearingForm dayClose(TClearingKind::DayClose);
    dayClose.show();
    rows = GridRows(dayClose.grd_Sums);
    const QString first = Column(other, QStringLiteral("select least((select min(bDate) from ReckonBF), "
                                                       "(select min(FDate) from Foregift))"))
                              .value(0);
    EXPECT_EQ(rows[0].mid(0, 3), QStringList({"起始时间", first, "终止时间"}));
    EXPECT_EQ(rows.mid(1, 6), QList<QStringList>({{"实收总额", "768.00", "找    零", "5.00"},
                                                  {"现    金", "723.00", "挂    账", "0.00"},
                                                  {"储 值 卡", "10.00", "签    单", "0.00"},
                                                  {"现 金 券", "0.00", "其他方式", "0.00"},
                                                  {"银 行 卡", "0.00", "抹零金额", "0.50"},
                                                  {"支付宝", "20.00", "微信", "15.00"}}));
    EXPECT_EQ(rows[7], QStringList({"营业押金", "270.00", "预订押金", "0.00"}));
    EXPECT_EQ(rows[8], QStringList({"会员充值", "0.00", "", ""}));
    EXPECT_EQ(rows.mid(12, 3),
              QList<QStringList>(
                  {{"热菜", "494.00", "13.00", ""}, {"酒水", "125.00", "12.50", ""}, {"主食", "14.00", "7.00", ""}}));
    EXPECT_EQ(rows.last(), QStringList({"菜品大类合计", "633.00", "", ""}));
    EXPECT_FALSE(dayClose.bt_ChangeWork->isVisible());
    EXPECT_EQ(dayClose.bt_Print->Caption(), QStringLiteral("日结"));
    KeepFormPictures(dayClose, "order-dayclose");
}

// 张三's hand-over shows 136.00 while his other terminal settles Z5 (64.00): "交班" puts 200.00 on
// the screen and asks; declined, nothing is stored and the form stays. Z7 (50.00) comes in the
// same way: 250.00 on the screen, asked again, and while the question is up Z8 (30.00) is
// settled. Confirmed, the hand-over stores the 250.00 the screen shows (cash 55 + 36 + 64 + 50 =
// 205.00) and logs him out; Z8 is the next shift's, once.
TEST_F(Clearing, TheHandOverStoresTheSettlementsItsScreenShows)
{
    TAskingPrompts prompts;
    const auto settle = [this](const char *doc, int income) {
        execOrFail(other, QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bIncomeM, bCash, bZt) values "
                                         "('%1', %2, '0001', %3, %3, 2)")
                              .arg(QLatin1String(doc), Ago(0))
                              .arg(income));
    };
    const auto income = [](const TClearingForm &f) { return f.grd_Sums->Items()[1]->SubItems()[1]; };
    const QString stored = QStringLiteral("select bPOSID || ' ' || bIncomeM || ' ' || bCash || ' ' || bZfb "
                                          "from HandOver where bUser = '0001' order by bID");
    TClearingForm form(TClearingKind::HandOver);
    form.show();
    EXPECT_EQ(income(form), QStringLiteral("136.00"));
    settle("Z5", 64);
    prompts.QueueResult(prCancel);
    Press(&form, '3');
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(income(form), QStringLiteral("200.00"));
    EXPECT_EQ(prompts.Texts(), QStringList({kShiftChanged}));
    EXPECT_EQ(Column(other, stored), QStringList({"07 0.0000 0.0000 0.0000"}));
    EXPECT_EQ(CurrentOperator().ID, QStringLiteral("0001"));

    settle("Z7", 50);
    prompts.whileAsked = [&] { settle("Z8", 30); };
    Press(&form, '3'); // the question confirmed
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(prompts.Texts(), QStringList({kShiftChanged, kShiftChanged}));
    EXPECT_EQ(income(form), QStringLiteral("250.00"));
    EXPECT_EQ(Column(other, stored), QStringList({"07 0.0000 0.0000 0.0000", "07 250.0000 205.0000 20.0000"}));
    EXPECT_EQ(CurrentOperator().ID, QString()); // logged out
    EXPECT_EQ(Column(other, QStringLiteral("select sContent from SysLog where sContent like '%交班'")).size(), 1);

    // The next shift starts where this one was stored and holds Z8 alone.
    CurrentOperator().ID = QStringLiteral("0001");
    CurrentOperator().Name = QStringLiteral("张三");
    TClearingForm next(TClearingKind::HandOver);
    next.show();
    EXPECT_EQ(next.Figures.Start, form.Figures.End);
    EXPECT_EQ(income(next), QStringLiteral("30.00"));
    // Nothing new since its screen read the shift: stored without a question.
    Press(&next, '3');
    EXPECT_EQ(prompts.Texts().size(), 2);
    EXPECT_EQ(Column(other, stored).value(2), QStringLiteral("07 30.0000 30.0000 0.0000"));
    EXPECT_EQ(next.grd_Sums->Items().Count(), 12); // no goods type sold: header and the 0.00 total
    EXPECT_EQ(next.grd_Sums->Items()[11]->SubItems(), QStringList({"菜品大类合计", "0.00", "", ""}));
}

TEST_F(Clearing, TheDayCloseMarksFootedBillsAndStampsTheTime)
{
    // Terminal bills: footed 001 and 002 (002 already marked), unfooted 003 still open, 000
    // settled at the front desk, which did not foot it, and 005 reopened by an older undo that
    // left its settlement's number and foot mark; the front desk's own bills keep '' and are
    // never footed.
    execOrFail(
        other,
        QStringLiteral(
            "update BillInfo set SufNo = '001', IsFootBill = 1, bInRoom = 0 where bID = 'BI01261214001';"
            "update BillInfo set SufNo = '.', IsFootBill = 1, bInRoom = 0 where bID = 'BI01261214002';"
            "update BillInfo set SufNo = '003', IsFootBill = 0 where bID = 'BI01261214003';"
            "update BillInfo set SufNo = '004', IsFootBill = 0 where bID = 'BI01261214000';"
            "update BillInfo set SufNo = '005', IsFootBill = 1, bDocNo = 'Z9', bUNReckon = 1 where bID = 'BI01261214005';"
            "update GoodsInfo set gSaleOut = 1 where gID in ('G001', 'G002')"));
    TClearingForm form(TClearingKind::DayClose);
    form.show();
    Press(&form, '4');
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Column(other, QStringLiteral("select bID || ':' || SufNo from BillInfo order by bID")),
              QStringList({"BI01261214000:.", "BI01261214001:.", "BI01261214002:.", "BI01261214003:003",
                           "BI01261214004:", "BI01261214005:005", "BZ2:."}));
    EXPECT_EQ(Column(other, QStringLiteral("select count(*) from GoodsInfo where gSaleOut <> 0")), QStringList({"0"}));
    const QStringList stamp = Column(other, QStringLiteral("select DayClosing from SystemVer"));
    ASSERT_EQ(stamp.size(), 1);
    EXPECT_GE(stamp[0], form.Figures.End);
    EXPECT_EQ(Column(other, QStringLiteral("select sContent from SysLog where sContent like '%日结'")),
              QStringList({"操作员[0001]张三日结"}));
    EXPECT_EQ(CurrentOperator().ID, QStringLiteral("0001")); // the day close logs nobody out

    // The next day close starts at the stamp.
    TClearingForm next(TClearingKind::DayClose);
    next.show();
    EXPECT_EQ(next.Figures.Start, stamp[0]);
    EXPECT_EQ(next.grd_Sums->Items()[1]->SubItems()[1], QStringLiteral("0.00"));
}

// The day close ties what its screen shows. The screen reads 768.00 when the front desk settles
// S1 (38.00 + 6 × 2.00 = 50.00) through its checkout: "日结" puts 818.00 on the screen and asks;
// declined, nothing is closed and the form stays. Another station settles Z5 (64.00), and Z7
// (30.00) while the question is up: each time the new figures go on the screen and are asked for
// again; confirmed, the close ties the 912.00 its screen shows at last. A settlement stored in
// the very minute of the close is in the next one, whose screen holds it alone: the closes'
// screens add up to every settlement stored.
TEST_F(Clearing, TheDayCloseTiesTheFiguresItsScreenShows)
{
    TAskingPrompts prompts;
    const auto income = [](const TClearingForm &f) { return f.grd_Sums->Items()[1]->SubItems()[1]; };
    const auto settle = [this](const QString &doc, int amount, const QString &at) {
        execOrFail(other, QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bIncomeM, bCash, bZt) values "
                                         "('%1', %2, '0002', %3, %3, 0)")
                              .arg(doc, at)
                              .arg(amount));
    };
    const QString closed = QStringLiteral("select count(*) from ReckonBF where bDayClose is not null");
    execOrFail(other, QStringLiteral("update GoodsInfo set gSaleOut = 1 where gID = 'G001'"));
    TClearingForm form(TClearingKind::DayClose);
    form.show();
    EXPECT_EQ(income(form), QStringLiteral("768.00"));

    TCheckoutModel desk;
    QString error;
    ASSERT_TRUE(LoadCheckoutBill(desk, QStringLiteral("BI01261214002"), error)) << error.toStdString();
    ChoosePaymentType(desk, ptCash);
    desk.Tendered = desk.StillToPay;
    UpdateChange(desk);
    CollectTenders(desk);
    ASSERT_TRUE(SettleBillsOn(desk).Outcome.IsDone());
    ASSERT_EQ(desk.Due, Money::FromInt(50));
    prompts.QueueResult(prCancel);
    Press(&form, '4');
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(prompts.Texts(), QStringList({kOpenDayChanged}));
    EXPECT_EQ(income(form), QStringLiteral("818.00"));
    EXPECT_EQ(form.grd_Sums->Items()[2]->SubItems()[1], QStringLiteral("773.00")); // cash 723 + 50
    EXPECT_EQ(Column(other, closed), QStringList({"0"}));
    EXPECT_EQ(Column(other, QStringLiteral("select DayClosing || '/' || DayClosingNo from SystemVer")),
              QStringList({"/0"}));
    EXPECT_EQ(Column(other, QStringLiteral("select gSaleOut from GoodsInfo where gID = 'G001'")), QStringList({"1"}));
    EXPECT_EQ(Column(other, QStringLiteral("select count(*) from SysLog where sContent like '%日结'")),
              QStringList({"0"}));

    settle(QStringLiteral("Z5"), 64, Ago(0));
    prompts.whileAsked = [&] { settle(QStringLiteral("Z7"), 30, Ago(0)); };
    Press(&form, '4'); // both questions confirmed
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(prompts.Texts(), QStringList({kOpenDayChanged, kOpenDayChanged, kOpenDayChanged}));
    EXPECT_EQ(income(form), QStringLiteral("912.00"));
    EXPECT_EQ(Column(other, QStringLiteral("select trim_scale(sum(bIncomeM)) || '/' || count(*) from ReckonBF "
                                           "where bDayClose = 1")),
              QStringList({"912/9"}));
    EXPECT_EQ(Column(other, QStringLiteral("select gSaleOut from GoodsInfo where gID = 'G001'")), QStringList({"0"}));
    const QString stamp = Column(other, QStringLiteral("select DayClosing from SystemVer")).value(0);
    EXPECT_EQ(form.Figures.End, stamp);

    // A settlement stored in the very minute of the close is in the next one.
    settle(QStringLiteral("Z8"), 50, QLatin1Char('\'') + stamp + QLatin1Char('\''));
    TClearingForm next(TClearingKind::DayClose);
    next.show();
    EXPECT_EQ(next.Figures.Start, stamp);
    EXPECT_EQ(income(next), QStringLiteral("50.00"));
    Press(&next, '4');
    EXPECT_FALSE(next.isVisible());
    EXPECT_EQ(prompts.Texts().size(), 3); // nothing new since its screen read the day
    QStringList ties = Column(other, QStringLiteral("select bDocNo || ':' || coalesce(bDayClose::text, 'open') "
                                                    "from ReckonBF"));
    QStringList expected = {"Z1:1",           "Z2:1", "Z3:1", "Z4:1", "Z5:1", "Z6:1", "Z7:1", "Z8:2", "ZD01261214000:1",
                            desk.DocNo + ":1"};
    ties.sort();
    expected.sort();
    EXPECT_EQ(ties, expected);
    // The two closes' screens hold every settlement stored: 912.00 + 50.00.
    EXPECT_EQ(Column(other, QStringLiteral("select trim_scale(sum(bIncomeM)) from ReckonBF")), QStringList({"962"}));
}

TEST_F(Clearing, AFailedWriteLeavesNothingAndTellsWhy)
{
    execOrFail(
        other,
        QStringLiteral(
            "update BillInfo set SufNo = '001', IsFootBill = 1 where bID = 'BI01261214001';"
            "update GoodsInfo set gSaleOut = 1 where gID = 'G001';"
            "create function refuse() returns trigger language plpgsql as $$ begin raise exception '磁盘已满'; end $$;"
            "create trigger refuse_handover before insert on HandOver for each row execute function refuse();"
            "create trigger refuse_dayclosing before update on SystemVer for each row execute function refuse();"));
    const struct {
        TClearingKind kind;
        char key;
        const char *message, *log;
    } cases[] = {
        {TClearingKind::HandOver, '3', "插入 [交班] 记录时发生错误!原因:<br>", "操作员[0001]张三交班"},
        {TClearingKind::DayClose, '4', "日结时发生错误!原因:<br>", "操作员[0001]张三日结"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        db.prompts.Clear();
        TClearingForm form(c.kind);
        form.show();
        Press(&form, c.key);
        EXPECT_FALSE(form.isVisible());
        ASSERT_EQ(db.prompts.Texts().size(), 1);
        EXPECT_TRUE(db.prompts.Texts()[0].startsWith(QString::fromUtf8(c.message)))
            << qPrintable(db.prompts.Texts()[0]);
        EXPECT_TRUE(db.prompts.Texts()[0].contains(QStringLiteral("磁盘已满")));
        EXPECT_EQ(
            Column(other,
                   QStringLiteral("select count(*) from SysLog where sContent = '%1'").arg(QString::fromUtf8(c.log))),
            QStringList({"1"}));
        EXPECT_EQ(CurrentOperator().ID, QStringLiteral("0001")); // still logged in
    }
    EXPECT_EQ(Column(other, QStringLiteral("select count(*) from HandOver")), QStringList({"1"}));
    EXPECT_EQ(Column(other, QStringLiteral("select SufNo from BillInfo where bID = 'BI01261214001'")),
              QStringList({"001"}));
    EXPECT_EQ(Column(other, QStringLiteral("select gSaleOut from GoodsInfo where gID = 'G001'")), QStringList({"1"}));
}

// A record the close ties held by another station's transaction that does not end: the close
// gives up within the bound of every lock wait, names the station, its program and the record,
// and stores nothing.
TEST_F(Clearing, ARecordAnotherStationHoldsIsNamed)
{
    const QString end = QStringLiteral("，等待超时，这次操作没有完成，请稍后重试。");
    const struct {
        const char *what;
        TClearingKind kind;
        char key;
        const char *held;
        QString told;
    } cases[] = {
        {"a settlement of the shift", TClearingKind::HandOver, '3',
         "select 1 from ReckonBF where bDocNo = 'Z3' for update",
         "插入 [交班] 记录时发生错误!原因:<br>站点[02]（前台）正在使用同一结账记录" + end},
        {"a deposit of the day", TClearingKind::DayClose, '4',
         "select 1 from Foregift where FBID = 'BI01261214001' for update",
         "日结时发生错误!原因:<br>站点[02]（前台）正在使用同一押金记录" + end},
        {"the day close's stamp", TClearingKind::DayClose, '4', "select 1 from SystemVer for update",
         "日结时发生错误!原因:<br>站点[02]（前台）正在使用同一日结记录" + end},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.prompts.Clear();
        TClearingForm form(c.kind);
        form.show();
        {
            THeldLock held(QString::fromLatin1(c.held), 15000, SessionName(TProgram::Desk, QStringLiteral("02")));
            Press(&form, c.key);
            held.LetGo();
        }
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.told});
        EXPECT_EQ(Column(other, QStringLiteral("select count(*) from HandOver")), QStringList({"1"}));
        EXPECT_EQ(Column(other, QStringLiteral("select DayClosingNo from SystemVer")), QStringList({"0"}));
        CurrentOperator().ID = QStringLiteral("0001");
    }
}

TEST_F(Clearing, TheHandOverReceiptAtTheReceiptPrinter)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    execOrFail(other,
               QStringLiteral("update PrintSet set PosTitle = ' 好味餐厅 ', PosPrintCount = 1, PosBeginLine = 1, "
                              "PosEndLine = 2, PosCut = 1"));
    execOrFail(other, QStringLiteral("delete from ReckonDT where dGoodsID <> 'G001'"));
    TClearingForm form(TClearingKind::HandOver);
    form.show();
    Press(&form, '4');
    EXPECT_TRUE(form.isVisible());
    const QByteArray job = printer.Job();
    QStringList lines = FromGbk(job).split(QStringLiteral("\r\n"));
    const int printedAt =
        int(lines.indexOf(QRegularExpression(QStringLiteral("^打印时间:\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))));
    ASSERT_GE(printedAt, 0) << qPrintable(lines.join('|'));
    lines[printedAt] = QStringLiteral("打印时间:?");
    const QString dashes(32, QLatin1Char('-')), equals(32, QLatin1Char('='));
    const QStringList expected = {"\n            好味餐厅            \n            交班明细            ",
                                  "交 班 人:[0001]张三",
                                  "起始时间:" + shiftStart,
                                  "交班时间:" + form.Figures.End,
                                  dashes,
                                  "实收总额:136.00",
                                  "找    零:5.00",
                                  dashes,
                                  "现    金:91.00",
                                  "储 值 卡:10.00",
                                  "现 金 券:0.00",
                                  "银 行 卡:0.00",
                                  "挂    账:0.00",
                                  "签    单:0.00",
                                  "其他方式:0.00",
                                  dashes,
                                  "营业押金:0.00",
                                  "预订押金:0.00",
                                  dashes,
                                  "抹零金额:0.50",
                                  "发票总额:30.00",
                                  "送出赠券:0.00",
                                  equals,
                                  "          菜品大类统计          ",
                                  dashes,
                                  "类别名称      销售总额  销售数量\n" + dashes,
                                  "热菜             76.00      2.00",
                                  dashes,
                                  "菜品大类合计     76.00          ",
                                  equals,
                                  "打印时间:?",
                                  "签    字:",
                                  "\n\n",
                                  RawCutCommand(),
                                  ""};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(job.endsWith(QByteArray::fromHex("1D56310D0A")));
}

} // namespace
