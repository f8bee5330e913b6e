// The open-table dialog reached through the main window: a double-click on a free table.
#include "desk/tables/opentableform.h"
#include "service/openbill.h"
#include "desk/map/tablecommands.h"
#include "devices/printqueue.h"
#include "core/gbk.h"
#include "tests/desk/deskwindow.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/keys.h"

#include "controls/kwbuttonedit.h"
#include "controls/kwcheckbox.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

// Runs `step` on the dialog once it is shown modally.
void OnDialog(const std::function<void(TOpenTableForm &)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *dialog = qobject_cast<TOpenTableForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

} // namespace

class CheckIn : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        TQuery q;
        TSqlHelper().OpenQuery(q, "insert into TableGoods (TableTypeID, GoodsID, GoodsPrice, GoodsQTY) values "
                                  "('002', 'G003', 2, 0) returning 1");
        TSqlHelper().OpenQuery(q, "update PersonnelInfo set pDuty = '002' where pID = '0001' returning 1");
    }
};

TEST_F(CheckIn, ADoubleClickOnAFreeTableOpensIt)
{
    QString orderedBill;
    QString sessionSeenFromAnotherStation;
    DeskServices().OrderDishes = [&](const QString &billId, bool &, QString &) {
        orderedBill = billId;
        QSqlDatabase other = db->database.open("other");
        other.transaction();
        QSqlQuery q(other);
        q.exec("select p_BillSession('" + billId + "', 2)");
        q.next();
        sessionSeenFromAnotherStation = q.value(0).toString();
        other.rollback();
        return false;
    };
    window->SelectTableTile("B3");
    OnDialog([&](TOpenTableForm &d) {
        EXPECT_EQ(d.windowTitle(), "开单");
        EXPECT_EQ(d.lb_TableName->text(), "兰花厅");
        EXPECT_EQ(d.lb_Money->text(), "300.00");
        QTest::keyClicks(d.ed_ManNum, "5");
        EXPECT_EQ(d.focusWidget(), d.ed_Waiter);
        QTest::keyClicks(d.ed_Waiter, "0001");
        PressKey(d.mm_Memo, Qt::Key_unknown, Qt::NoModifier, "生日"); // typed through an input method
        const QString folder = qEnvironmentVariable("DESK_PICTURES");
        if (!folder.isEmpty())
            d.grab().save(QDir(folder).filePath("checkin-dialog.png"));
        PressKey(&d, Qt::Key_PageDown);
    });
    const QRect r = Tile("B3").Rect.ToQRect();
    QTest::mouseDClick(window->imgView, Qt::LeftButton, Qt::NoModifier, r.center());

    const QString bill = Text("select bID from BillInfo where bTableID = 'B3' and bInRoom = 1");
    EXPECT_EQ(orderedBill, bill);
    EXPECT_EQ(sessionSeenFromAnotherStation, "0") << "the ordering form holds the bill";
    EXPECT_EQ(Text("select concat_ws('|', bTableName, bManNum, bWaiter, bMemo, bCountAdd) from BillInfo where bID = '"
                   + bill + "'"),
              "兰花厅|5|[0001]张三|生日|1");
    EXPECT_EQ(
        Text("select concat_ws('|', dGoodsID, dGoodsNum, dIsTemp) from BillDetail where dBillID = '" + bill + "'"),
        "G003|5.0000|0");
    EXPECT_EQ(Tile("B3").State, tsOccupied);
    EXPECT_EQ(Text("select count(*) from BillInfo where bTableID = 'B3'"), "1");
}

TEST_F(CheckIn, RefusalsKeepTheDialogOpen)
{
    window->SelectTableTile("S1");
    OnDialog([&](TOpenTableForm &d) {
        EXPECT_EQ(d.lb_TableName->text(), "散座+2");
        QTest::keyClicks(d.ed_Waiter, "9999");
        PressKey(&d, Qt::Key_PageDown);
        EXPECT_TRUE(d.isVisible());
        d.ed_Waiter->clear();
        // Another station opens the same sub-table meanwhile.
        TQuery q;
        TSqlHelper().OpenQuery(q, "insert into BillInfo (bID, bTableID, bTableName, bInRoom, bSubTableID) "
                                  "values ('X1', 'S1', '散座+2', 1, 2) returning 1");
        PressKey(&d, Qt::Key_PageDown);
        EXPECT_TRUE(d.isVisible());
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(OpenTableCommand("S1"), QDialog::Rejected);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"没有找到编号为 <RED>9999</C> 的服务员!", "餐台 散座+2 已被其他操作员开台!"}));
    EXPECT_EQ(Text("select count(*) from BillInfo where bTableID = 'S1' and bInRoom = 1"), "3");

    db->prompts.Clear();
    EXPECT_EQ(OpenTableCommand("A4"), 0);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"餐台 A4 处于 脏台 状态!不能进行 [开单] !"}));
}

TEST_F(CheckIn, AddDishesNeedsABillNobodyElseOrdersOn)
{
    int opened = 0;
    DeskServices().OrderDishes = [&](const QString &, bool &, QString &) {
        ++opened;
        return false;
    };
    window->SelectTableTile("A2");
    QSqlDatabase other = db->database.open("other");
    QSqlQuery take(other);
    ASSERT_TRUE(take.exec("select p_BillSession('BI01261214001', 1), pg_backend_pid()"));
    ASSERT_TRUE(take.next());
    const QString otherPid = take.value(1).toString();
    PressKey(window.get(), Qt::Key_F5);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(db->prompts.Texts(), QStringList{"餐台 二号桌 正在其他站点点菜，请稍后再试!"});
    other.close(); // the other station goes away: its session with it, once the server sees it
    while (Text("select count(*) from pg_stat_activity where pid = " + otherPid) != "0")
        QThread::msleep(5);
    PressKey(window.get(), Qt::Key_F5);
    EXPECT_EQ(opened, 1);

    db->prompts.Clear();
    RunRegisteredTableCommand(2, QString(), "加单");
    EXPECT_EQ(db->prompts.Texts(), QStringList{"[账单号]为空! 不能进行[加单]!"});
}

// A changed guest count sends the portions of the room's defaults it adds as any order is sent:
// "修改登记" closes at once whatever the kitchen printer does, the new line on its way meanwhile;
// as the printer answers it ends sent (it took it), unsent (it refused it) or unsent and marked
// (it never ended the job: it may have printed), and a failure says that it is stored, or that
// the kitchen may have it and it prints again under "补打". The portions the kitchen got stay;
// one refused is added again with the next change.
TEST_F(CheckIn, NewDefaultsOfAGuestCountPrintAsAnyOrderAndTheDialogNeverWaits)
{
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        int portions;      // of the new default line: 7 guests, then 7 taken plus 1, then 2
        const char *state; // dIsTemp/dKitchenPrint of the new default once the printer has answered
        const char *why;   // of the failure; none when printed
        const char *fate;  // what the failure says of the dish, and under it
        const char *note;
    } cases[] = {
        {"taking", TPrinterListener::Holding, 7, "0/2", nullptr, nullptr, nullptr},
        {"refusing", TPrinterListener::Busy, 1, "1/0", "连接不上", "没有送到",
         "菜品已保存在账单上；没有送到厨房的菜品仍是未送单的菜品，再次送单时打印。"},
        {"never reading", TPrinterListener::NeverReading, 2, "1/3", "收完后没有在限时内结束", "厨房单可能已经打印",
         "厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。"},
    };
    const QString bill = QStringLiteral("BI01261214004");
    const QString defaults = "select trim_scale(dGoodsNum) || ':' || dIsTemp || '/' || dKitchenPrint from BillDetail "
                             "where dAutoInsert = 1 and dBillID = '"
                             + bill + "' order by dID desc limit 1";
    WriteSettingInt("KWComboBox_Hc", 1);
    int guests = 6; // the bill's
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPrinterListener printer(c.mode, 1500);
        WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
        db->prompts.Clear();
        ++guests;
        ASSERT_TRUE(window->SelectTableTile("B1"));
        qint64 closing = -1;
        OnDialog([&](TOpenTableForm &d) {
            EXPECT_EQ(d.windowTitle(), "修改登记");
            d.ed_ManNum->selectAll();
            QTest::keyClicks(d.ed_ManNum, QString::number(guests));
            if (!d.cb_Print->Checked()) // "将新的默认商品数量打印至后厨"
                QTest::mouseClick(d.cb_Print, Qt::LeftButton, Qt::NoModifier, QPoint(5, d.cb_Print->height() / 2));
            ASSERT_TRUE(d.cb_Print->Checked());
            QElapsedTimer clock;
            clock.start();
            PressKey(&d, Qt::Key_PageDown);
            closing = clock.elapsed();
            EXPECT_FALSE(d.isVisible());
        });
        window->RunTableCommand(7);
        EXPECT_GE(closing, 0);
        EXPECT_LT(closing, 1000) << "the dialog waited for the kitchen printer";
        EXPECT_EQ(Text(defaults), QString::number(c.portions) + ":1/1") << "on its way";
        AwaitPrintingAside();
        EXPECT_EQ(Text(defaults), QString::number(c.portions) + ":" + c.state);
        if (!c.why) {
            EXPECT_EQ(db->prompts.Texts(), QStringList());
            EXPECT_TRUE(printer.Job().contains(ToGbk("米饭")));
            continue;
        }
        ASSERT_EQ(db->prompts.Texts().size(), 1);
        const QString told = db->prompts.Texts().first();
        // The box is headed with the table, and the head tells what the printer may have.
        const QString head = QString(c.fate) == "没有送到" ? "餐台 [B1] 的点菜单没有送到厨房：\n"
                                                           : "餐台 [B1] 的点菜单的打印没有正常结束：\n";
        EXPECT_TRUE(told.startsWith(head + "打印失败:打印机 " + printer.Name() + " " + c.why + "，" + c.fate + "：米饭 "
                                    + QString::number(c.portions) + "碗"))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(c.note)) << told.toStdString();
    }
}

TEST(TableTexts, KitchenStatesServingModesAndTableStates)
{
    const struct {
        void (*name)(int, QString &);
        int value;
        const char *text;
    } cases[] = {
        {GetKitchenStateName, 0, "待制作"},    {GetKitchenStateName, 3, "加急制作"},
        {GetKitchenStateName, 5, "制作完成"},  {GetKitchenStateName, 7, "已上桌"},
        {GetKitchenStateName, 6, "unchanged"}, {GetKitchenStateName, 9, "unchanged"},
        {GetServingModeName, 0, "即起"},       {GetServingModeName, 3, "起菜"},
        {GetServingModeName, 9, "unchanged"},  {GetTableStateName, 3, "脏台"},
        {GetTableStateName, 4, "停用"},        {GetTableStateName, 5, "unchanged"},
    };
    for (const auto &c : cases) {
        QString text = "unchanged";
        c.name(c.value, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.value;
    }
}
