// "出品划菜" reached through the main window's tool bar (function 32), driven by keys and the
// mouse.
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "controls/kwpopup.h"
#include "desk/kitchen/cookcardview.h"
#include "desk/kitchen/cookroomform.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "devices/printqueue.h"
#include "core/gbk.h"
#include "foundation/housegrid.h"
#include "service/orderlines.h"
#include "core/inifile.h"
#include "tests/desk/deskwindow.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/keys.h"
#include "tests/support/notes.h"
#include "tests/support/screenfit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

namespace {

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}

void Exec(const QString &sql)
{
    QSqlDatabase g = QSqlDatabase::database(kGlobalConnectionName);
    execOrFail(g, sql);
}

// Runs `step` on the modal window of type T once it shows.
template <class T>
void OnModal(const std::function<void(T &)> &step)
{
    QTimer::singleShot(0, [step] {
        auto *form = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        step(*form);
        if (form->isVisible())
            form->reject();
    });
}

// "table:dish" of the list grid's rows as shown.
QStringList Rows(TCookRoomForm &f)
{
    const QAbstractItemModel *rows = f.grdList->Proxy();
    QStringList shown;
    for (int r = 0; r < rows->rowCount(); ++r)
        shown << rows->index(r, 2).data().toString() + ":" + rows->index(r, 4).data().toString() + ":"
                     + rows->index(r, 9).data().toString();
    return shown;
}

void ClickRow(TCookRoomForm &f, int row)
{
    QTableView *view = f.grdList->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(f.grdList->Proxy()->index(row, 4)).center());
}

// The last note's title and text.
QString Note(const TCookRoomForm &f)
{
    return f.KWPopUp1->Title + ":" + f.KWPopUp1->Text;
}

// Moves a closed combo box `steps` entries on (negative: back) with the arrow keys.
void Step(QWidget *box, int steps)
{
    for (int i = 0; i < qAbs(steps); ++i)
        PressKey(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
}

void KeepPicture(QWidget &window, const char *file)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    QApplication::processEvents(); // the layout of a view just shown
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QLatin1String(file)));
}

} // namespace

class CookRoom : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterCookRoom();
        // Order times, so the list's order is known: A2, S1, then B1.
        Exec("update BillDetail set dBeginTime = case dBillID when 'BI01261214001' then '2026-12-14 11:01'"
             " when 'BI01261214002' then '2026-12-14 11:02' else '2026-12-14 11:03' end");
    }
    void TearDown() override
    {
        RegisterFunction(32, nullptr);
        CloseNotes(); // the screen's notes outlive it for their seconds
        DeskWindow::TearDown();
    }

    // Opens the screen with a click on the tool bar's first button and runs `step` in it.
    void Open(const std::function<void(TCookRoomForm &)> &step)
    {
        OnModal<TCookRoomForm>(step);
        QTest::mouseClick(window->AdvShapeButtons[0], Qt::LeftButton);
    }

    void ShowAsList() { gSettingsIni->WriteInteger("F_CookRoom", "KWComboBox1", 0); }

    // Slips on one printer of the station.
    void UseSlipPrinter(const QString &name)
    {
        WriteSettingInt("KWComboBox_Cphc", 1);
        WriteSetting("KWComboBox_Cphc_Dyj", name);
    }
};

TEST_F(CookRoom, KeysMoveDishesThroughStatesFiltersAndOrder)
{
    TPrinterListener kitchen;
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", kitchen.Name());
    ShowAsList();
    bool ran = false;
    Open([&](TCookRoomForm &f) {
        ran = true;
        EXPECT_EQ(f.windowTitle(), "出品划菜");
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f.focusWidget(), f.ed_Goods);
        EXPECT_EQ(Rows(f), QStringList({"A2:宫保鸡丁:待制作", "S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作"}));
        EXPECT_EQ(f.lb_Count->text(), "共3条记录");

        // A room narrows the list and the table box to its tables.
        f.cb_Room->setFocus();
        Step(f.cb_Room, 2);
        EXPECT_EQ(f.cb_Room->currentText(), "002");
        EXPECT_EQ(f.cb_Table->Items(), QStringList({"全部", "B1", "B2", "B3"}));
        EXPECT_EQ(Rows(f), QStringList({"B1:宫保鸡丁:待制作"}));
        Step(f.cb_Room, -2);
        EXPECT_EQ(f.cb_Table->count(), 11);
        EXPECT_EQ(Rows(f).size(), 3);

        // F5 on the current (first) dish, F10 on the second after a click on it.
        PressKey(&f, Qt::Key_F5);
        EXPECT_EQ(Note(f), "提示:设置 [制作中] 成功!");
        ClickRow(f, 1);
        PressKey(&f, Qt::Key_F10);
        AwaitPrintingAside(); // told, and counted, once the ticket is out
        EXPECT_EQ(Note(f), "提示:催菜 成功!");
        PressKey(&f, Qt::Key_F10);
        AwaitPrintingAside();
        EXPECT_EQ(Rows(f), QStringList({"A2:宫保鸡丁:制作中", "S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作"}));
        EXPECT_EQ(f.CurrentDish()->TableId, "S1") << "the hurried dish stays current";
        const QByteArray ticket = kitchen.Jobs(2).value(1);
        EXPECT_TRUE(ticket.contains(ToGbk("餐台：")) && ticket.contains("S1") && ticket.contains(ToGbk("宫保鸡丁")));

        // Most hurried first: the combo's first entry, by the arrow key.
        f.cmbSort->setFocus();
        PressKey(f.cmbSort, Qt::Key_Up);
        EXPECT_EQ(Rows(f).value(0), "S1:宫保鸡丁:待制作");
        PressKey(f.cmbSort, Qt::Key_Down);

        // F9, F8, F6 on the first dish; F7 does nothing.
        ClickRow(f, 0);
        for (int key : {Qt::Key_F9, Qt::Key_F8, Qt::Key_F6, Qt::Key_F7})
            PressKey(&f, key);
        EXPECT_EQ(Rows(f).value(0), "A2:宫保鸡丁:加急制作");

        // The state filter by F2 and the arrow keys: the last entry, "已上桌", has none yet.
        PressKey(&f, Qt::Key_F2);
        EXPECT_EQ(f.focusWidget(), f.cb_State);
        Step(f.cb_State, 7);
        EXPECT_EQ(f.cb_State->currentText(), "已上桌");
        EXPECT_EQ(f.lb_Count->text(), "共0条记录");
        PressKey(&f, Qt::Key_F5); // nothing to change
        Step(f.cb_State, -7);

        // Part of a table id by F1, part of a name by F3.
        PressKey(&f, Qt::Key_F1);
        EXPECT_TRUE(f.focusWidget() == f.cb_Table || f.focusWidget() == f.cb_Table->lineEdit());
        f.cb_Table->lineEdit()->selectAll();
        QTest::keyClicks(f.cb_Table->lineEdit(), "1");
        EXPECT_EQ(Rows(f), QStringList({"S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作"}));
        PressKey(&f, Qt::Key_F3);
        EXPECT_EQ(f.focusWidget(), f.ed_Goods);
        PressKey(f.ed_Goods, Qt::Key_unknown, Qt::NoModifier, "鱼"); // typed through an input method
        EXPECT_EQ(f.lb_Count->text(), "共0条记录");
        PressKey(&f, Qt::Key_PageUp);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(Text("select string_agg(dGoodsState || '/' || dQuickCount, ',' order by dID) from BillDetail"
                   " where dGoodsID = 'G001'"),
              "3/0,0/2,0/0");
    EXPECT_EQ(db->prompts.Texts(), QStringList());
}

// A dish whose ticket its printer may or may not have printed (unconfirmed) may be cooking: the
// pass lists it, marked, in the list and on its card. Its hurry at the pass, with the kitchen
// printer refusing the ticket, is told as failed and counted nowhere.
TEST_F(CookRoom, AnUnconfirmedDishIsListedMarkedAndAHurryTheKitchenNeverGotCountsNothing)
{
    // A kitchen printer that reads the ticket and never ends the job within the station's wait.
    TPrinterListener holding(TPrinterListener::Holding, 8000);
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", holding.Name());
    const QString s1 = QStringLiteral("BI01261214002");
    AddGoodsToBill(s1, "G001", "[0001]张三", true, Money::FromInt(2), Money::FromInt(-1), false, QString());
    TOrderConfirmation(s1).Send();
    AwaitPrintingAside();
    const QString added = "from BillDetail where dBillID = '" + s1 + "' and dIsTemp = 1";
    ASSERT_EQ(Text("select dKitchenPrint " + added), "3");
    db->prompts.Clear(); // the order's failure
    TPrinterListener refusing(TPrinterListener::Busy);
    WriteSetting("KWComboBox_Hc_Dyj", refusing.Name());
    ShowAsList();
    Open([&](TCookRoomForm &f) {
        EXPECT_EQ(Rows(f), QStringList({"A2:宫保鸡丁:待制作", "S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作",
                                        "S1:宫保鸡丁:待制作 【厨房单未确认】"}));
        ClickRow(f, 3);
        KeepPicture(f, "cookroom-unconfirmed.png");
        ASSERT_TRUE(f.CurrentDish().has_value());
        QString card;
        for (const TCookCardDelegate::TCardRow &row : TCookCardDelegate::CardRows(*f.CurrentDish()))
            if (row.Caption == "出品状态")
                card = row.Text;
        EXPECT_EQ(card, "待制作 【厨房单未确认】");
        // The card shows it whole.
        f.KWComboBox1->setFocus();
        PressKey(f.KWComboBox1, Qt::Key_Down);
        ASSERT_TRUE(f.grdCards->isVisible());
        KeepPicture(f, "cookroom-unconfirmed-cards.png");
        PressKey(f.KWComboBox1, Qt::Key_Up);
        PressKey(&f, Qt::Key_F10);
        AwaitPrintingAside();
        EXPECT_NE(Note(f), "提示:催菜 成功!");
    });
    EXPECT_EQ(Text("select dQuickCount " + added), "0");
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    EXPECT_TRUE(db->prompts.Texts()[0].startsWith("催菜单没有送到厨房：")) << db->prompts.Texts()[0].toStdString();
}

TEST_F(CookRoom, StrikingOffPrintsOneSlipAndAStaleStrikeGetsTheNote)
{
    TPrinterListener printer;
    UseSlipPrinter(printer.Name());
    ShowAsList();
    Open([&](TCookRoomForm &f) {
        QTest::mouseClick(f.btnServe, Qt::LeftButton);
        EXPECT_EQ(Note(f), "提示:设置 [已上桌] 成功!");
        EXPECT_TRUE(printer.Job().startsWith(ToGbk("    划菜单\n") + QByteArray::fromHex("1B2100")
                                             + ToGbk("餐台号:001\\A2\n")));
        EXPECT_EQ(Rows(f), QStringList({"S1:宫保鸡丁:待制作", "B1:宫保鸡丁:待制作"}));

        // Another station strikes S1 off and B1's bill is settled, while this list stands.
        Exec("update BillDetail set dGoodsState = 7 where dBillID = 'BI01261214002'");
        Exec("delete from BillDetail where dBillID = 'BI01261214004'");
        QTest::mouseClick(f.btnServe, Qt::LeftButton);
        EXPECT_EQ(Note(f), "错误:修改项目 [宫保鸡丁] 的状态为 [已上桌] 时发生错误!");
        EXPECT_EQ(f.KWPopUp1->TitleFontColor, QColor(Qt::red));
        ClickRow(f, 1);
        PressKey(&f, Qt::Key_F5);
        EXPECT_EQ(Note(f), "错误:修改项目 [宫保鸡丁] 的状态为 [制作中] 时发生错误!");
        EXPECT_EQ(Rows(f).size(), 2) << "an error leaves the list as it was";

        // Served dishes are listed under their own state.
        PressKey(&f, Qt::Key_F2);
        Step(f.cb_State, 7);
        EXPECT_EQ(Rows(f), QStringList({"A2:宫保鸡丁:已上桌", "S1:宫保鸡丁:已上桌"}));
    });
    EXPECT_EQ(printer.Jobs().size(), 1);
    EXPECT_EQ(db->prompts.Texts(), QStringList());
}

// A slip printer that refuses, or takes the slip and never ends it, holds nothing: the dish is
// struck off and the screen answers at once. Once the printer has answered, one box names the
// slip, the printer, why, the dish and whether the slip may have printed all the same, and says
// that the dish stays struck off.
TEST_F(CookRoom, ADeadSlipPrinterNeverHoldsTheStrikeAndItsFailureNamesTheSlip)
{
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        const char *table, *head, *why, *dish, *note;
    } cases[] = {
        {"refusing", TPrinterListener::Busy, "A2", "划菜单没有打印：", "连接不上，没有送到：", "宫保鸡丁 2份",
         "划菜已保存，菜品已是 [已上桌]，不用再划；请检查打印机，并告知传菜的同事。"},
        {"never reading", TPrinterListener::NeverReading, "S1", "划菜单的打印没有正常结束：",
         "收完后没有在限时内结束，划菜单可能已经打印：", "宫保鸡丁 1份",
         "划菜已保存，菜品已是 [已上桌]，不用再划；请检查打印机，并问传菜的同事是否收到划菜单，没有收到就告知他们。"},
    };
    ShowAsList();
    Open([&](TCookRoomForm &f) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            TPrinterListener printer(c.mode);
            UseSlipPrinter(printer.Name());
            db->prompts.Clear();
            ASSERT_EQ(f.CurrentDish()->TableId, c.table);
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(f.btnServe, Qt::LeftButton);
            EXPECT_LT(clock.elapsed(), 1000) << "the strike waited for the slip printer";
            EXPECT_EQ(Note(f), "提示:设置 [已上桌] 成功!");
            EXPECT_EQ(Text(QStringLiteral("select d.dGoodsState from BillDetail d join BillInfo b on b.bID = d.dBillID "
                                          "where b.bTableID = '%1' and d.dGoodsID = 'G001'")
                               .arg(c.table)),
                      "7");
            AwaitPrintingAside();
            EXPECT_EQ(db->prompts.Texts(), QStringList{QString(c.head) + "\n打印失败:打印机 " + printer.Name() + " "
                                                       + c.why + c.dish + "\n" + c.note});
        }
    });
}

TEST_F(CookRoom, ErrorsOfAnActionAreShownAndTheScreenStaysUsable)
{
    Open([&](TCookRoomForm &f) {
        Exec("alter table BillDetail rename column dMemo to dMemoAway");
        PressKey(&f, Qt::Key_F4);
        PressKey(&f, Qt::Key_F10);
        Exec("alter table BillDetail rename column dMemoAway to dMemo");
        // The refresh of F4, then the one after the hurry.
        const QStringList texts = db->prompts.Texts();
        ASSERT_EQ(texts.size(), 2);
        for (const QString &text : texts)
            EXPECT_TRUE(text.startsWith("刷新时发生错误!原因:")) << text.toStdString();
        PressKey(&f, Qt::Key_F4);
        EXPECT_EQ(f.grdCards->Model()->rowCount(), 3);
        EXPECT_EQ(f.CurrentDish()->Hurries, 1) << "the hurry counted before the list failed";
    });
}

TEST_F(CookRoom, DisplayModesAutoRefreshAndSettingsPersist)
{
    Exec("insert into BillDetail (dBillID, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dMemo,"
         " dGoodsState, dQuickCount, dWaiting) values"
         " ('BI01261214005', '2026-12-14 11:04', 'G001', '宫保鸡丁', '份', 0.5, '少辣', 5, 2, 1)");
    Open([&](TCookRoomForm &f) {
        // Every control is reachable on a 1024-pixel screen.
        ExpectFitsSmallScreen(&f, {f.cb_AutoRefresh, f.Button1, f.KWComboBox1, f.cmbSort, f.btnClose});
        // Cards by default, the list after choosing it by keys.
        EXPECT_TRUE(f.grdCards->isVisible());
        EXPECT_FALSE(f.grdList->isVisible());
        EXPECT_EQ(f.grdCards->Model()->rowCount(), 4);
        KeepPicture(f, "cookroom-cards.png");
        f.grdCards->setFocus();
        PressKey(f.grdCards, Qt::Key_Right);
        EXPECT_EQ(f.CurrentDish()->TableId, "S1");
        f.KWComboBox1->setFocus();
        PressKey(f.KWComboBox1, Qt::Key_Up);
        EXPECT_TRUE(f.grdList->isVisible());
        EXPECT_FALSE(f.grdCards->isVisible());
        EXPECT_EQ(f.CurrentDish()->TableId, "S1") << "the list takes over the current dish";
        KeepPicture(f, "cookroom-list.png");

        // Auto refresh off stops the timer at once, and an action does not restart it.
        EXPECT_TRUE(f.tm_AutoRefresh->isActive());
        EXPECT_EQ(f.tm_AutoRefresh->interval(), 60000);
        QTest::mouseClick(f.cb_AutoRefresh, Qt::LeftButton, Qt::NoModifier, QPoint(5, f.cb_AutoRefresh->height() / 2));
        EXPECT_FALSE(f.tm_AutoRefresh->isActive());
        PressKey(&f, Qt::Key_F5);
        EXPECT_FALSE(f.tm_AutoRefresh->isActive());
        QTest::mouseClick(f.cb_AutoRefresh, Qt::LeftButton, Qt::NoModifier, QPoint(5, f.cb_AutoRefresh->height() / 2));
        EXPECT_TRUE(f.tm_AutoRefresh->isActive());

        // A tick lists what another station sent meanwhile.
        Exec("insert into BillDetail (dBillID, dBeginTime, dGoodsID, dGoodsName, dGoodsNum)"
             " values ('BI01261214005', '2026-12-14 11:09', 'G001', '宫保鸡丁', 1)");
        f.tm_AutoRefresh->setInterval(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.lb_Count->text() == "共5条记录"; }));
        EXPECT_TRUE(f.tm_AutoRefresh->isActive());
        QTest::mouseClick(f.cb_AutoRefresh, Qt::LeftButton, Qt::NoModifier, QPoint(5, f.cb_AutoRefresh->height() / 2));

        // "打印设置" opens the front settings on the dish-pass page.
        OnModal<TFrontDeskSettingsForm>([](TFrontDeskSettingsForm &settings) {
            EXPECT_EQ(settings.PageControl1->tabText(settings.PageControl1->currentIndex()), "划菜打印设置");
        });
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        PressKey(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(gSettingsIni->ReadInteger("F_CookRoom", "KWComboBox1", -1), 0);
    EXPECT_FALSE(ReadSettingBool("AutoRefresh", true));
    Open([&](TCookRoomForm &f) {
        EXPECT_TRUE(f.grdList->isVisible());
        EXPECT_FALSE(f.cb_AutoRefresh->Checked());
        EXPECT_FALSE(f.tm_AutoRefresh->isActive());
    });
}
