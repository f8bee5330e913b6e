// The table commands of transfer, state, deposit, withdrawal and linking, the linked send and
// the move of dishes, reached as the operator does: a table selected on the map, the command,
// keys and the mouse on the dialogs.
#include "controls/kwbuttonedit.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "controls/kwroomview.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutform.h"
#include "desk/ordering/orderdishesform.h"
#include "desk/tables/opentableform.h"
#include "desk/ordering/movedishesform.h"
#include "desk/tables/linktablesform.h"
#include "desk/tables/sendtolinkedtableform.h"
#include "desk/tables/changetableform.h"
#include "desk/tables/depositdialog.h"
#include "desk/tables/reasondialog.h"
#include "desk/tables/tablestatedialog.h"
#include "desk/tables/tabletransfercommands.h"
#include "reports/forms/tablecancelquery.h"
#include "devices/printqueue.h"
#include "service/destineops.h"
#include "service/handover.h"
#include "service/openbill.h"
#include "service/orderlines.h"
#include "devices/core/rawprinter.h"
#include "core/gbk.h"
#include "core/textutil.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/tiledrag.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/firstlines.h"
#include "tests/support/formkeys.h"
#include "tests/support/gridtexts.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <memory>

namespace {

const QString kA2 = QStringLiteral("BI01261214001");
const QString kS1 = QStringLiteral("BI01261214002");
const QString kS1b = QStringLiteral("BI01261214003");
const QString kB1 = QStringLiteral("BI01261214004");
const QString kB2 = QStringLiteral("BI01261214005");

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}
void Exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Keeps a picture of the dialog in docs/screens/ when DESK_PICTURES is set.
void Picture(QWidget *w, const char *file)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    w->grab().save(QDir(folder).filePath(QString::fromLatin1(file)));
}

// The modal dialog of type T now shown; the test fails without one.
template <typename T>
T *Modal()
{
    auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// What the withdrawal of A2 asks first: the sample's bill holds a deposit of 100.00.
const QString kA2DepositQuestion = QStringLiteral("餐台 二号桌 的账单已收押金 100.00 元，退台不退还押金。是否退台?");

// Runs `steps` on the next modal dialog once the event loop turns.
void WhenShown(const std::function<void()> &steps)
{
    QTimer::singleShot(0, steps);
}

} // namespace

class TableForms : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterTableServiceCommands();
        RegisterOrderingForm();
        RegisterTableTransferCommands();
        RegisterTableLinkCommands();
        gOperatorId = QStringLiteral("0000");
    }
    void KitchenPrinter(const TPrinterListener &printer)
    {
        WriteSettingInt("KWComboBox_Hc", 1);
        WriteSetting("KWComboBox_Hc_Dyj", printer.Name());
    }
    QString Log() const
    {
        return Text("select string_agg(sContent, '|' order by sContent) from SysLog where sType = 'POS'");
    }
};

TEST_F(TableForms, AnOrderOnB1TickedToB2IsSentToBothWithTwoTicketSets)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    ASSERT_TRUE(window->SelectTableTile("B1"));
    bool ticked = false;
    WhenShown([&] {
        TOrderDishesForm *form = Modal<TOrderDishesForm>();
        ASSERT_NE(form, nullptr);
        TypeInto(form->ed_Find, "GBJD");
        PressKey(form->ed_Count, Qt::Key_Return);
        WhenShown([&] {
            TSendToLinkedTableForm *send = Modal<TSendToLinkedTableForm>();
            ASSERT_NE(send, nullptr);
            EXPECT_EQ(send->Tiles.Tiles.size(), 1);
            QTest::mouseClick(send->sb_Table->Image(), Qt::LeftButton, Qt::NoModifier, Centre(send->Tiles, "芙蓉厅"));
            EXPECT_EQ(send->Ticked(), QStringList({kB2}));
            Picture(send, "send-bill-dialog.png");
            ticked = true;
            PressKey(send, Qt::Key_PageDown);
        });
        PressKey(form, Qt::Key_PageDown);
        EXPECT_FALSE(form->isVisible());
    });
    window->RunTableCommand(2);
    ASSERT_TRUE(ticked);
    AwaitPrintingAside();
    EXPECT_EQ(
        Text(
            "select string_agg(dBillID || ':' || dIsTemp, ',' order by dBillID) from BillDetail where dGoodsID = 'G001' "
            "and dBillID in ('"
            + kB1 + "', '" + kB2 + "') and dGoodsNum = 1"),
        kB1 + ":0," + kB2 + ":0");
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(3);
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_TRUE(jobs[0].contains("B2") && jobs[0].contains(ToGbk("宫保鸡丁")));
    EXPECT_TRUE(jobs[1].contains("B1") && jobs[1].contains(ToGbk("宫保鸡丁")));
    EXPECT_EQ(jobs[2], "END");
}

// B1 and B2 are linked. B1 orders 宫保鸡丁 ticked to B2 while the kitchen printer refuses every
// connection: the dish and its copy on B2 stay unsent. The printer back, B1 orders one more and
// sends again: B2 gets that portion alone, not the first a second time. Then B2 orders two more
// ticked to B1 while a printer refuses, and B1 sends once it serves: B1's copy of those two does
// not go back to B2. All of it printed, the map shows B1 4 × 19 + 38 + 38 + 2 × 38 = 228.00 and
// B2 6 × 10 + 38 + 38 + 2 × 38 = 212.00.
TEST_F(TableForms, ADishWhoseTicketFailedReachesALinkedTableOnceHoweverManySendsItTakes)
{
    // One send at `table` with every linked table ticked, `count` of `code` ordered first unless
    // `code` is empty.
    const auto send = [&](const QString &table, const QString &code, const QString &count) {
        ASSERT_TRUE(window->SelectTableTile(table));
        bool ticked = false;
        WhenShown([&] {
            TOrderDishesForm *form = Modal<TOrderDishesForm>();
            ASSERT_NE(form, nullptr);
            if (!code.isEmpty()) {
                TypeInto(form->ed_Find, code);
                form->ed_Count->selectAll();
                TypeInto(form->ed_Count, count);
                PressKey(form->ed_Count, Qt::Key_Return);
            }
            WhenShown([&] {
                TSendToLinkedTableForm *dialog = Modal<TSendToLinkedTableForm>();
                ASSERT_NE(dialog, nullptr);
                ticked = true;
                PressKey(dialog, Qt::Key_PageUp); // 全选并关闭
            });
            PressKey(form, Qt::Key_PageDown);
        });
        window->RunTableCommand(2);
        EXPECT_TRUE(ticked);
        AwaitPrintingAside();
    };
    // The bill's lines as goods×quantity:pending, in the order they were written.
    const auto lines = [&](const QString &bill) {
        return Text("select string_agg(dGoodsID || '×' || trim_scale(dGoodsNum) || ':' || dIsTemp, ' ' order by dID) "
                    "from BillDetail where dBillID = '"
                    + bill + "'");
    };

    const struct {
        const char *what;
        bool printerRefuses; // a new printer refusing every connection, else the last one serving
        const char *table;
        const char *portions; // of 宫保鸡丁, ordered before the send; none when empty
        const char *b1;
        const char *b2;
    } sends[] = {
        {"first, refused", true, "B1", "1", "G001×4:0 G001×1:1", "G002×6:0 G001×1:1"},
        {"one more, printed", false, "B1", "1", "G001×4:0 G001×1:0 G001×1:0", "G002×6:0 G001×1:0 G001×1:0"},
        {"two at B2, refused", true, "B2", "2", "G001×4:0 G001×1:0 G001×1:0 G001×2:1",
         "G002×6:0 G001×1:0 G001×1:0 G001×2:1"},
        {"B1 again, printed", false, "B1", "", "G001×4:0 G001×1:0 G001×1:0 G001×2:0",
         "G002×6:0 G001×1:0 G001×1:0 G001×2:0"},
    };
    std::unique_ptr<TPrinterListener> printer;
    for (const auto &c : sends) {
        SCOPED_TRACE(c.what);
        if (c.printerRefuses) {
            printer = std::make_unique<TPrinterListener>(TPrinterListener::Busy);
            KitchenPrinter(*printer);
        } else {
            printer->StartServing();
        }
        send(c.table, *c.portions ? "GBJD" : "", c.portions);
        EXPECT_EQ(lines(kB1), c.b1);
        EXPECT_EQ(lines(kB2), c.b2);
    }
    window->RedrawTableMap();
    EXPECT_EQ(MoneyText(Tile("B1").Amount), "228.00");
    EXPECT_EQ(MoneyText(Tile("B2").Amount), "212.00");
}

TEST_F(TableForms, TransferTypedInLowerCaseWithItsKitchenTicket)
{
    TPrinterListener printer;
    KitchenPrinter(printer);
    ASSERT_TRUE(window->SelectTableTile("A2"));
    WhenShown([&] {
        TChangeTableForm *d = Modal<TChangeTableForm>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lbl_TableNo->text(), "二号桌");
        EXPECT_TRUE(d->CheckBox1->Checked());
        EXPECT_EQ(d->cbb_DesTable->Items(), QStringList({"A1", "A10", "A3", "A4", "A5", "B3"}));
        TypeInto(d->cbb_DesTable->lineEdit(), "a1");
        Picture(d, "change-table-dialog.png");
        PressKey(d->cbb_DesTable, Qt::Key_Return);
    });
    window->RunTableCommand(5);
    EXPECT_EQ(Text("select bTableID || bTableName from BillInfo where bID = '" + kA2 + "'"), "A1一号桌");
    EXPECT_EQ(Text("select string_agg(tID || tState, ',' order by tID) from TableInfo where tID in ('A1', 'A2')"),
              "A11,A20");
    EXPECT_EQ(Log(), "将餐台 二号桌 调换至 A1 账单号 " + kA2 + " !");
    ASSERT_TRUE(SendRawJob(printer.Name(), "END"));
    const QList<QByteArray> jobs = printer.Jobs(2);
    ASSERT_EQ(jobs.size(), 2);
    // Both tables by their names.
    EXPECT_TRUE(jobs[0].contains(ToGbk("餐台：二号桌  转到  一号桌"))) << jobs[0].toStdString();
    // A table that is not occupied is refused before any dialog.
    ASSERT_TRUE(window->SelectTableTile("A2"));
    window->RunTableCommand(5);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"餐台 A2 处于 空闲 状态!不能进行 [转台] !"}));
}

TEST_F(TableForms, WithdrawalAsksForAReasonDepositAndStateFollowTheTile)
{
    ASSERT_TRUE(window->SelectTableTile("A2"));
    WhenShown([&] {
        TReasonDialog *d = Modal<TReasonDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "退台原因");
        EXPECT_EQ(d->lb_Info->text(), "请输入餐台 二号桌 的退台原因:");
        TypeInto(d->ed_Whys, "  ");
        PressKey(d, Qt::Key_PageDown);
        EXPECT_TRUE(d->isVisible());
        TypeInto(d->ed_Whys, "客人取消");
        PressKey(d, Qt::Key_PageDown);
    });
    window->RunTableCommand(11);
    EXPECT_EQ(db->prompts.Texts(), QStringList({kA2DepositQuestion, "[退台原因] 不能为空!"}));
    EXPECT_EQ(Text("select wWhys from WithdrawTableMain where wID = '" + kA2 + "'"), "  客人取消");
    EXPECT_EQ(Text("select tState from TableInfo where tID = 'A2'"), "0");

    // A deposit on B1, zero allowed, typed and sent with Enter.
    db->prompts.Clear();
    ASSERT_TRUE(window->SelectTableTile("B1"));
    WhenShown([&] {
        TDepositDialog *d = Modal<TDepositDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lb_Money->text(), "0.00");
        TypeInto(d->KWForegift, "50");
        PressKey(d->KWForegift, Qt::Key_Return);
    });
    window->RunTableCommand(6);
    EXPECT_EQ(Text("select trim_scale(FForegift) || FAdmin from Foregift where FBID = '" + kB1 + "'"), "500000");
    EXPECT_EQ(Text("select trim_scale(bForegift) from BillInfo where bID = '" + kB1 + "'"), "50");

    // The dirty table A4 becomes free; the occupied B1 cannot change.
    ASSERT_TRUE(window->SelectTableTile("A4"));
    WhenShown([&] {
        TTableStateDialog *d = Modal<TTableStateDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->bt_3->isEnabled());
        QTest::mouseClick(d->bt_0, Qt::LeftButton);
    });
    window->RunTableCommand(8);
    EXPECT_EQ(Text("select tState from TableInfo where tID = 'A4'"), "0");
    ASSERT_TRUE(window->SelectTableTile("B1"));
    window->RunTableCommand(8);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"该餐台正在消费,不能修改状态!"}));
    EXPECT_EQ(Log(), "将餐台 [A4]脏台 状态修改为 空闲|将餐台 二号桌 退台! 账单号 " + kA2 + " !|牡丹厅续交押金[50.00]");
}

// A withdrawal gives no deposit back, and says so before the reason is asked: declined, nothing
// happens. A deposit another desk takes while the reason is typed was not in the question: the
// withdrawal is refused, naming the deposit now. Asked again with it, the bill goes; its deposit
// rows stay under its number, in the drawers that took them, and 退台查询 shows what it held.
TEST_F(TableForms, AWithdrawalNamesTheDepositItLeavesAndIsRefusedWhenTheDepositChanged)
{
    ASSERT_TRUE(window->SelectTableTile("A2"));
    db->prompts.QueueResult(prCancel);
    window->RunTableCommand(11);
    EXPECT_EQ(db->prompts.Texts(), QStringList({kA2DepositQuestion}));
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + kA2 + "'"), "1");

    db->prompts.Clear();
    WhenShown([&] {
        TReasonDialog *d = Modal<TReasonDialog>();
        ASSERT_NE(d, nullptr);
        AddBillDeposit(kA2, Money::FromInt(20), QSqlDatabase(), QStringLiteral("0001"), QStringLiteral("02"));
        TypeInto(d->ed_Whys, "客人取消");
        PressKey(d, Qt::Key_PageDown);
    });
    window->RunTableCommand(11);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({kA2DepositQuestion, "餐台 二号桌 的押金已变为 120.00 元，请重新确认！"}));
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + kA2 + "'"), "1");

    db->prompts.Clear();
    WhenShown([&] {
        TReasonDialog *d = Modal<TReasonDialog>();
        ASSERT_NE(d, nullptr);
        TypeInto(d->ed_Whys, "客人取消");
        PressKey(d, Qt::Key_PageDown);
    });
    window->RunTableCommand(11);
    EXPECT_EQ(db->prompts.Texts(), QStringList({"餐台 二号桌 的账单已收押金 120.00 元，退台不退还押金。是否退台?"}));
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + kA2 + "'"), "0");
    EXPECT_EQ(Text("select string_agg(FAdmin || '/' || FPosID || '/' || trim_scale(FForegift), ' ' order by FAdmin) "
                   "from Foregift where FBID = '"
                   + kA2 + "'"),
              "0000/01/100 0001/02/20");

    TTableCancelQuery query;
    query.show();
    // The bill opened an hour ago: yesterday, just after midnight.
    query.dtpBegin->SetDate(QDateTime(QDate::currentDate().addDays(-1), QTime()));
    Click(query.BitBtn1);
    EXPECT_EQ(GridValues(query.cxGrid1, "wForegift"), QStringList{"120.00"});
}

TEST_F(TableForms, TilesDraggedInTheLinkDialogLinkAttachAndUnlink)
{
    WhenShown([&] {
        TLinkTablesForm *d = Modal<TLinkTablesForm>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Linked.Tiles.size(), 2);
        EXPECT_EQ(d->Linked.Groups.size(), 1);
        EXPECT_EQ(d->Unlinked.Tiles.size(), 3);
        Picture(d, "unite-table-dialog.png");
        // An unlinked tile dropped on another: that one becomes the master.
        db->prompts.QueueResult(prOK);
        Drag(d->sb_Table2, Centre(d->Unlinked, "二号桌"), d->sb_Table2, Centre(d->Unlinked, "散座"));
        EXPECT_EQ(Text("select bUseUnite || bMDocNo from BillInfo where bID = '" + kA2 + "'"), "D" + kS1);
        EXPECT_EQ(d->Linked.Groups.size(), 2);
        // Onto a group box: attached to its master.
        db->prompts.QueueResult(prOK);
        QRect group;
        for (const TGroupInfo &g : d->Linked.Groups)
            if (g.MasterBillNo == kS1)
                group = g.Box;
        Drag(d->sb_Table2, Centre(d->Unlinked, "散座+1"), d->sb_Table, group.bottomRight() - QPoint(10, 10));
        EXPECT_EQ(Text("select bUseUnite || bMDocNo from BillInfo where bID = '" + kS1b + "'"), "D" + kS1);
        // A linked tile dropped on the right: its group of two dissolves; cancelled first.
        db->prompts.QueueResult(prCancel);
        Drag(d->sb_Table, Centre(d->Linked, "芙蓉厅"), d->sb_Table2, QPoint(5, 5));
        EXPECT_EQ(Text("select bUseUnite from BillInfo where bID = '" + kB2 + "'"), "D");
        db->prompts.QueueResult(prOK);
        Drag(d->sb_Table, Centre(d->Linked, "芙蓉厅"), d->sb_Table2, QPoint(5, 5));
        EXPECT_EQ(Text("select bUseUnite || bUseUnite from BillInfo where bID in ('" + kB1 + "') "), "**");
        // Dropped on itself or on its own panel: nothing asked.
        Drag(d->sb_Table2, Centre(d->Unlinked, "牡丹厅"), d->sb_Table2, Centre(d->Unlinked, "牡丹厅"));
        Drag(d->sb_Table, Centre(d->Linked, "散座"), d->sb_Table, Centre(d->Linked, "二号桌"));
        PressKey(d, Qt::Key_Escape);
    });
    window->RunTableCommand(4);
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({"确认将餐台 [二号桌] 与 [散座] 关联吗?", "确认将餐台 [散座+1] 关联至 [S1] 吗?",
                           "确认取消餐台 [芙蓉厅] 的关联吗?", "确认取消餐台 [芙蓉厅] 的关联吗?"}));
}

// The link dialog's tiles show each bill's amount as the map's tiles do, the value of its dishes
// sent: B1 76.00 (4 × 38 at half price), B2 60.00 (6 × 10), while 2 beers (20.00) wait on B1 and 3
// rice (6.00) on B2. Before, the dialog counted them in: 96.00 and 66.00.
TEST_F(TableForms, TheLinkDialogsTilesShowTheAmountTheMapShows)
{
    AddGoodsToBill(kB1, "G002", QString(), false, Money::FromInt(2), Money::FromInt(-1), false, QString());
    AddGoodsToBill(kB2, "G003", QString(), false, Money::FromInt(3), Money::FromInt(-1), false, QString());
    window->RedrawTableMap();
    QStringList shown;
    WhenShown([&] {
        TLinkTablesForm *d = Modal<TLinkTablesForm>();
        ASSERT_NE(d, nullptr);
        for (const TTableInfo &tile : d->Linked.Tiles)
            shown << tile.TableName + ' ' + MoneyText(tile.Amount);
        PressKey(d, Qt::Key_Escape);
    });
    window->RunTableCommand(4);
    EXPECT_EQ(shown, QStringList({"牡丹厅 76.00", "芙蓉厅 60.00"}));
    EXPECT_EQ(MoneyText(Tile("B1").Amount), "76.00");
    EXPECT_EQ(MoneyText(Tile("B2").Amount), "60.00");
}

// 退台 with a reason, its write broken at the server: told why, the bill and the tile as stored;
// unbroken, the table is given up.
TEST_F(TableForms, AWithdrawalTheServerFailsIsToldAndTheTableStaysOccupied)
{
    Exec("create function fail_withdraw() returns trigger language plpgsql as $$ begin raise exception "
         "'disk full'; end $$");
    const struct {
        bool broken;
        QStringList told;
        const char *stored; // bills on A2, the table's state
        int tile;
    } cases[] = {{true, {kA2DepositQuestion, "退台时发生错误!原因:<br>ERROR:  disk full"}, "1 1", tsOccupied},
                 {false, {kA2DepositQuestion}, "0 0", tsFree}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken ? "broken" : "unbroken");
        if (c.broken)
            Exec(
                "create trigger fail_withdraw before insert on WithdrawTableMain for each row execute function fail_withdraw()");
        db->prompts.Clear();
        ASSERT_TRUE(window->SelectTableTile("A2"));
        WhenShown([&] {
            TReasonDialog *d = Modal<TReasonDialog>();
            ASSERT_NE(d, nullptr);
            TypeInto(d->ed_Whys, "客人取消");
            PressKey(d, Qt::Key_PageDown);
        });
        window->RunTableCommand(11);
        const QStringList told = FirstLines(db->prompts.Texts());
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(Text("select count(*) || ' ' || (select tState from TableInfo where tID = 'A2') from BillInfo "
                       "where bID = '"
                       + kA2 + "'"),
                  c.stored);
        EXPECT_EQ(Tile("A2").State, c.tile);
        if (c.broken)
            Exec("drop trigger fail_withdraw on WithdrawTableMain");
    }
}

TEST_F(TableForms, MovingEveryDishWithAFailingWithdrawalMovesNothing)
{
    ASSERT_TRUE(window->SelectTableTile("A2"));
    bool moved = false;
    WhenShown([&] {
        TOrderDishesForm *form = Modal<TOrderDishesForm>();
        ASSERT_NE(form, nullptr);
        WhenShown([&] {
            TMoveDishesForm *d = Modal<TMoveDishesForm>();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->grd_Source->rowCount(), 2);
            PressKey(d, Qt::Key_PageDown); // no target yet: nothing
            PressKey(d->ed_Table, Qt::Key_Return);
            TypeInto(d->ed_Filter, "B2");
            EXPECT_EQ(d->grd_Bills->rowCount(), 1);
            PressKey(d->ed_Filter, Qt::Key_Return);
            PressKey(d->grd_Bills, Qt::Key_Return);
            EXPECT_EQ(d->lb_BillId->text(), kB2);
            PressKey(d->grd_Source, Qt::Key_Return);
            PressKey(d->grd_Source, Qt::Key_Return);
            EXPECT_EQ(d->grd_Target->rowCount(), 2);
            Picture(d, "turn-bill-dialog.png");
            // The withdrawal fails: both lines stay on A2, whose bill stays open.
            Exec("create function fail_withdraw() returns trigger language plpgsql as $$ begin raise exception "
                 "'disk full'; end $$");
            Exec(
                "create trigger fail_withdraw before insert on WithdrawTableMain for each row execute function fail_withdraw()");
            db->prompts.QueueResult(prOK);
            PressKey(d, Qt::Key_PageDown);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2 + "'"), "2");
            EXPECT_EQ(Text("select bInRoom from BillInfo where bID = '" + kA2 + "'"), "1");
            Exec("drop trigger fail_withdraw on WithdrawTableMain");
            db->prompts.QueueResult(prOK);
            PressKey(d, Qt::Key_PageDown);
            moved = true;
        });
        PressKey(form, Qt::Key_Slash, Qt::NoModifier, "/");
        EXPECT_FALSE(form->isVisible());
    });
    window->RunTableCommand(2);
    ASSERT_TRUE(moved);
    const QStringList texts = db->prompts.Texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "[A2]二号桌 的消费项目已经全部转入 [B2] 芙蓉厅 中!是否将 [A2]二号桌 退台?");
    EXPECT_TRUE(texts[1].startsWith("退台时发生错误!原因:<br>")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("disk full"));
    EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + kA2 + "'"), "0");
    // The pending line moved as pending.
    EXPECT_EQ(Text("select string_agg(dGoodsID || ':' || dIsTemp, ',' order by dID) from BillDetail where dBillID = '"
                   + kB2 + "'"),
              "G001:0,G002:1,G002:0");
    EXPECT_EQ(Text("select tState from TableInfo where tID = 'A2'"), "0");
    EXPECT_EQ(Log(), "将 [A2]二号桌 的消费项目全部转入 [B2]芙蓉厅 后进行退台! 账单号: [" + kA2 + "]");
}

// The guest's deposit goes with the dishes. Every dish of a bill moved to another and the emptied
// bill withdrawn ("是否将 … 退台?" confirmed): A2's own deposit of 100.00 into S1's first bill,
// and the 50.00 a booking carried into 三号桌 (opened from it, its two 宫保鸡丁 booked) into
// S1's second. Each target's checkout sets the deposit against the whole bill: S1 146.00 (its
// 50.00 and A2's 96.00) less 100.00, 46.00 in cash; S1+1 106.00 (its 30.00 and A3's 76.00) less
// 50.00, 56.00 in cash. admin's drawer took them all, each once: A1's 42.00 and the two cash
// payments, 144.00, and the deposits, 150.00; his shift's takings are 294.00, the same.
TEST_F(TableForms, MovingEveryDishTakesTheDepositToTheTargetsCheckoutOnce)
{
    RegisterCheckout();
    Exec("insert into SetDestineTime (sID, sName, sBeginTime, sEndTime) values ('DT1', '晚餐', '17:00', '21:00')");
    TReservation booking;
    booking.Id = "YD1";
    booking.Name = "韩梅梅";
    booking.Tel = "13900000002";
    booking.SlotId = "DT1";
    booking.Date = QDate::currentDate().addDays(1);
    booking.Time = QTime(18, 0);
    booking.Deposit = Money::FromInt(50);
    booking.Tables = booking.DishTables = {{"001", QString(), "A3", QString()}};
    AddDishToWorkingCopy(booking.Id, "A3", "G001");
    AddDishToWorkingCopy(booking.Id, "A3", "G001");
    SaveReservation(booking, false);
    TBillWriter writer;
    writer.CarryReservation = true;
    QString a3;
    ASSERT_TRUE(CreateBill("A3", 0, 4, QString(), QString(), a3, booking.Id, false, QSqlDatabase(), writer));
    ASSERT_EQ(Text("select trim_scale(bForegift) from BillInfo where bID = '" + a3 + "'"), "50");

    const struct {
        const char *what, *table;
        QString source, target;
        int lines;            // the source's
        const char *checkout; // 消费总额/应收总额/已收总额/tendered
    } cases[] = {{"a deposit taken at the table", "A2", kA2, kS1, 2, "146.00/146.00/100.00/46.00"},
                 // S1's first bill is settled by now: the second is the only one listed.
                 {"a deposit a booking carried", "A3", a3, kS1b, 1, "106.00/106.00/50.00/56.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window->RedrawTableMap();
        ASSERT_TRUE(window->SelectTableTile(c.table));
        bool moved = false;
        WhenShown([&] {
            TOrderDishesForm *form = Modal<TOrderDishesForm>();
            ASSERT_NE(form, nullptr);
            WhenShown([&] {
                TMoveDishesForm *d = Modal<TMoveDishesForm>();
                ASSERT_NE(d, nullptr);
                PressKey(d->ed_Table, Qt::Key_Return);
                TypeInto(d->ed_Filter, "S1");
                PressKey(d->ed_Filter, Qt::Key_Return);
                PressKey(d->grd_Bills, Qt::Key_Return);
                EXPECT_EQ(d->lb_BillId->text(), c.target);
                for (int i = 0; i < c.lines; ++i)
                    PressKey(d->grd_Source, Qt::Key_Return);
                db->prompts.QueueResult(prOK);
                PressKey(d, Qt::Key_PageDown);
                moved = !d->isVisible();
            });
            PressKey(form, Qt::Key_Slash, Qt::NoModifier, "/");
        });
        window->RunTableCommand(2);
        ASSERT_TRUE(moved);
        EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + c.source + "'"), "0");
        // The withdrawn copy holds none: the deposit went with the dishes.
        EXPECT_EQ(Text("select trim_scale(wForegift) from WithdrawTableMain where wID = '" + c.source + "'"), "0");
        EXPECT_EQ(Text("select count(*) from Foregift where FBID = '" + c.source + "'"), "0");

        window->RedrawTableMap();
        window->SelectBill("S1", c.target);
        const auto paid = WhenModalOpens<TCheckoutForm>([&](TCheckoutForm &f) {
            EXPECT_EQ(
                QStringList({f.lb_Sum->text(), f.lb_DueMoney->text(), f.lb_Foregift->text(), f.TenderedEdit->text()})
                    .join('/'),
                c.checkout);
            PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            EXPECT_FALSE(f.isVisible());
        });
        PressKey(window.get(), Qt::Key_F6);
        EXPECT_TRUE(paid->Ran);
        EXPECT_EQ(Text("select count(*) from BillInfo where bID = '" + c.target + "' and bInRoom = 0"), "1");
    }
    const THandOverSums shift = ReadHandOverSums("0000", THandOverRows::Open());
    EXPECT_EQ(QStringList({MoneyText(shift.Income), MoneyText(shift.Cash), MoneyText(shift.Foregift),
                           MoneyText(shift.DestMoney)})
                  .join('/'),
              "294.00/144.00/150.00/0.00");
}
