// Weighed dishes: the scale through a pseudo-terminal, one weighing of a line however many
// stations try, refused lines, and the weighing form through the main window's menu.
#include "service/billguard.h"
#include "service/orderlines.h"
#include "desk/ordering/weighingform.h"
#include "devices/core/serialports.h"
#include "foundation/housegrid.h"
#include "tests/desk/deskwindow.h"
#include "tests/desk/pseudoterminal.h"
#include "tests/desk/tableservice.h"
#include "tests/support/keys.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QListWidget>
#include <QSerialPort>
#include <QSortFilterProxyModel>
#include <QTimer>

#include <atomic>

namespace {

const QString kS1Bill = QStringLiteral("BI01261214002"); // G001 x1 and G003 x6 sent

} // namespace

// Each test weighs one sent line, G001 on S1's bill, through WeighBillLine. A weighing moves three
// figures together: the line's quantity, the goods' SaleQty and the promotion's GSaleNum. SetUp
// gives them distinct starting values, Counts reads them back as one string, and the tests compare
// that string before and after, so a change to one figure without the others shows at once.
class Weighing : public TableService {
protected:
    void SetUp() override
    {
        // The base puts in the SaleOut row for G001 that the update below changes, so it has to
        // run first.
        TableService::SetUp();
        // A promotional line of G001, sent, counted in SaleOut and in its promotion.
        Exec("insert into GoodsAgioTimeBillInfo (BillID, Gid, GPrice, GNum, GNumOnlyBill, GSaleNum) "
             "values ('AG1', 'G001', 0.5, 0, 0, 1)");
        // Ties the sent line to promotion AG1. Its GSaleNum of 1 stands for the one portion on the
        // line, so a weight of 0.75 must bring it to 0.75.
        Exec("update BillDetail set dIsSaleAgio = 1, dSaleAgioBillID = 'AG1' where dBillID = '" + kS1Bill
             + "' and dGoodsID = 'G001'");
        // Starting from 10 rather than 1 keeps SaleQty apart from the other two figures: a weight
        // of 0.75 takes off 0.25 and leaves 9.75, where writing the weight itself would leave
        // 0.75.
        Exec("update SaleOut set SaleQty = 10 where GoodsID = 'G001'");
        line.Id = Int("select dID from BillDetail where dBillID = '" + kS1Bill + "' and dGoodsID = 'G001'");
        line.BillId = kS1Bill;
        line.GoodsId = "G001";
        line.GoodsName = "宫保鸡丁";
    }
    // SaleQty / the promotion's count / the line's quantity and weighed mark.
    QString Counts() const
    {
        // The promotion's count is a scalar subquery without a condition, so GoodsAgioTimeBillInfo
        // must hold a single row while this is used. The coalesce keeps the string readable once
        // the line is deleted; a null there would turn the whole concatenation into null.
        return Text(
            "select trim_scale(SaleQty) || '/' || (select trim_scale(GSaleNum) from GoodsAgioTimeBillInfo) || '/' || "
            "coalesce((select trim_scale(dGoodsNum) || ':' || dFoodCzzt from BillDetail where dID = "
            + QString::number(line.Id) + "), 'gone') from SaleOut where GoodsID = 'G001'");
    }
    TWeighLine line;
};

// The first weighing changes the quantity from 1 to 0.75, a difference of -0.25, giving
// 9.75/0.75/0.75 and mark 1. The second finds the mark set and must throw before any figure moves,
// hence the same string twice.
TEST_F(Weighing, AWeightMovesTheCountsByItsDifferenceOnce)
{
    WeighBillLine(line, Money::FromString("0.75"));
    EXPECT_EQ(Counts(), "9.75/0.75/0.75:1");
    try {
        WeighBillLine(line, Money::FromString("2"));
        ADD_FAILURE();
    } catch (const EHallError &e) {
        EXPECT_EQ(e.Text(), "称重项目 [G001]<red>宫保鸡丁</c> 数量时发生错误!原因:<br><RED>该项目已经称重!</C>");
    }
    EXPECT_EQ(Counts(), "9.75/0.75/0.75:1");
}

TEST_F(Weighing, ALineNoLongerSentOnItsOpenBillIsRefused)
{
    const QString id = QString::number(line.Id);
    // Each case breaks one condition for weighing and then restores it, so that the next starts
    // from a weighable line. The deleted line is not put back, its undo being a harmless select,
    // so that case must stay last.
    const struct {
        const char *what;
        QString change;
        QString undo;
    } cases[] = {
        {"settled", "update BillInfo set bInRoom = 0 where bID = '" + kS1Bill + "'",
         "update BillInfo set bInRoom = 1 where bID = '" + kS1Bill + "'"},
        {"moved", "update BillDetail set dBillID = 'BI01261214001' where dID = " + id,
         "update BillDetail set dBillID = '" + kS1Bill + "' where dID = " + id},
        {"pending", "update BillDetail set dIsTemp = 1 where dID = " + id,
         "update BillDetail set dIsTemp = 0 where dID = " + id},
        {"returned", "delete from BillDetail where dID = " + id, "select 1"},
    };
    for (const auto &c : cases) {
        Exec(c.change);
        // Read after the change, because the change can alter the string itself: with the line
        // deleted it reads 10/1/gone.
        const QString before = Counts();
        EXPECT_THROW(WeighBillLine(line, Money::FromInt(2)), EBillRefused) << c.what;
        EXPECT_EQ(Counts(), before) << c.what;
        Exec(c.undo);
    }
}

TEST_F(Weighing, TwoStationsWeighingOneLineWeighItOnce)
{
    for (int round = 0; round < 200; ++round) {
        // Every round starts again from an unweighed line and the same counts; with the mark left
        // at 1 both stations would be refused.
        Exec("update BillDetail set dGoodsNum = 1, dFoodCzzt = 0 where dID = " + QString::number(line.Id));
        Exec("update SaleOut set SaleQty = 10 where GoodsID = 'G001'");
        Exec("update GoodsAgioTimeBillInfo set GSaleNum = 1");
        std::atomic<int> weighed{0};
        std::atomic<int> refused{0};
        TwoStations([&](int i, QSqlDatabase &con) {
            try {
                // Each thread passes its own connection, since a Qt database connection may be
                // used only in the thread that opened it. The two weights differ so that the
                // result tells which station won.
                WeighBillLine(line, i == 0 ? Money::FromString("0.75") : Money::FromString("1.5"), con);
                ++weighed;
            } catch (const EHallError &) {
                ++refused;
            }
        });
        ASSERT_EQ(weighed.load(), 1) << "round " << round;
        ASSERT_EQ(refused.load(), 1) << "round " << round;
        const QString counts = Counts();
        // Either station may win, but the three figures must come from the same one. If both
        // differences were applied, SaleQty would be 10 - 0.25 + 0.5 = 10.25, which matches
        // neither string.
        ASSERT_TRUE(counts == "9.75/0.75/0.75:1" || counts == "10.5/1.5/1.5:1") << counts.toStdString();
    }
}

TEST_F(Weighing, TheListHoldsOnlySentUnweighedLinesOfOpenBills)
{
    // Joins the rows in the order the query returns them, so the expected strings fix the sorting
    // as well as the contents. An empty search or table leaves that filter out.
    const auto listed = [this](const QString &search, const QString &table) {
        TQuery q;
        OpenWeighableLines(q, search, table);
        QStringList lines;
        for (int r = 0; r < q.RecordCount(); ++r)
            lines << q.Value(r, q.FieldIndex("bTableID")).toString() + ":"
                         + q.Value(r, q.FieldIndex("dGoodsID")).toString();
        return lines.join(',');
    };
    // Open: A2 (G001 sent, G002 pending), S1 (G001, G003 sent), S1+1 (pending), B1, B2; A1 settled.
    Exec(
        "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum) "
        "values ('BI01261214000', 0, 'G001', '宫保鸡丁', '份', 38, 38, 1)");
    // The line just added to the settled bill is sent and unweighed, yet stays out because its
    // bill is not open. G002 on A2 and the line of S1+1 stay out as pending.
    EXPECT_EQ(listed("", ""), "A2:G001,B1:G001,B2:G002,S1:G001,S1:G003");
    EXPECT_EQ(listed("", "S1"), "S1:G001,S1:G003");
    // The search text matches a goods name here and table names in the next check.
    EXPECT_EQ(listed("米饭", ""), "S1:G003");
    EXPECT_EQ(listed("B", ""), "B1:G001,B2:G002");
    // The quote belongs to the text searched for. Nothing matches it, so the list is empty; read
    // as part of the statement, the condition would bring lines in.
    EXPECT_EQ(listed("' or 1=1 --", ""), "");
    WeighBillLine(line, Money::FromString("0.5"));
    EXPECT_EQ(listed("", "S1"), "S1:G003");
}

// ---------------------------------------------------------------- the scale and the forms

class WeighingForms : public DeskWindow {
protected:
    void SetUp() override
    {
        DeskWindow::SetUp();
        RegisterWeighingForm();
    }
    void TearDown() override
    {
        // gJjcSet is global, so the scale a test attached would otherwise still be configured for
        // the dialogs of later tests.
        gJjcSet = TjjcSet();
        DeskWindow::TearDown();
    }
};

TEST_F(WeighingForms, TheScaleSendsGramsAndGarbageWeighsNothing)
{
    PseudoTerminal tty(db->folder.path());
    ASSERT_TRUE(tty.ready);
    // The port name has to lead to the terminal, and the settings have to be filled in, before the
    // dialog is built: its port is already open when the constructor returns.
    SetSerialPortPath(QStringLiteral("COM3"), tty.program);
    gJjcSet.ScaleAttached = true;
    gJjcSet.ScalePort = QStringLiteral("COM3");
    gJjcSet.ScaleBaudRate = QStringLiteral("9600");
    TWeighingDialog dialog;
    ASSERT_TRUE(dialog.Comm->isOpen());
    EXPECT_EQ(dialog.Comm->flowControl(), QSerialPort::SoftwareControl);
    EXPECT_EQ(dialog.Comm->dataBits(), QSerialPort::Data8);
    dialog.SetLine("S1", "G001", "宫保鸡丁", "份", Money::FromInt(40));
    QFile scale(tty.scale);
    // Unbuffered, so each chunk goes to the terminal with its write and needs no flush.
    ASSERT_TRUE(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Five digits are read as grams and priced at 40 a unit: 01250 gives 1.250 and 50.00. Of eight
    // digits the first five count, 12.345 and 493.80. Neighbouring cases have different weights,
    // so the wait below cannot be met by the text of the case before.
    const struct {
        const char *chunk;
        const char *weight;
        const char *total;
    } cases[] = {{"  01250  ", "1.250", "50.00"},
                 {"12345678", "12.345", "493.80"},
                 {"kg  g", "0.000", "0.00"},
                 {"00500", "0.500", "20.00"}};
    for (const auto &c : cases) {
        scale.write(c.chunk);
        // The bytes arrive through the event loop, which qWaitFor keeps running. It returns as
        // soon as the text matches; the 30 seconds are only the upper limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ed_Weight->text() == c.weight; }, 30000)) << c.chunk;
        EXPECT_EQ(dialog.lb_Total->text(), c.total) << c.chunk;
        EXPECT_EQ(dialog.Weight(), Money::FromString(c.weight));
    }
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    if (!folder.isEmpty()) {
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(QDir(folder).filePath("weighing-dialog.png"));
    }
}

TEST_F(WeighingForms, APortThatDoesNotOpenIsReportedAndTypingStillWorks)
{
    SetSerialPortPath(QStringLiteral("COM4"), db->folder.filePath("no-such-port"));
    gJjcSet.ScaleAttached = true;
    gJjcSet.ScalePort = QStringLiteral("COM4");
    TWeighingDialog dialog;
    // The failure is reported once, while the dialog is being built. Only the start of the message
    // is compared, as the rest gives the reason.
    ASSERT_EQ(db->prompts.Texts().size(), 1);
    EXPECT_TRUE(db->prompts.Texts().first().startsWith("打开端口COM4失败:"));
    dialog.SetLine("S1", "G001", "宫保鸡丁", "份", Money::FromInt(40));
    dialog.show();
    dialog.ed_Weight->setFocus();
    // Selects what the field already holds so that the typed weight replaces it; 0.75 at 40 gives
    // 30.00.
    dialog.ed_Weight->selectAll();
    TypeInto(dialog.ed_Weight, "0.75");
    EXPECT_EQ(dialog.lb_Total->text(), "30.00");
    PressKey(dialog.ed_Weight, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Weight(), Money::FromString("0.75"));
}

TEST_F(WeighingForms, TheMenuItemWeighsALineWhichThenLeavesTheList)
{
    // This fixture does not add the SaleOut rows that TableService does. SaleQty starts at 6, the
    // quantity sent on the line, so weighing 4.5 must bring both to 4.5.
    QSqlQuery(QSqlDatabase::database(kGlobalConnectionName))
        .exec("insert into SaleOut (GoodsID, GoodsQty, SaleQty) values ('G003', 100, 6)");
    bool ran = false;
    // Queued before the menu item is triggered, because the trigger does not return while the
    // modal form is open; the timer fires inside the form's own event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TWeighingForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // An ASSERT in here leaves only the lambda, so this flag tells the test body that the form
        // was really reached.
        ran = true;
        EXPECT_EQ(form->windowTitle(), "菜品称重");
        EXPECT_EQ(form->lb_Tables->item(0)->text(), "所有餐台");
        EXPECT_EQ(form->grd_Lines->Proxy()->rowCount(), 5);
        TypeInto(form->ed_Find, "S1");
        EXPECT_EQ(form->lb_Tables->currentItem()->text(), "S1");
        EXPECT_EQ(form->grd_Lines->Proxy()->rowCount(), 2);
        form->KWEdit1->setFocus();
        TypeInto(form->KWEdit1, "米饭");
        PressKey(form->KWEdit1, Qt::Key_Return);
        EXPECT_EQ(form->grd_Lines->Proxy()->rowCount(), 1);
        const QString folder = qEnvironmentVariable("DESK_PICTURES");
        if (!folder.isEmpty())
            form->grab().save(QDir(folder).filePath("weighing-form.png"));
        // Queued before the click for the same reason: the click opens the weighing dialog and
        // returns only after it closes.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TWeighingDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr); // the form's Esc below closes whatever is left
            EXPECT_EQ(dialog->lb_GoodsName->text(), "米饭");
            dialog->ed_Weight->setFocus();
            dialog->ed_Weight->selectAll();
            TypeInto(dialog->ed_Weight, "4.5");
            PressKey(dialog->ed_Weight, Qt::Key_Return);
        });
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        // The filters for S1 and the goods name are still set, so the one line they left must have
        // gone from the list.
        EXPECT_EQ(form->grd_Lines->Proxy()->rowCount(), 0);
        // Closes the form, which lets the trigger below return.
        PressKey(form, Qt::Key_Escape);
    });
    QAction *item = nullptr;
    for (QAction *menu : window->MainMenu->actions())
        if (menu->text() == "功能导航")
            for (QAction *a : menu->menu()->actions())
                if (a->text() == "菜品称重")
                    item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(ran);
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    q.exec("select trim_scale(dGoodsNum) || ':' || dFoodCzzt || '/' || (select trim_scale(SaleQty) from SaleOut "
           "where GoodsID = 'G003') from BillDetail where dBillID = 'BI01261214002' and dGoodsID = 'G003'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "4.5:1/4.5");
}
