// The table order screen over the sample restaurant, worked with taps and keys: the bill opened
// from the map, returns with a reason picked from pages of nine, the change of table refused
// or done, the temporary bill at a printer on the loopback, and the pending view's marks.
#include "order/touchbillform.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "devices/kitchentickets.h"
#include "devices/printqueue.h"
#include "order/ordermainwindow.h"
#include "order/tableactions.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "service/billguard.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/paper.h"
#include "tests/devices/printerlistener.h"
#include "bench/support/windowstall.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/kwtouchgrid.h"
#include "touch/touchinputbox.h"
#include "touch/touchlogin.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kA2 = QStringLiteral("BI01261214001"); // 宫保鸡丁 2 × 38, 啤酒 2 × 10 (pending)

class OrderScreen : public ::testing::Test {
protected:
    OrderScreen()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        CurrentOperator().OnLogin = [] { return CheckTouchLogin(QStringLiteral("0000"), QString()).Login; };
        // Saturday noon, inside no promotion of the sample.
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    }
    ~OrderScreen() override
    {
        SetCurrentDateTimeForTests(QDateTime());
        CurrentOperator().Logout();
        CurrentOperator().OnLogin = nullptr;
        ResetOrderService();
        ResetPosOptions(nullptr);
    }

    void Exec(const QString &sql)
    {
        QSqlDatabase g = QSqlDatabase::database(kGlobalConnectionName);
        execOrFail(g, sql);
    }
    QString Text(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString();
            return {};
        }
        return q.value(0).toString();
    }

    // The screen of `bill`, shown as the map shows it.
    std::unique_ptr<TTouchBillForm> Open(const QString &bill)
    {
        auto form = std::make_unique<TTouchBillForm>();
        form->LoadBill(bill);
        form->show();
        QApplication::processEvents();
        return form;
    }

    DeskDatabase db;
};

TKWTouchButton *Button(TTouchBillForm &form, QChar key)
{
    if (key == '.')
        return form.bt_Dot;
    if (key == '-')
        return form.bt_Up;
    if (key == '+')
        return form.bt_Down;
    return form.bt_[key.digitValue()];
}

// Taps the buttons with these hot keys, one after the other.
void Tap(TTouchBillForm &form, const QString &keys)
{
    for (const QChar key : keys)
        ClickAtPointer(Button(form, key));
}

// The shown buttons as their hot keys, in the order ". 1 … 9 - + 0".
QString Shown(TTouchBillForm &form)
{
    QString shown;
    for (const QChar key : QStringLiteral(".123456789-+0"))
        if (Button(form, key)->isVisible())
            shown += key;
    return shown;
}

QStringList Captions(TTouchBillForm &form)
{
    QStringList captions;
    for (const QChar key : QStringLiteral(".123456789-+0"))
        if (Button(form, key)->isVisible())
            captions << Button(form, key)->Caption();
    return captions;
}

// Where a key typed on the screen arrives: its focused control, else the screen itself.
QWidget *KeyTarget(QWidget &form)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == &form ? focus : &form;
}

QStringList Rows(const TKWTouchGrid *grid)
{
    QStringList rows;
    for (int i = 0; i < grid->Items().Count(); ++i)
        rows << grid->Items()[i]->SubItems().join('|');
    return rows;
}

TEST_F(OrderScreen, AnOccupiedTableOnTheMapOpensItsBillOnTheOrderScreen)
{
    Exec("update BillDetail set dBeginTime = '2026-12-12 11:05' where dBillID = '" + kA2 + "'");
    TOrderMainWindow map;
    map.LoadAreas();
    map.BuildTableMap();
    map.show();
    bool ran = false;
    OnModal<TTouchBillForm>([&](TTouchBillForm &form) {
        ran = true;
        KeepPicture(form, "order-screen-1-main.png");
        // The sample's beer was never sent to the kitchen: its row says so.
        EXPECT_EQ(Rows(form.grd_DishList), QStringList({"G001|宫保鸡丁|2|38.00|76.00|11:05|张三|",
                                                        "G002|啤酒 【未送单】|2|10.00|20.00|11:05|张三|"}));
        EXPECT_EQ(form.grd_DishList->Columns()[0]->Caption(), "A2");
        EXPECT_EQ(form.grd_DishList->Columns()[1]->Caption(), "3人                  菜品");
        EXPECT_EQ(Shown(form), ".123467-+0");
        EXPECT_EQ(Captions(form),
                  QStringList({"A2\n点菜", "修改", "人数", "折扣", "查单", "厨房", "换桌", "▲", "▼", "退出"}));
        // Each level's buttons, and "0" back to the main level.
        const struct {
            QString tap;
            QString shown;
            QStringList captions;
            const char *picture;
        } levels[] = {
            {"1", "1234-+0", {"取消菜品", "赠菜", "修改数量", "修改价格", "▲", "▼", "退出"}, "order-screen-2-edit.png"},
            {"3", "120", {"折扣率", "抹零", "退出"}, "order-screen-3-discount.png"},
            {"4", "50", {"打印临时单", "退出"}, "order-screen-4-view.png"},
            {"6",
             "1234-+0",
             {"催菜", "类别催菜", "等叫催菜", "整桌催菜", "▲", "▼", "退出"},
             "order-screen-6-kitchen.png"},
        };
        for (const auto &level : levels) {
            TypeInto(KeyTarget(form), level.tap);
            EXPECT_EQ(Shown(form), level.shown) << qPrintable(level.tap);
            EXPECT_EQ(Captions(form), level.captions) << qPrintable(level.tap);
            KeepPicture(form, level.picture);
            EXPECT_EQ(form.pl_CalcBill->isVisible(), level.tap == "4");
            // The totals stand under the lines, never over their columns.
            EXPECT_FALSE(form.pl_CalcBill->isVisible()
                         && form.pl_CalcBill->geometry().intersects(form.grd_DishList->geometry()));
            TypeInto(KeyTarget(form), "0");
            EXPECT_EQ(form.Level(), 1);
        }
        // The rows by keys; hidden buttons ignore their hot keys.
        PressKey(KeyTarget(form), Qt::Key_End);
        EXPECT_EQ(form.grd_DishList->GetSelectedIndex(), 1);
        TypeInto(KeyTarget(form), "5");
        EXPECT_EQ(form.Level(), 1);
        TypeInto(KeyTarget(form), "0");
    });
    for (int i = 0; i < map.tv_Tables->Items().Count(); ++i)
        if (map.tv_Tables->Items()[i]->ID == "A2") {
            TTouchItemClickEvent click(i);
            QCoreApplication::sendEvent(map.tv_Tables, &click);
        }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(db.prompts.Entries().isEmpty()) << qPrintable(db.prompts.Texts().join(';'));
}

// A goods whose id is a 13-digit bar code shows it whole on its row; 菜品 takes what is left and
// every column stays inside the list.
TEST_F(OrderScreen, ABarCodeGoodsIdShowsWhole)
{
    const QString code = "6901234567892";
    Exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell) values ('" + code
         + "', 1, '矿泉水', 'KQS', '瓶', 3, 1)");
    ASSERT_TRUE(OrderService().AddDish(kA2, code, "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0));
    auto form = Open(kA2);
    const TKWListColumns &columns = form->grd_DishList->Columns();
    EXPECT_GT(columns[0]->Width(), QFontMetrics(TouchBoldFont(15)).horizontalAdvance(code));
    int total = 0;
    for (int i = 0; i < columns.Count(); ++i)
        total += columns[i]->Width();
    EXPECT_LE(total, form->grd_DishList->width());
    EXPECT_EQ(Rows(form->grd_DishList).last().section('|', 0, 1), code + "|矿泉水 【未送单】");
}

TEST_F(OrderScreen, AReturnReasonIsPickedFromPagesOfNine)
{
    for (int i = 1; i <= 10; ++i)
        Exec(QStringLiteral("insert into FoodMemo (mID, mType, mMemo) values ('%1', 4, '原因%1')")
                 .arg(i, 2, 10, QLatin1Char('0')));
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 5, '赠送原因')");
    auto form = Open(kA2);
    db.prompts.QueueInput("1");
    Tap(*form, "11"); // 修改, 取消菜品 of 宫保鸡丁 × 2: one portion
    EXPECT_EQ(form->Level(), 0);
    EXPECT_EQ(Shown(*form), ".123456789-+0");
    EXPECT_EQ(Captions(*form).mid(1, 9),
              QStringList({"原因01", "原因02", "原因03", "原因04", "原因05", "原因06", "原因07", "原因08", "原因09"}));
    KeepPicture(*form, "order-screen-0-reasons.png");
    // The rows cannot be touched while the list shows.
    ClickAtPointer(form->grd_DishList, form->grd_DishList->RowRect(1).center());
    EXPECT_EQ(form->grd_DishList->GetSelectedIndex(), 0);

    Tap(*form, "+");
    EXPECT_EQ(Shown(*form), ".1-+0");
    EXPECT_EQ(form->bt_[1]->Caption(), "原因10");
    PressKey(KeyTarget(*form), Qt::Key_PageDown); // no page beyond the last
    EXPECT_EQ(form->bt_[1]->Caption(), "原因10");
    PressKey(KeyTarget(*form), Qt::Key_Left);
    EXPECT_EQ(form->bt_[9]->Caption(), "原因09");
    Tap(*form, "+1");
    EXPECT_EQ(form->Level(), 2);
    EXPECT_EQ(Text("select trim_scale(dGoodsNum) from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G001'"),
              "1");
    EXPECT_EQ(Text("select cWhys || '/' || trim_scale(cGoodsNum) from BillCancel where cDocNo = '" + kA2 + "'"),
              "原因10/1");
    EXPECT_EQ(Rows(form->grd_DishList)[0].section('|', 0, 2), "G001|宫保鸡丁|1");

    // A line of one: no quantity asked, the line named; "0" leaves the list for the edit level,
    // nothing returned.
    const QString asked = QStringLiteral("确认取消该菜品?<br>[二号桌] 宫保鸡丁 1份");
    db.prompts.Clear();
    Tap(*form, "1");
    EXPECT_EQ(form->Level(), 0);
    Tap(*form, "0");
    EXPECT_EQ(form->Level(), 2);
    EXPECT_EQ(db.prompts.Texts(), QStringList{asked});

    // Without return reasons, nothing is returned.
    db.prompts.Clear();
    Exec("delete from FoodMemo where mType = 4");
    Tap(*form, "1");
    EXPECT_EQ(db.prompts.Texts(), QStringList({asked, "没有设置退菜原因！"}));
    EXPECT_EQ(form->Level(), 2);
    EXPECT_EQ(Text("select count(*) from BillCancel"), "1");
}

// The return ticket at a slow printer (it ends each job seconds after reading it) and at dead
// ones (refusing every connection, or taking one and never reading): the reason touched, the
// return is stored and the screen is back on its lines at once, its events running all along;
// the ticket prints behind it, and a dead printer's failure comes once it has answered, saying it
// was the return ticket, whether the kitchen may have it, and what to do.
TEST_F(OrderScreen, AReturnLeavesTheReasonPageAtOnceWhateverThePrinter)
{
    const struct {
        const char *what;
        TPrinterListener::TMode mode;
        const char *failure; // why and what became of the dish, as told; none when the ticket prints
        const char *head, *note;
    } cases[] = {
        {"slow", TPrinterListener::Holding, nullptr, nullptr, nullptr},
        {"refusing", TPrinterListener::Busy, "连接不上，没有送到", "退菜单没有送到厨房：",
         "退菜已保存在账单上，不要再退一次；请告知厨房这些菜品已退。"},
        {"never reading", TPrinterListener::NeverReading, "收完后没有在限时内结束，退菜单可能已经打印",
         "退菜单的打印没有正常结束：",
         "退菜已保存在账单上，不要再退一次；请问厨房是否收到退菜单，没有收到就告知厨房这些菜品已退。"},
    };
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    Exec("update BillDetail set dGoodsNum = 9 where dBillID = '" + kA2 + "' and dGoodsID = 'G001'");
    InstallKitchenTickets();
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    auto form = Open(kA2);
    Tap(*form, "1"); // 修改: the return is done from there and comes back there
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPrinterListener printer(c.mode);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer.Name());
        const QString returned = Text("select count(*) from BillCancel");
        db.prompts.Clear();
        db.prompts.QueueInput("1");
        Tap(*form, "1"); // 取消菜品 of 宫保鸡丁: one portion
        ASSERT_EQ(form->Level(), 0);
        const QStringList asked = db.prompts.Texts();
        TWindowStall stall(5);
        Tap(*form, "1"); // the reason
        EXPECT_LT(stall.ElapsedMs(), 1000) << "the screen waited for the printer";
        EXPECT_LT(stall.WorstMs(), 300);
        EXPECT_EQ(form->Level(), 2);
        EXPECT_EQ(Text("select count(*) from BillCancel").toInt(), returned.toInt() + 1);
        EXPECT_EQ(db.prompts.Texts(), asked);

        AwaitPrintingAside();
        if (!c.failure) {
            const QByteArray job = printer.Job();
            EXPECT_TRUE(job.contains(ToGbk("【退菜】")) && job.contains(ToGbk("宫保鸡丁")) && job.contains("1/"))
                << job.toStdString();
            EXPECT_EQ(db.prompts.Texts(), asked);
            continue;
        }
        ASSERT_EQ(db.prompts.Texts().size(), asked.size() + 1);
        EXPECT_EQ(db.prompts.Entries().last().kind, TPromptKind::ErrorBox);
        EXPECT_EQ(db.prompts.Texts().last(), QString(c.head) + "\n打印失败:打印机 " + printer.Name() + " " + c.failure
                                                 + "：宫保鸡丁 1份\n" + c.note);
    }
}

TEST_F(OrderScreen, GiftsAndTakingThemBack)
{
    auto form = Open(kA2);
    // Gifts need no reason by default; two of 啤酒 ask the quantity.
    PressKey(KeyTarget(*form), Qt::Key_Down);
    db.prompts.QueueInput("2");
    Tap(*form, "12");
    EXPECT_EQ(Text("select dState || '/' || trim_scale(dGoodsNum) from BillDetail where dBillID = '" + kA2
                   + "' and dGoodsID = 'G002' order by dID desc limit 1"),
              "2/2");
    const int given = Rows(form->grd_DishList).indexOf(QRegularExpression("^G002.*"));
    ASSERT_GE(given, 0);
    form->grd_DishList->SelectItem(given);
    EXPECT_EQ(form->bt_[2]->Caption(), "退赠");
    // Taken back after the question: the whole quantity, no quantity asked.
    db.prompts.Clear();
    Tap(*form, "2");
    EXPECT_EQ(db.prompts.Texts(), QStringList({"确认退赠该菜品?<br>[二号桌] *啤酒 2瓶"}));
    EXPECT_EQ(Text("select string_agg(dState || '/' || trim_scale(dGoodsNum), ',' order by dID) from BillDetail "
                   "where dBillID = '"
                   + kA2 + "' and dGoodsID = 'G002'"),
              "0/2");
}

TEST_F(OrderScreen, GuestsQuantitiesSchemesAndHurries)
{
    Exec("update GoodsInfo set gQtyNotSure = 1, gModPrice = 1 where gID = 'G002'");
    Exec("insert into SetAgio (sID, sName) values ('01', '九折'), ('02', '八折')");
    auto form = Open(kA2);
    const QString lines = "select string_agg(dGoodsID || '/' || trim_scale(dGoodsNum) || '/' || dGoodsState, ' ' "
                          "order by dID) from BillDetail where dBillID = '"
                          + kA2 + "'";
    const QString price =
        "select trim_scale(dGoodsPrice) from BillDetail where dBillID = '" + kA2 + "' and dGoodsID = 'G002'";
    const QString roundOff = "select trim_scale(coalesce(bAgioMoney, 0)) from BillInfo where bID = '" + kA2 + "'";
    const QString tooLong = "99999999999999999999";
    const struct {
        const char *what;
        QString taps;
        QStringList inputs;
        QStringList prompts;
        QString sql, value; // what the database holds afterwards
        int level;
    } cases[] = {
        {"guests", "2", {"5"}, {"请输入新人数:"}, "select bManNum from BillInfo where bID = '" + kA2 + "'", "5", 1},
        {"the same guests change nothing",
         "2",
         {"5"},
         {"请输入新人数:"},
         "select bManNum from BillInfo where bID = '" + kA2 + "'",
         "5",
         1},
        {"a guest count that is no number is refused aloud",
         "2",
         {"A"},
         {"请输入新人数:", "就餐人数必须在0到9999之间！"},
         "select bManNum from BillInfo where bID = '" + kA2 + "'",
         "5",
         1},
        {"a fixed quantity", "13", {}, {"该菜品不能修改数量!"}, lines, "G001/2/0 G002/2/0", 2},
        {"a fixed price", "4", {}, {"该菜品不能修改金额!"}, lines, "G001/2/0 G002/2/0", 2},
        {"a quantity not fixed", "+3", {"4"}, {"请输入新数量:"}, lines, "G001/2/0 G002/4/0", 2},
        // However many digits are typed, the bound is named and the box asks again.
        {"a price past its bound",
         "+4",
         {tooLong},
         {"请输入新价格:", "商品单价不能大于999999，请重新录入！", "请输入新价格:"},
         price,
         "10",
         2},
        {"a new price",
         "+4",
         {"12.5"},
         {"请输入新价格:", "确认修改该菜品的价格?<br>[二号桌] 啤酒 原价10.00 新价12.50"},
         price,
         "12.5",
         2},
        {"a scheme picked",
         "0311",
         {},
         {"确认对该餐台打折?<br>[二号桌] 九折"},
         "select bAgioFoodID from BillInfo where bID = '" + kA2 + "'",
         "01",
         3},
        {"the scheme taken off", "1", {}, {}, "select bAgioFoodID from BillInfo where bID = '" + kA2 + "'", "", 3},
        {"a round-off past its bound or below 0",
         "2",
         {tooLong, "-1"},
         {"请输入抹零金额:", "抹零金额不能大于99999999！", "请输入抹零金额:", "抹零金额不能小于0！", "请输入抹零金额:"},
         roundOff,
         "0",
         3},
        // The administrator may round off 100000.00, the bill comes to 126.00 (two dishes at 38.00,
        // four beers at 12.50): the rule refuses.
        {"a round-off above the bill refused in the rule's words",
         "2",
         {"126.01"},
         {"请输入抹零金额:", "确认对该餐台抹零?<br>[二号桌] 126.01",
          "设置折扣价失败:<BR>抹零金额[126.01]不能大于应收金额[126.00]！"},
         roundOff,
         "0",
         3},
        {"the whole table hurried", "064", {}, {}, lines, "G001/2/3 G002/4/3", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.prompts.Clear();
        for (const QString &input : c.inputs)
            db.prompts.QueueInput(input);
        Tap(*form, c.taps);
        EXPECT_EQ(db.prompts.Texts(), c.prompts);
        EXPECT_EQ(Text(c.sql), c.value);
        EXPECT_EQ(form->Level(), c.level);
        if (QString(c.what) == "a scheme picked") {
            EXPECT_EQ(form->bt_[1]->Caption(), "九折");
            EXPECT_EQ(form->bt_[1]->Title(), Text("select pName from PersonnelInfo where pID = '0000'"));
            KeepPicture(*form, "order-screen-3-scheme.png");
        }
    }
    EXPECT_EQ(form->grd_DishList->Columns()[1]->Caption(), "5人                  菜品");
}

TEST_F(OrderScreen, ChangingTheTable)
{
    QSqlDatabase other = db.database.open();
    execOrFail(other, QStringLiteral("update TableInfo set tState = 6 where tID = 'A10'"));
    const struct {
        const char *what;
        const char *entry;
        bool holdSession;
        QStringList prompts;
        const char *table; // of the bill afterwards
    } cases[] = {
        {"a table asking to pay", "A10", false, {"请输入新餐台号:", "餐台处于[]状态!<BR>不能进行[转台]!"}, "A2"},
        {"an occupied table", "B1", false, {"请输入新餐台号:", "餐台处于[占用]状态!<BR>不能进行[转台]!"}, "A2"},
        {"no such table", "Z9", false, {"请输入新餐台号:", "餐台[Z9]不存在!"}, "A2"},
        {"ordering elsewhere",
         "B3",
         true,
         {"请输入新餐台号:", "确认将 [二号桌] 换到 [B3] 吗?",
          QStringLiteral("调换餐台失败!原因:<br>餐台 二号桌 正在其他站点点菜，请稍后再试!")},
         "A2"},
        {"a free table", "B3", false, {"请输入新餐台号:", "确认将 [二号桌] 换到 [B3] 吗?"}, "B3"},
    };
    auto form = Open(kA2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.prompts.Clear();
        db.prompts.QueueInput(c.entry);
        std::unique_ptr<TOrderingSession> session;
        if (c.holdSession) {
            session = std::make_unique<TOrderingSession>(other, kA2);
            ASSERT_TRUE(session->Held());
        }
        Tap(*form, "7");
        session.reset();
        QStringList texts = db.prompts.Texts();
        EXPECT_EQ(texts, c.prompts);
        EXPECT_EQ(Text("select bTableID from BillInfo where bID = '" + kA2 + "'"), c.table);
    }
    EXPECT_EQ(form->grd_DishList->Columns()[0]->Caption(), "B3");
    EXPECT_EQ(form->bt_Dot->Caption(), "B3\n点菜");
}

// A move made elsewhere while a box of the screen's own stands over it: the screen keeps what the
// box was asked about until the box has closed, then follows at the next touch.
TEST_F(OrderScreen, ANoticeWhileABoxIsOverTheScreenWaitsForTheBox)
{
    TTouchBillForm form;
    form.LoadBill(kA2);
    QString underTheBox;
    OnModal<TTouchBillForm>([&](TTouchBillForm &shown) {
        TTouchInputBox box(ikText, &shown);
        QTimer::singleShot(0, [&] {
            Exec("update BillInfo set bTableID = 'B3', bTableName = '三号桌' where bID = '" + kA2 + "'");
            FollowTableNotice({QStringLiteral("A2"), QStringLiteral("B3")});
            underTheBox = shown.grd_DishList->Columns()[0]->Caption();
            box.reject();
        });
        box.exec();
        Tap(shown, "+");
        EXPECT_EQ(shown.grd_DishList->Columns()[0]->Caption(), "B3");
        EXPECT_EQ(shown.bt_Dot->Caption(), "B3\n点菜");
        EXPECT_EQ(Captions(shown).size(), 10); // still the first level's buttons
        shown.reject();
    });
    form.exec();
    EXPECT_EQ(underTheBox, "A2");
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << qPrintable(db.prompts.Texts().join(' '));
}

TEST_F(OrderScreen, TheTemporaryBillAtTheReceiptPrinter)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    Exec("update PrintSet set PosTitle = ' 沃岚酒楼 ', PosFoot = '谢谢惠顾', PosPrintCount = 1, PosBeginLine = 1, "
         "PosEndLine = 2, PosCut = 1");
    Exec("update SetPowerGroup set sMaxRound = 5 where sID = (select pPowerGroupID from PersonnelInfo "
         "where pID = '0000')");
    auto form = Open(kA2);
    // A round-off of 6 is more than the operator may give: 5 instead.
    db.prompts.QueueInput("6");
    Tap(*form, "32");
    EXPECT_EQ(db.prompts.Texts(),
              QStringList({"请输入抹零金额:", "您最大可折扣:5.00元!", "确认对该餐台抹零?<br>[二号桌] 5.00"}));
    EXPECT_EQ(form->bt_[2]->Caption(), "5.00");
    Tap(*form, "04");
    QStringList panel;
    for (QLabel *l : form->lb_Calc)
        panel << l->text();
    EXPECT_EQ(panel, QStringList({"无", "96.00", "0.00", "5.00", "91.00"}));
    KeepPicture(*form, "order-screen-4-totals.png");
    Tap(*form, "5");

    const QString name = Text("select pName from PersonnelInfo where pID = '0000'");
    const QStringList lines = {
        "",
        "            沃岚酒楼            ",
        "           临时对账单           ",
        "餐厅:[001]大厅",
        "餐台:[A2]二号桌",
        "--------------------------------",
        "名称                 数量 单价  ",
        "--------------------------------",
        "宫保鸡丁             2        38",
        "啤酒                 2        10",
        "--------------------------------",
        "食 品 价:96.00",
        "折 扣 率:无",
        "折 扣 价:0.00",
        "优惠金额:5.00",
        "--------------------------------",
        "总 价 格:91.00",
        "--------------------------------",
        "操 作 员:[0000]" + name,
        "时    间:2026-12-12 12:00:00",
        "            谢谢惠顾            ",
        "",
        "",
    };
    QByteArray expected;
    for (const QString &line : lines)
        expected += ToGbk(line) + "\r\n";
    expected += QByteArray::fromHex("1D5631") + "\r\n";
    const QList<QByteArray> jobs = printer.Jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(QString::fromLatin1(jobs[0].toHex(' ')), QString::fromLatin1(expected.toHex(' ')));
    gPosPrint = TPosPrint();
}

// A long room or table name wraps under its caption within the receipt's 32 characters: the
// printer would wrap it to the left edge itself, among the bill's own lines.
TEST_F(OrderScreen, ALongRoomOrTableNameOnTheTemporaryBillWrapsUnderItsCaption)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    Exec("update BillInfo set bRoomName = '二楼东侧观景大厅（临江）', bTableName = 'VIP豪华包厢一号厅靠窗座位'"
         " where bID = '"
         + kA2 + "'");
    auto form = Open(kA2);
    Tap(*form, "45");
    const TPaper paper = PaperOf(printer.Jobs(1).value(0), 32);
    EXPECT_EQ(paper.PrinterWraps, 0) << paper.Lines.join('|').toStdString();
    // Under the first value: the caption is the message's text before it, "餐厅:[".
    EXPECT_EQ(LinesFrom(paper, "餐厅:", 5),
              (QStringList{"餐厅:[001]二楼东侧观景大厅（临江", "      ）", "餐台:[A2]VIP豪华包厢一号厅靠窗座",
                           "      位", QString(32, '-')}));
    gPosPrint = TPosPrint();
}

TEST_F(OrderScreen, ThePendingViewMarksTheRecordsItIsGiven)
{
    TDish a, b;
    a.GoodsID = "G001";
    a.GoodsName = "宫保鸡丁";
    a.Taste = "[少辣]";
    a.Quantity = 2;
    a.Price = Money::FromInt(38);
    a.Surcharge = Money::FromInt(2);
    a.Time = "12:00";
    a.WaiterID = "0000";
    b.GoodsID = "G003";
    b.GoodsName = "米饭";
    b.Quantity = 1;
    b.Price = Money::FromInt(2);
    b.Time = "12:01";
    b.WaiterID = "0000";
    TTouchBillForm form;
    form.SetBillId(kA2);
    form.ShowPending({&a, &b});
    form.show();
    EXPECT_EQ(Rows(form.grd_DishList),
              QStringList({"G001|宫保鸡丁[少辣]|2|39.00|78.00|12:00|0000|", "G003|米饭|1|2.00|2.00|12:01|0000|"}));
    EXPECT_EQ(Shown(form), "1267-+0");
    const struct {
        QString taps;
        int a, b;
    } cases[] = {
        {"1", 1, 0},                              // wait
        {"1", 0, 0},                              // and not any more
        {"2", -1, 0},                             // not to be made
        {"+1", -1, 1}, {"1", -1, 0}, {"6", 1, 1}, // all wait
        {"7", -1, -1},                            // none made
        {"-2", 0, -1},
    };
    for (const auto &c : cases) {
        Tap(form, c.taps);
        EXPECT_EQ(QString("%1 %2").arg(a.KitchenState).arg(b.KitchenState), QString("%1 %2").arg(c.a).arg(c.b))
            << qPrintable(c.taps);
    }
    KeepPicture(form, "order-screen-8-pending.png");
    Tap(form, "0");
    EXPECT_FALSE(form.isVisible());
}

} // namespace
