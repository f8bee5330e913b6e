// The checkout window reached as the cashier does: a table selected on the map, F6 (or the
// finder's "+", or End in the ordering form), keys sent to the window and to its consent
// dialogs; what the database, the map and a loopback receipt printer then hold.
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwcommon.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "controls/kwradiobutton.h"
#include "desk/ordering/disposedishdialog.h"
#include "desk/ordering/orderdishesform.h"
#include "desk/tables/opentableform.h"
#include "desk/checkout/anydiscountdialog.h"
#include "desk/checkout/authorisedamountdialog.h"
#include "desk/checkout/authorisedialog.h"
#include "desk/checkout/fixeddiscountdialog.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutform.h"
#include "desk/map/findtablekeyboard.h"
#include "desk/handoverform.h"
#include "desk/mytimers.h"
#include "service/orderlines.h"
#include "desk/checkout/prebill.h"
#include "desk/shiftservices.h"
#include "devices/core/escpos.h"
#include "devices/printqueue.h"
#include "service/tnpay.h"
#include "core/inifile.h"
#include "core/lockholders.h"
#include "core/gbk.h"
#include "foundation/housegrid.h"
#include "core/operatorpassword.h"
#include "core/textutil.h"
#include "tests/desk/checkoutwindow.h"
#include "tests/devices/printerlistener.h"
#include "tests/support/heldtable.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "office/core/agioschemes.h"
#include "touchcore/order.h"
#include "touchcore/ordersettle.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString kA2Bill = QStringLiteral("BI01261214001");
const QString kB1Bill = QStringLiteral("BI01261214004");
const QString kB2Bill = QStringLiteral("BI01261214005");

QString Text(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    return q.value(0).toString();
}
void Exec(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString();
}

int KeyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key_0 + c.digitValue();
    if (c == QLatin1Char('.'))
        return Qt::Key_Period;
    if (c == QLatin1Char(' '))
        return Qt::Key_Space;
    return Qt::Key_A + (c.toUpper().unicode() - 'A');
}
void Type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        PressKey(w, KeyOf(c), Qt::NoModifier, QString(c));
}
// Replaces an edit's text as a person does: select all, then type.
void Retype(QWidget *w, const QString &text)
{
    w->setFocus();
    PressKey(w, Qt::Key_A, Qt::ControlModifier);
    PressKey(w, Qt::Key_Delete);
    Type(w, text);
}
// Types into the current cell of a grid: the first key opens the cell's editor, Enter commits.
void TypeInCell(QTableWidget *grid, const QString &text)
{
    PressKey(grid, KeyOf(text[0]), Qt::NoModifier, QString(text[0]));
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    Type(editor, text.mid(1));
    PressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
}
void PressPlus(QWidget *w)
{
    PressKey(w, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
}

// The grid's column of a field.
int ColumnOf(const THouseGrid *grid, const char *field)
{
    const auto &columns = grid->Model()->Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName == QLatin1String(field))
            return c;
    return -1;
}
// The line list as "table goods amount" per row.
QStringList Lines(const TCheckoutForm &f)
{
    QStringList rows;
    const QAbstractItemModel *m = f.gtv_ListBill->Proxy();
    const int table = ColumnOf(f.gtv_ListBill, "bTableName"), name = ColumnOf(f.gtv_ListBill, "dGoodsName"),
              sum = ColumnOf(f.gtv_ListBill, "dSum");
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, table).data().toString() + ' ' + m->index(r, name).data().toString() + ' '
                    + m->index(r, sum).data().toString();
    return rows;
}
// 消费总额 / 优惠总额 / 应收总额 / 已收总额 / 还应支付, as shown.
QString Totals(const TCheckoutForm &f)
{
    return QStringList{f.lb_Sum->text(), f.DiscountTotalLabel->text(), f.lb_DueMoney->text(), f.lb_Foregift->text(),
                       f.StillToPayLabel->text()}
        .join('/');
}

} // namespace

class CheckoutForm : public CheckoutWindow {
protected:
    void SetUp() override
    {
        CheckoutWindow::SetUp();
        // Supervisors: 0003 may discount (right 21, password kept hashed), 0004 may give a fixed
        // discount up to 20.00 (right 22, plain password of an older row), 0005 may put up to
        // 300.00 on account (right 20).
        Exec("insert into SetPowerGroup (sID, sName, sPower1, sMaxRound, sMaxArrearage) values "
             "('003', '折扣', repeat('0', 21) || '1', 0, 0), ('004', '抹零', repeat('0', 22) || '1', 20, 0), "
             "('005', '挂账', repeat('0', 20) || '1', 0, 300)");
        Exec("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values "
             "('0003', '王五', ?, '003', 1), ('0004', '赵六', '123', '004', 1), ('0005', '钱七', '123', '005', 1)",
             {OperatorPasswordHash("456")});
        ASSERT_TRUE(window->SelectTableTile("B1"));
    }

    // F6 on the map with `steps` on the checkout window; false when no window opened.
    void Checkout(const std::function<void(TCheckoutForm &)> &steps)
    {
        const auto opened = WhenModalOpens<TCheckoutForm>(steps);
        PressKey(window.get(), Qt::Key_F6);
        EXPECT_TRUE(opened->Ran);
    }
    // Opens a dialog of the checkout window with `key` and runs `steps` on it.
    template <typename D>
    void InDialog(TCheckoutForm &f, int key, std::function<void(D &)> steps)
    {
        bool ran = false;
        QTimer::singleShot(0, [&ran, steps] {
            auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            steps(*dialog);
            if (dialog->isVisible())
                PressKey(dialog, Qt::Key_PageUp);
        });
        PressKey(f.focusWidget() ? f.focusWidget() : &f, key);
        EXPECT_TRUE(ran);
    }
    static void Consent(TAuthoriseDialog &d, const QString &number, const QString &password)
    {
        Retype(d.ed_UserNo, number);
        Retype(d.ed_Pass, password);
        PressKey(d.ed_Pass, Qt::Key_PageDown);
    }
};

TEST_F(CheckoutForm, TheLinkedGroupLoadsWithEachBillsMinimumCharge)
{
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(f.windowTitle(), "宾客结账");
        EXPECT_EQ(f.lb_TableName->text(), "牡丹厅,芙蓉厅");
        EXPECT_TRUE(f.lb_DocNo->text().startsWith("ZD01"));
        // B1: 4 × 38 at half price = 76; B2: 6 × 10 = 60; each room asks for 300.
        EXPECT_EQ(Lines(f), QStringList({"牡丹厅 宫保鸡丁 76.00", "芙蓉厅 啤酒 60.00", "牡丹厅 最低消费补差 224.00",
                                         "芙蓉厅 最低消费补差 240.00"}));
        EXPECT_EQ(f.gtv_ListBill->FooterText(ColumnOf(f.gtv_ListBill, "dSum")), "600.00");
        EXPECT_EQ(Totals(f), "600.00/0.00/600.00/0.00/0.00");
        EXPECT_EQ(f.TenderedEdit->text(), "600.00");
        EXPECT_EQ(f.focusWidget(), f.TenderedEdit);
        EXPECT_EQ(f.lb_MebName->text(), "普通宾客");
        EXPECT_FALSE(f.OnAccountLabel->isVisible());
    });
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");

    // The finder's "+" checks out the table typed, from the member bill of the group too.
    const auto opened =
        WhenModalOpens<TCheckoutForm>([](TCheckoutForm &f) { EXPECT_EQ(f.lb_TableName->text(), "牡丹厅,芙蓉厅"); });
    PressPlus(window.get());
    Type(window->FindTable->ed_Find, "B2");
    PressKey(window->FindTable->ed_Find, Qt::Key_Return);
    EXPECT_TRUE(opened->Ran);
}

TEST_F(CheckoutForm, RefusedFromTheDatabasesStateOrWhileAnotherStationOrders)
{
    QSqlDatabase other = db->database.open("other");
    QSqlQuery q(other);
    const struct {
        const char *setup, *undo;
        bool dropBill;
        bool holdSession;
        const char *message;
    } cases[] = {
        {"update TableInfo set tState = 3 where tID = 'B1'", "update TableInfo set tState = 1 where tID = 'B1'", false,
         false, "餐台 牡丹厅 处于 脏台 状态!不能进行 [结账] !"},
        {"", "", true, false, "餐台 牡丹厅 处于 空闲 状态!不能进行 [结账] !"},
        {"", "", false, true, "餐台 芙蓉厅 正在其他站点点菜，请稍后再试!"},
    };
    for (const auto &c : cases) {
        db->prompts.Clear();
        ASSERT_TRUE(window->SelectTableTile("B1"));
        if (*c.setup) {
            Exec(c.setup);
        }
        if (c.dropBill)
            gCurTableInfo.BillId.clear();
        if (c.holdSession) {
            ASSERT_TRUE(q.exec("select p_BillSession('" + kB2Bill + "', 1)"));
        }
        PressKey(window.get(), Qt::Key_F6); // a window opening here would wait for keys
        EXPECT_EQ(db->prompts.Texts(), QStringList({QString::fromUtf8(c.message)}));
        if (*c.undo) {
            Exec(c.undo);
        }
        if (c.holdSession) {
            ASSERT_TRUE(q.exec("select p_BillSession('" + kB2Bill + "', 0)"));
        }
    }
    other.close();
}

// Rice left on B2 by a station that stopped while it sent: the map marks the table, and F6 names
// the dish and asks. Not sent and not removed: nothing is settled. Removed: the checkout opens
// without it. Sent: its ticket prints in the kitchen, then the checkout charges it.
TEST_F(CheckoutForm, DishesTheKitchenNeverGotAreNamedThenSentRemovedOrNothingSettled)
{
    TPrinterListener kitchen;
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), kitchen.Name());
    const auto leaveRice = [&] {
        Exec(
            "insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum) "
            "values ('"
            + kB2Bill + "', 1, 'G003', '米饭', '碗', 2, 2, 3)");
        window->RedrawTableMap();
        ASSERT_TRUE(window->SelectTableTile("B1"));
    };
    const QString sendQuestion = "以下菜品还没有送单，厨房没有收到：<br>[芙蓉厅] 米饭 3碗<br>现在送单吗？";
    const QString removeQuestion = "不送单就删除这些菜品再结账吗？<br>选择取消则不结账。";
    const QString rice = "select coalesce(string_agg(dIsTemp::text, ','), '') from BillDetail where dGoodsID = 'G003' "
                         "and dBillID = '"
                         + kB2Bill + "'";

    leaveRice();
    EXPECT_TRUE(Tile("B2").Unsent);
    EXPECT_FALSE(Tile("B1").Unsent);
    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    db->prompts.QueueResult(prCancel);
    PressKey(window.get(), Qt::Key_F6); // a window opening here would wait for keys
    EXPECT_EQ(db->prompts.Texts(), QStringList({sendQuestion, removeQuestion}));
    EXPECT_EQ(Text(rice), "1");

    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    db->prompts.QueueResult(prOK);
    Checkout([&](TCheckoutForm &f) { EXPECT_EQ(Lines(f).filter("米饭"), QStringList()); });
    EXPECT_EQ(db->prompts.Texts(), QStringList({sendQuestion, removeQuestion}));
    EXPECT_EQ(Text(rice), "");

    leaveRice();
    db->prompts.Clear();
    db->prompts.QueueResult(prOK);
    Checkout([&](TCheckoutForm &f) { EXPECT_EQ(Lines(f).filter("米饭"), QStringList({"芙蓉厅 米饭 6.00"})); });
    EXPECT_EQ(db->prompts.Texts(), QStringList({sendQuestion}));
    EXPECT_EQ(Text(rice), "0");
    const QString ticket = FromGbk(kitchen.Job());
    EXPECT_TRUE(ticket.contains("米饭")) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("补打"));
    window->RedrawTableMap();
    EXPECT_FALSE(Tile("B2").Unsent);
}

// Rice on B2 whose printer took the ticket's bytes and never ended the job may be cooking; beer
// beside it was never handed to a printer. F6 names each kind apart and asks to send them; not
// sent, the beer alone is asked to be deleted and the rice to be billed as it stands, and both
// are answered before either is done: one refused, nothing is deleted or settled. Both agreed,
// the beer goes, the rice stays on the bill, final, with a log row naming it, and the checkout
// charges it. Before, the rice was deleted with the beer and the kitchen never heard of it, and
// later no settlement took it without a return.
TEST_F(CheckoutForm, ADishTheKitchenMayHaveIsNeverDeletedUntoldBeforeASettlement)
{
    TPrinterListener silent(TPrinterListener::NeverReading);
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), silent.Name());
    const auto pending = [&](const char *goods, const char *name, const char *unit, int price, int quantity) {
        Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
             "dGoodsNum) values (?, 1, ?, ?, ?, ?, ?, ?)",
             {kB2Bill, goods, name, unit, price, price, quantity});
    };
    pending("G003", "米饭", "碗", 2, 3);
    TOrderConfirmation(kB2Bill).Send(); // as B2's ordering form sends it
    AwaitPrintingAside();
    pending("G002", "啤酒", "瓶", 10, 1);
    const QString logged = "select coalesce(string_agg(concat_ws('|', sType, sContent, sAdmin, sHost), ','), '') "
                           "from SysLog where sContent like '不再送单%'";
    const QString lines = "select string_agg(dGoodsID || ':' || dIsTemp || ':' || dKitchenPrint, ' ' order by dID) "
                          "from BillDetail where dIsTemp = 1 and dBillID = '"
                          + kB2Bill + "'";
    ASSERT_EQ(Text(lines), "G003:1:3 G002:1:0");
    const QStringList questions{
        "以下菜品还没有送单，厨房没有收到：<br>[芙蓉厅] 啤酒 1瓶<br>以下菜品的厨房单可能已经打印，仍在账单上，"
        "再次送单时重新打印并标明“补打”：<br>[芙蓉厅] 米饭 3碗<br>现在送单吗？",
        "不送单就删除以下没有送到厨房的菜品再结账吗？<br>[芙蓉厅] 啤酒 1瓶<br>选择取消则不结账。",
        "以下菜品的厨房单可能已经打印：<br>[芙蓉厅] 米饭 3碗<br>不再送单，按账单照常收费结账吗？"
        "这一决定将记入系统日志。<br>选择取消则不结账。"};
    db->prompts.Clear();
    db->prompts.QueueResult(prCancel); // not sent
    db->prompts.QueueResult(prOK);     // the beer deleted
    db->prompts.QueueResult(prCancel); // the rice not billed as it stands
    {
        const auto checkout = WhenModalOpens<TCheckoutForm>([](TCheckoutForm &) {});
        PressKey(window.get(), Qt::Key_F6);
        EXPECT_FALSE(checkout->Ran);
    }
    EXPECT_EQ(db->prompts.Texts(), questions);
    EXPECT_EQ(Text(lines), "G003:1:3 G002:1:0");
    EXPECT_EQ(Text(logged), "");
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");

    db->prompts.Clear();
    db->prompts.QueueResult(prCancel);
    db->prompts.QueueResult(prOK);
    db->prompts.QueueResult(prOK);
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Lines(f).filter("米饭"), QStringList({"芙蓉厅 米饭 6.00"}));
        EXPECT_EQ(Text(lines), "");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(db->prompts.Texts(), questions);
    EXPECT_EQ(Text(logged), "POS|不再送单，按账单照常收费结账（厨房单可能已经打印）：账单 [" + kB2Bill
                                + "] [芙蓉厅] 米饭 3碗|[0000]admin|01");
    EXPECT_EQ(Text("select string_agg(dGoodsName || ' ' || trim_scale(dGoodsNum), ',' order by dGoodsName) from "
                   + kNewSettledLines + " where dGoodsID in ('G002', 'G003')"),
              "啤酒 6,米饭 3");
}

// Rice whose never-ending printer may have printed it, the kitchen printer then dead (refusing
// every connection): F6, 确认 sends it again and fails, the failure says the kitchen may have it
// (never that it did not arrive), the question comes back, and 取消 offers to settle with the rice
// billed as it stands; agreed, the checkout opens with it and settles. Before, 取消 refused
// ("…不能删除…请送单，或退菜让厨房知道，再结账。") and only a return let the bill settle, booking a
// dish the guest may have eaten as returned.
TEST_F(CheckoutForm, WithItsPrinterStillDeadADishTheKitchenMayHaveIsSettledBilledAsItStands)
{
    TPrinterListener silent(TPrinterListener::NeverReading), dead(TPrinterListener::Busy);
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), silent.Name());
    AddGoodsToBill(kB2Bill, "G003", "0001", false, Money::FromInt(3), Money::FromInt(-1), false, QString());
    TOrderConfirmation(kB2Bill).Send(); // as B2's ordering form sends it
    AwaitPrintingAside();
    const QString rice = "select string_agg(dIsTemp || ':' || dKitchenPrint, ',') from BillDetail where dBillID = '"
                         + kB2Bill + "' and dGoodsID = 'G003'";
    ASSERT_EQ(Text(rice), "1:3");
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), dead.Name());

    const QString sendQuestion = "以下菜品的厨房单可能已经打印，仍在账单上，再次送单时重新打印并标明“补打”："
                                 "<br>[芙蓉厅] 米饭 3碗<br>现在送单吗？";
    db->prompts.Clear();
    db->prompts.QueueResult(prOK);     // sent again: the printer is still dead
    db->prompts.QueueResult(prOK);     // its failure read
    db->prompts.QueueResult(prCancel); // not sent
    db->prompts.QueueResult(prOK);     // billed as it stands
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Lines(f).filter("米饭"), QStringList({"芙蓉厅 米饭 6.00"}));
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(db->prompts.Texts(),
              QStringList({sendQuestion,
                           "餐台 [B2] 的点菜单的打印没有正常结束：\n打印失败:打印机 " + dead.Name()
                               + " 连接不上，厨房单可能已经打印：米饭 3碗"
                                 "\n厨房单可能已经打印的菜品仍在账单上，再次送单时重新打印并标明“补打”。",
                           sendQuestion,
                           "以下菜品的厨房单可能已经打印：<br>[芙蓉厅] 米饭 3碗<br>不再送单，按账单照常收费结账吗？"
                           "这一决定将记入系统日志。<br>选择取消则不结账。"}));
    EXPECT_EQ(Text("select count(*) from SysLog where sType = 'POS' and sContent = '不再送单，按账单照常收费结账"
                   "（厨房单可能已经打印）：账单 ["
                   + kB2Bill + "] [芙蓉厅] 米饭 3碗'"),
              "1");
    EXPECT_EQ(Text("select count(*) from " + kNewSettledLines + " where dGoodsID = 'G003' and dGoodsNum = 3"), "1");
    EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kB2Bill + "'"), "0");
}

TEST_F(CheckoutForm, DiscountByTypeNeedsTheAuthorisersOwnRight)
{
    Exec("update BillDetail set dGoodsNum = 20, dRateAgio = 1 where dBillID = '" + kB1Bill + "'"); // 760, above 300
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Totals(f), "1060.00/0.00/1060.00/0.00/0.00");
        InDialog<TAnyDiscountDialog>(f, Qt::Key_F4, [&](TAnyDiscountDialog &d) {
            EXPECT_EQ(d.ed_UserNo->text(), "0000");
            EXPECT_TRUE(d.rb_SortAgio->Checked());
            EXPECT_FALSE(d.ed_Agio->isVisible());
            ASSERT_EQ(d.grd_Sort->rowCount(), 3); // 热菜, 酒水, the supplement's type
            EXPECT_EQ(d.grd_Sort->item(0, 1)->text(), "热菜");
            EXPECT_EQ(d.grd_Single->rowCount(), 2); // the minimum charge is not discounted
            // The rate cell of the first type is current: typing edits it.
            TypeInCell(d.grd_Sort, "1.5");
            EXPECT_EQ(db->prompts.Texts(), QStringList({"折扣必须在0到1之间！"}));
            EXPECT_EQ(d.grd_Sort->item(0, 2)->text(), "1");
            TypeInCell(d.grd_Sort, "0.8");
            EXPECT_EQ(d.grd_Sort->item(0, 2)->text(), "0.8");

            db->prompts.Clear();
            const struct {
                const char *number, *password, *message;
            } refusals[] = {
                {" ", "", "请输入用户编号！"},
                {"9999", "", "用户编号不存在！"},
                {"0003", "123", "密码错误！"},
                {"0002", "123", "用户0002的帐号已被停用!"},
                {"0004", "123", "权限不足，请联系管理员！"}, // 定额优惠 only
            };
            for (const auto &r : refusals) {
                Consent(d, r.number, r.password);
                EXPECT_TRUE(d.isVisible()) << r.number;
            }
            QStringList expected;
            for (const auto &r : refusals)
                expected << QString::fromUtf8(r.message);
            EXPECT_EQ(db->prompts.Texts(), expected);
            EXPECT_EQ(db->prompts.Entries().at(3).kind, TPromptKind::Warning);
            EXPECT_EQ(db->prompts.Entries().at(4).kind, TPromptKind::TipBox);
            Consent(d, "0003", " 456 "); // both sides trimmed
            EXPECT_FALSE(d.isVisible());
        });
        // Only 热菜 is at 0.8: B1 = 20 × 30.40 = 608; B2 keeps its 60 and its supplement.
        EXPECT_EQ(Lines(f), QStringList({"牡丹厅 宫保鸡丁 608.00", "芙蓉厅 啤酒 60.00", "芙蓉厅 最低消费补差 240.00"}));
        EXPECT_EQ(Totals(f), "908.00/0.00/908.00/0.00/908.00");
        EXPECT_EQ(f.TenderedEdit->text(), "0.00"); // the cash tender starts again from 0
    });
}

// The administrator's name as an older program may have stored it (the upgrade leaves 0000's
// alone), in a group without the right: the consent at checkout reads the name as every login
// reads it, so it passes every right whatever blanks the name carries, as the login's own tests
// do; a name that only looks like it gets its group's rights.
TEST_F(CheckoutForm, TheAdministratorsConsentReadsItsNameAsTheLoginDoes)
{
    const struct {
        const char *name;
        bool consents;
    } cases[] = {{"admin", true},       {"admin ", true}, {"admin\t", true},
                 {"\u3000admin", true}, {"Admin", false}, {"admin\u200B", false}};
    Checkout([&](TCheckoutForm &f) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            Exec("update PersonnelInfo set pName = ?, pPowerGroupID = '004' where pID = '0000'",
                 {QString::fromUtf8(c.name)});
            db->prompts.Clear();
            InDialog<TAnyDiscountDialog>(f, Qt::Key_F4, [&](TAnyDiscountDialog &d) {
                Consent(d, "0000", "");
                EXPECT_EQ(d.isVisible(), !c.consents);
            });
            EXPECT_EQ(db->prompts.Texts(), c.consents ? QStringList() : QStringList{"权限不足，请联系管理员！"});
        }
    });
}

TEST_F(CheckoutForm, FixedDiscountStopsAtTheAuthorisersLimit)
{
    Checkout([&](TCheckoutForm &f) {
        InDialog<TFixedDiscountDialog>(f, Qt::Key_F5, [&](TFixedDiscountDialog &d) {
            Retype(d.ed_Money, "50");
            Consent(d, "0003", "456"); // may discount, not round off
            EXPECT_EQ(db->prompts.Texts(), QStringList({"权限不足，请联系管理员！"}));
            db->prompts.Clear();
            Retype(d.ed_UserNo, "0004");
            Retype(d.ed_Pass, "123");
            Retype(d.ed_Money, "50");
            PressKey(d.ed_Money, Qt::Key_Return);
            EXPECT_EQ(db->prompts.Texts(), QStringList({"该操作员的最大抹零金额[20.00]小于实际抹零金额[50.00]！"}));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.ed_Money->text(), "20.00");
            PressKey(d.ed_Money, Qt::Key_PageDown);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Totals(f), "600.00/20.00/580.00/0.00/580.00");
        EXPECT_EQ(f.Model.FixedDiscountUser, "0004");
    });
}

// 抹零 typed at a touch terminal is the bill's: the desk's checkout of the group starts from it as
// its fixed discount, one total for the bill wherever it is settled (before, the desk charged the
// whole 600.00). Changed at the terminal after the checkout was read, the settlement is refused
// and the window reads the bills again; the desk books it as its own fixed discount, in the name
// of the operator who gave it.
TEST_F(CheckoutForm, ATerminalsRoundOffIsWhereTheCheckoutStarts)
{
    TOrder terminal(QStringLiteral("terminal"));
    terminal.SetSession("触摸屏", "02", "二号机", "0001", "张三");
    ASSERT_TRUE(terminal.EditAgioMoney(kB1Bill, Money::FromInt(12))) << terminal.GetLastError().toStdString();
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Totals(f), "600.00/12.00/588.00/0.00/0.00");
        ASSERT_TRUE(terminal.EditAgioMoney(kB2Bill, Money::FromInt(10))) << terminal.GetLastError().toStdString();
        Retype(f.TenderedEdit, "588");
        PressPlus(f.TenderedEdit);
        EXPECT_EQ(db->prompts.Texts(), QStringList({"账单已被其他操作员修改，请重新结账"}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Totals(f), "600.00/22.00/578.00/0.00/0.00");
        Retype(f.TenderedEdit, "578");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', bConsumeM, bDeductM, bIncomeM, bSignDoc, bCash) from " + kNewSettlements),
              "600.0000/22.0000/578.0000/22.0000/578.0000");
    EXPECT_EQ(Text("select concat_ws('/', sUser, trim_scale(sSignMoney), sMemo) from ReckonSign"), "0001/22/定额优惠");
}

// 打折 given at a touch terminal: 宫保鸡丁 2 × 38 (热菜 at 0.8), 啤酒 3 × 10 (酒水 at 0.9), 米饭 5 × 2
// (主食 at 0.5, but the rice is left out of the scheme), on A10 opened and sent by the terminal's
// routines. HallOrder's cashier charges it 60.80 + 27.00 + 10.00 = 97.80 (the list's own figure);
// the desk's checkout starts from the same lines at the same rates, names the scheme and who gave
// it, and charges the same (before, it charged the whole 116.00). 任意折扣 with its consent replaces
// the scheme on the lines it rates (热菜 at 0.7: 53.20), the others keep it; the settlement's memo
// names the scheme it charged.
class TerminalScheme : public CheckoutForm {
protected:
    void SetUp() override
    {
        CheckoutForm::SetUp();
        terminalStation = std::make_unique<TOrder>(QStringLiteral("terminal"));
        terminal().SetSession("触摸屏", "02", "二号机", "0001", "张三");
        ASSERT_TRUE(terminal().CheckIn("A10", 2, "[0001]张三", "", "", 0)) << terminal().GetLastError().toStdString();
        ASSERT_TRUE(terminal().GetOpenBillID("A10", bill, 0));
        for (const auto &[goods, quantity] : {std::pair{"G001", 2}, {"G002", 3}, {"G003", 5}})
            ASSERT_TRUE(terminal().AddDish(bill, goods, "", "", Money::FromInt(quantity), Money::FromInt(-1),
                                           "[0001]张三", false, "", 0))
                << terminal().GetLastError().toStdString();
        TOrderConfirmation(bill).Send(); // as the terminal's dish screen sends them
        TAgioRow hot{2, "热菜", Money::FromString("0.8"), "", ""};
        TAgioRow drinks{3, "酒水", Money::FromString("0.9"), "", ""};
        TAgioRow staples{4, "主食", Money::FromString("0.5"), "G003", "G003 米饭"};
        eighty = AddAgioScheme({"", "八折", {hot, drinks, staples}});
        hot.Rate = drinks.Rate = staples.Rate = Money::FromString("0.9");
        staples.Exclude = staples.ExcludeInfo = "";
        ninety = AddAgioScheme({"", "九折", {hot, drinks, staples}});
        window->RedrawTableMap();
        ASSERT_TRUE(window->SelectTableTile("A10"));
    }
    void TearDown() override
    {
        terminalStation.reset();
        CheckoutForm::TearDown();
    }
    // The touch terminal's order service, site 02, operated by 0001 张三.
    TOrder &terminal() { return *terminalStation; }
    // What HallOrder's cashier lists the bill at.
    QString TerminalDue()
    {
        for (const TCashierBill &b : ReadCashierBills(terminal(), true))
            if (b.BillID == bill)
                return MoneyText(b.Due);
        return "not listed";
    }

    std::unique_ptr<TOrder> terminalStation;
    QString bill, eighty, ninety;
};

TEST_F(TerminalScheme, TheCheckoutChargesTheSchemeTheTerminalGave)
{
    ASSERT_TRUE(terminal().EditAgio(bill, eighty)) << terminal().GetLastError().toStdString();
    EXPECT_EQ(TerminalDue(), "97.80");
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Lines(f), QStringList({"十号桌 宫保鸡丁 60.80", "十号桌 啤酒 27.00", "十号桌 米饭 10.00"}));
        EXPECT_EQ(Totals(f), "116.00/18.20/97.80/0.00/0.00");
        EXPECT_TRUE(f.lb_Scheme->isVisible());
        EXPECT_EQ(f.lb_Scheme->text(), "八折（[0001]张三）");
        KeepPicture(f, "checkout-scheme.png");
        InDialog<TAnyDiscountDialog>(f, Qt::Key_F4, [&](TAnyDiscountDialog &d) {
            ASSERT_EQ(d.grd_Sort->item(0, 1)->text(), "热菜");
            TypeInCell(d.grd_Sort, "0.7");
            Consent(d, "0003", "456");
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Lines(f), QStringList({"十号桌 宫保鸡丁 53.20", "十号桌 啤酒 27.00", "十号桌 米饭 10.00"}));
        EXPECT_EQ(Totals(f), "116.00/25.80/90.20/0.00/90.20");
        EXPECT_EQ(f.lb_Scheme->text(), "八折（[0001]张三）"); // the beer still stands at it
        Retype(f.TenderedEdit, "100");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', bConsumeM, bDeductM, bIncomeM, bCash, bChange) from " + kNewSettlements),
              "116.0000/25.8000/90.2000/90.2000/9.8000");
    EXPECT_TRUE(Text("select bMemo from " + kNewSettlements).endsWith(" 折扣方案：八折（[0001]张三）"));
    EXPECT_EQ(Text("select string_agg(dGoodsID || ':' || trim_scale(dRateAgio) || ':' || trim_scale(dAgioPrice), ' ' "
                   "order by dGoodsID) from "
                   + kNewSettledLines),
              "G001:0.7:26.6 G002:0.9:9 G003:1:2");
}

// The scheme and a 抹零 of 7.80 given at the terminal: HallOrder lists the bill at 90.00, and so
// does the desk's checkout. The terminal then gives the bill another scheme (九折: 104.40 less the
// 7.80) while the checkout is open: the settlement is refused as for a round-off changed meanwhile,
// the window reads the bill again, and the desk charges what HallOrder now lists, 96.60, the
// round-off signed in the name of who gave it.
TEST_F(TerminalScheme, ASchemeChangedAtTheTerminalMeanwhileRefusesTheSettlement)
{
    ASSERT_TRUE(terminal().EditAgio(bill, eighty)) << terminal().GetLastError().toStdString();
    ASSERT_TRUE(terminal().EditAgioMoney(bill, Money::FromString("7.8"))) << terminal().GetLastError().toStdString();
    EXPECT_EQ(TerminalDue(), "90.00");
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Totals(f), "116.00/26.00/90.00/0.00/0.00");
        ASSERT_TRUE(terminal().EditAgio(bill, ninety)) << terminal().GetLastError().toStdString();
        EXPECT_EQ(TerminalDue(), "96.60");
        Retype(f.TenderedEdit, "90");
        PressPlus(f.TenderedEdit);
        EXPECT_EQ(db->prompts.Texts(), QStringList({"账单已被其他操作员修改，请重新结账"}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Lines(f), QStringList({"十号桌 宫保鸡丁 68.40", "十号桌 啤酒 27.00", "十号桌 米饭 9.00"}));
        EXPECT_EQ(Totals(f), "116.00/19.40/96.60/0.00/0.00");
        EXPECT_EQ(f.lb_Scheme->text(), "九折（[0001]张三）");
        Retype(f.TenderedEdit, "96.6");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', bConsumeM, bDeductM, bIncomeM, bSignDoc, bCash) from " + kNewSettlements),
              "116.0000/19.4000/96.6000/7.8000/96.6000");
    EXPECT_EQ(Text("select concat_ws('/', sUser, trim_scale(sSignMoney)) from ReckonSign"), "0001/7.8");
    EXPECT_TRUE(Text("select bMemo from " + kNewSettlements).endsWith(" 折扣方案：九折（[0001]张三）"));
}

TEST_F(CheckoutForm, RoundOffItemsToggle)
{
    Exec("insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dGoodsNum) values ('" + kB1Bill
         + "', 'G003', '米饭', 323.45, 1)"); // B1 is 399.45, above its minimum
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Totals(f), "699.45/0.00/699.45/0.00/0.00");
        f.DropUnderOneAction->trigger();
        EXPECT_EQ(Totals(f), "699.45/0.45/699.00/0.00/0.00");
        EXPECT_EQ(f.ChangeLabel->text(), "0.45");
        EXPECT_TRUE(f.DropUnderOneAction->isChecked());
        f.DropUnderOneAction->trigger(); // the checked item again removes it
        EXPECT_EQ(Totals(f), "699.45/0.00/699.45/0.00/0.00");
        EXPECT_FALSE(f.DropUnderOneAction->isChecked());
        f.DropUnderOneAction->trigger();
        f.RoundUpToOneAction->trigger();                       // another item replaces it
        EXPECT_EQ(Totals(f), "699.45/-0.55/700.00/0.00/0.55"); // the tender is 699.45
        EXPECT_FALSE(f.DropUnderOneAction->isChecked());
        EXPECT_TRUE(f.RoundUpToOneAction->isChecked());

        // An operator without "定额优惠、抹零" changes nothing.
        const QString name = gOperatorName, rights = gRightsFront;
        gOperatorName = "张三";
        gRightsFront = QString(27, '1');
        gRightsFront[21] = '0';
        f.DropUnderTenAction->trigger();
        EXPECT_EQ(db->prompts.Texts(), QStringList({"权限不足，请联系管理员！"}));
        EXPECT_EQ(Totals(f), "699.45/-0.55/700.00/0.00/0.55");
        EXPECT_FALSE(f.DropUnderTenAction->isChecked());
        gOperatorName = name;
        gRightsFront = rights;
    });
}

TEST_F(CheckoutForm, CashSettlesTheGroupAndTheTablesFollowTheSetting)
{
    TMyTimers timers;
    gMyTimers = &timers;
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    Exec("update SystemSet set sMinuteState = 5");
    const struct {
        const char *table;
        int tableState; // SystemSet.sTableState
        const char *typed;
        const char *states;
    } cases[] = {
        {"B1", 1, "600", "B1:3,B2:3"},
        {"A2", 0, nullptr, "A2:0"}, // the deposit of 100 covers 96: nothing to pay, 4 back
    };
    int jobs = 0;
    for (const auto &c : cases) {
        Exec(QStringLiteral("update SystemSet set sTableState = %1").arg(c.tableState));
        ASSERT_TRUE(window->SelectTableTile(c.table));
        QString docNo;
        Checkout([&](TCheckoutForm &f) {
            docNo = f.Model.DocNo;
            if (c.typed) {
                Retype(f.TenderedEdit, c.typed);
            } else {
                EXPECT_FALSE(f.TenderedEdit->isEnabled());
                EXPECT_EQ(f.StillToPayLabel->text(), "0.00");
                EXPECT_EQ(f.ChangeLabel->text(), "4.00");
            }
            PressPlus(c.typed ? static_cast<QWidget *>(f.TenderedEdit) : &f);
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(f.result(), QDialog::Accepted);
        });
        EXPECT_EQ(Text("select string_agg(tID || ':' || tState, ',' order by tID) from TableInfo where tID in "
                       "(select bTableID from BillInfo where bDocNo = '"
                       + docNo + "')"),
                  c.states);
        EXPECT_EQ(QString::number(Tile(c.table).State), QString(c.states).section(':', 1, 1).left(1));
        ++jobs;
        const QString job = FromGbk(printer.Jobs(jobs).value(jobs - 1));
        EXPECT_TRUE(job.contains("账单号:" + docNo)) << job.toStdString();
    }
    EXPECT_EQ(Text("select string_agg(bCash::text, ',' order by bDocNo) from " + kNewSettlements), "600.0000,-4.0000");
    EXPECT_EQ(timers.RunningCount(), 2);
    gMyTimers = nullptr;
    gPosPrint = TPosPrint();
}

TEST_F(CheckoutForm, PaymentTypesSetTheTenderBox)
{
    TIniFile ini(SysSetupIniPath());
    ini.WriteBool("TnPay", "Zfb", true);
    ini.WriteBool("TnPay", "Zfbzf", false); // Alipay scans the customer's code; WeChat stays plain
    ini.WriteBool("TnPay", "Wx", true);
    Checkout([&](TCheckoutForm &f) {
        const struct {
            const char *type;
            const char *hint; // "" hidden
            const char *code; // the code edit's caption, "" hidden
            bool readOnly;
            const char *amount;
        } cases[] = {
            {"储值卡", "卡内余额：0.00", "", true, "600.00"},
            {"银行卡", "使用[银行卡]付款,支付金额不能修改。", "", true, "600.00"},
            {"代金券", "", "代金券号(Q)：", false, "600.00"},
            {"支付宝", "", "扫付款码(Q)：", true, "600.00"},
            {"微信", "使用[微信]付款,支付金额不能修改。", "", true, "600.00"},
            {"其它", "请输入支付金额，点结账开始结账。", "", false, "600.00"},
        };
        for (const auto &c : cases) {
            PressKey(f.PaymentTypeCombo, Qt::Key_Down);
            ASSERT_EQ(f.PaymentTypeCombo->currentText(), c.type);
            EXPECT_EQ(f.TenderHintLabel->isVisible() ? f.TenderHintLabel->text() : QString(), c.hint) << c.type;
            EXPECT_EQ(f.TenderCodeEdit->isVisible() ? f.TenderCodeCaption->text() : QString(), c.code) << c.type;
            EXPECT_EQ(f.TenderedEdit->isReadOnly(), c.readOnly) << c.type;
            EXPECT_EQ(f.TenderedEdit->text(), c.amount) << c.type;
            if (QString(c.type) == "支付宝")
                EXPECT_TRUE(f.NoteEdit->text().startsWith("ZFK" + CurrentDateTime().toString("yyyyMMdd")));
            else
                EXPECT_TRUE(f.NoteEdit->text().isEmpty()) << c.type;
        }
        // Back to cash: the amount starts from 0; a pasted "+" alone reads 0 as well.
        for (int i = 0; i < 6; ++i)
            PressKey(f.PaymentTypeCombo, Qt::Key_Up);
        EXPECT_EQ(f.PaymentTypeCombo->currentText(), "现金");
        EXPECT_EQ(f.TenderedEdit->text(), "0.00");
        EXPECT_EQ(f.StillToPayLabel->text(), "600.00");
        QApplication::clipboard()->setText("+");
        PressKey(f.TenderedEdit, Qt::Key_A, Qt::ControlModifier);
        PressKey(f.TenderedEdit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.TenderedEdit->text(), "0");
        // Alipay without the customer's code is refused before anything is written.
        for (int i = 0; i < 4; ++i)
            PressKey(f.PaymentTypeCombo, Qt::Key_Down);
        PressPlus(&f);
        EXPECT_EQ(db->prompts.Texts(), QStringList({"付款码不能为空！"}));
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");
}

TEST_F(CheckoutForm, ARefusedSettlementKeepsTheChoices)
{
    Checkout([&](TCheckoutForm &f) {
        InDialog<TFixedDiscountDialog>(f, Qt::Key_F5, [&](TFixedDiscountDialog &d) {
            Retype(d.ed_Money, "20");
            PressKey(d.ed_Money, Qt::Key_PageDown); // the administrator, no password
        });
        EXPECT_EQ(Totals(f), "600.00/20.00/580.00/0.00/580.00");
        Retype(f.TenderedEdit, "100");
        PressPlus(f.TenderedEdit);
        Retype(f.TenderedEdit, "680");
        PressPlus(f.TenderedEdit);
        // Another station starts ordering on B2 after the load.
        QSqlDatabase other = db->database.open("other");
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("select p_BillSession('" + kB2Bill + "', 1)"));
        Retype(f.TenderedEdit, "600");
        PressPlus(f.MemoEdit); // "+" settles from the memo too
        EXPECT_EQ(db->prompts.Texts(), QStringList({"付款金额不足！", "找零金额不能大于或等于100！",
                                                    "餐台 芙蓉厅 正在其他站点点菜，请稍后再试!"}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Totals(f), "600.00/20.00/580.00/0.00/0.00");
        EXPECT_EQ(f.ChangeLabel->text(), "20.00");
        ASSERT_TRUE(q.exec("select p_BillSession('" + kB2Bill + "', 0)"));
        other.close();
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', bConsumeM, bDeductM, bIncomeM, bSignDoc, bCash) from " + kNewSettlements),
              "600.0000/20.0000/580.0000/20.0000/580.0000");
}

// Another station's touch terminal holds B1's table row in a transaction that does not end: the
// settlement waits for it no longer than every lock wait, then names that station, its program
// and the record; the checkout stays open with what was typed and settles once the row is free.
TEST_F(CheckoutForm, AStationHoldingATableIsNamedWhenTheSettlementStopsWaiting)
{
    Checkout([&](TCheckoutForm &f) {
        Retype(f.TenderedEdit, "600");
        qint64 waited = -1;
        {
            THeldLock held("select 1 from TableInfo where tID = 'B1' for update", 15000,
                           SessionName(TProgram::Order, "07"));
            QElapsedTimer clock;
            clock.start();
            PressPlus(f.TenderedEdit);
            waited = clock.elapsed();
            held.LetGo();
        }
        EXPECT_GE(waited, kLockTimeoutSeconds * 1000 - 100);
        EXPECT_LT(waited, kLockTimeoutSeconds * 1000 + 3000);
        EXPECT_EQ(db->prompts.Texts(),
                  QStringList(
                      {"结账失败：站点[07]（触摸屏点菜）正在使用同一餐台，等待超时，这次操作没有完成，请稍后重试。"}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.TenderedEdit->text(), "600");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "1");
}

TEST_F(CheckoutForm, EndInTheOrderingFormOpensTheCheckoutAfterTheConfirm)
{
    RegisterTableServiceCommands();
    RegisterOrderingForm();
    ASSERT_TRUE(window->SelectTableTile("A2"));
    std::shared_ptr<TModalWatch> checkedOut;
    const auto ordered = WhenModalOpens<TOrderDishesForm>([&](TOrderDishesForm &f) {
        checkedOut = WhenModalOpens<TCheckoutForm>([&](TCheckoutForm &c) {
            EXPECT_EQ(c.lb_TableName->text(), "二号桌");
            EXPECT_EQ(Text("select count(*) from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1"), "0");
            PressPlus(&c);
        });
        PressKey(&f, Qt::Key_End);
    });
    window->RunTableCommand(2);
    EXPECT_TRUE(ordered->Ran);
    ASSERT_TRUE(checkedOut);
    EXPECT_TRUE(checkedOut->Ran);
    EXPECT_EQ(Text("select bInRoom from BillInfo where bID = '" + kA2Bill + "'"), "0");
}

// A return's ticket at a kitchen printer that refuses it holds no checkout: the checkout opened
// at once after the return shows within moments (it waits for the bills' own orders alone), and
// the return's failure is told once the printer has answered.
TEST_F(CheckoutForm, AReturnTicketAtADeadPrinterNeverHoldsTheCheckoutOpenedAfterIt)
{
    RegisterTableServiceCommands();
    RegisterOrderingForm();
    Exec("insert into FoodMemo (mID, mType, mMemo) values ('01', 4, '上菜太慢')");
    TPrinterListener dead(TPrinterListener::Busy); // refuses every connection
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), dead.Name());
    // 退菜 of B1's 宫保鸡丁 as the person does it: Delete, a reason, PgDn; Esc leaves the form.
    const auto ordered = WhenModalOpens<TOrderDishesForm>([&](TOrderDishesForm &f) {
        EXPECT_EQ(f.bt_Delete->text(), "退菜");
        const auto reason = WhenModalOpens<TDisposeDishDialog>([](TDisposeDishDialog &d) {
            d.cbb_Memo->setFocus();
            TypeInto(d.focusWidget(), "上菜太慢");
            PressKey(d.focusWidget(), Qt::Key_PageDown);
        });
        PressKey(&f, Qt::Key_Delete);
        EXPECT_TRUE(reason->Ran);
    });
    window->RunTableCommand(2);
    ASSERT_TRUE(ordered->Ran);
    ASSERT_EQ(Text("select count(*) from BillCancel where cDocNo = '" + kB1Bill + "'"), "1");
    EXPECT_EQ(db->prompts.Texts(), QStringList());

    QElapsedTimer clock;
    clock.start();
    qint64 shown = -1;
    Checkout([&](TCheckoutForm &f) {
        shown = clock.elapsed();
        EXPECT_EQ(f.lb_TableName->text(), "牡丹厅,芙蓉厅");
    });
    EXPECT_GE(shown, 0);
    EXPECT_LT(shown, 1000) << "the checkout waited for the return's ticket";
    AwaitPrintingAside();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !db->prompts.Texts().isEmpty(); }));
    EXPECT_EQ(
        db->prompts.Texts(),
        QStringList{"退菜单没有送到厨房：\n打印失败:打印机 " + dead.Name()
                    + " 连接不上，没有送到：宫保鸡丁 1份\n退菜已保存在账单上，不要再退一次；请告知厨房这些菜品已退。"});
}

// End sends the order as PgDn does, without waiting for the kitchen printer: the ordering form
// closes at once, and the checkout that follows reads the bill once the printer has answered for
// its dishes. Taken, the beer is charged; refused, the failure is told and the checkout asks
// about the beer before anything else, as for any dish the kitchen never got.
TEST_F(CheckoutForm, EndSendsAsideAndTheCheckoutWaitsForTheBillsOwnOrder)
{
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        const char *beer; // dIsTemp/dKitchenPrint once the printer has answered
        bool checkedOut;
    } cases[] = {
        {"taking", TPrinterListener::Holding, "0/2", true},
        {"refusing", TPrinterListener::Busy, "1/0", false},
    };
    RegisterTableServiceCommands();
    RegisterOrderingForm();
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    const QString beer = "select dIsTemp || '/' || dKitchenPrint from BillDetail where dBillID = '" + kA2Bill
                         + "' and dGoodsID = 'G002'";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPrinterListener printer(c.mode, 1500);
        WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), printer.Name());
        Exec("update BillDetail set dIsTemp = 1, dKitchenPrint = 0 where dBillID = '" + kA2Bill
             + "' and dGoodsID = 'G002'");
        db->prompts.Clear();
        db->prompts.QueueResult(prCancel); // not sent again
        db->prompts.QueueResult(prCancel); // nor removed: no checkout
        ASSERT_TRUE(window->SelectTableTile("A2"));
        std::shared_ptr<TModalWatch> checkout;
        QString shownBeer;
        qint64 closing = -1;
        const auto ordered = WhenModalOpens<TOrderDishesForm>([&](TOrderDishesForm &f) {
            checkout = WhenModalOpens<TCheckoutForm>([&](TCheckoutForm &co) {
                shownBeer = Text(beer);
                EXPECT_EQ(Lines(co).filter("啤酒"), QStringList({"二号桌 啤酒 20.00"}));
            });
            QElapsedTimer clock;
            clock.start();
            PressKey(&f, Qt::Key_End);
            closing = clock.elapsed();
            EXPECT_FALSE(f.isVisible());
        });
        window->RunTableCommand(2);
        ASSERT_TRUE(ordered->Ran);
        EXPECT_LT(closing, 1000) << "the ordering form waited for the kitchen printer";
        ASSERT_TRUE(checkout);
        EXPECT_EQ(checkout->Ran, c.checkedOut);
        checkout.reset();
        AwaitPrintingAside();
        EXPECT_EQ(Text(beer), c.beer);
        if (c.checkedOut) {
            EXPECT_EQ(shownBeer, c.beer) << "the checkout read the bill before the printer answered";
            EXPECT_EQ(db->prompts.Texts(), QStringList());
            continue;
        }
        EXPECT_EQ(db->prompts.Texts(),
                  QStringList({"餐台 [A2] 的点菜单没有送到厨房：\n打印失败:打印机 " + printer.Name()
                                   + " 连接不上，没有送到：啤酒 2瓶\n菜品已保存在账单上；没有送到厨房的菜品仍是未送单的"
                                     "菜品，再次送单时打印。",
                               "以下菜品还没有送单，厨房没有收到：<br>[二号桌] 啤酒 2瓶<br>现在送单吗？",
                               "不送单就删除这些菜品再结账吗？<br>选择取消则不结账。"}));
    }
}

// The checkout of B1 waits as well for an order of B2, the other bill of its group, that this
// station is still printing (the printer holds the ticket a moment), and reads the rice as the
// kitchen took it.
TEST_F(CheckoutForm, TheGroupsCheckoutWaitsForTheOrderOfItsOtherBill)
{
    TPrinterListener holding(TPrinterListener::Holding, 1500);
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), holding.Name());
    Exec("insert into BillDetail (dBillID, dIsTemp, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, "
         "dGoodsNum) values ('"
         + kB2Bill + "', 1, 'G003', '米饭', '碗', 2, 2, 3)");
    const QString rice =
        "select dIsTemp || '/' || dKitchenPrint from BillDetail where dGoodsID = 'G003' and dBillID = '" + kB2Bill
        + "'";
    TOrderConfirmation(kB2Bill).Send(); // as B2's ordering form sends it
    ASSERT_EQ(Text(rice), "1/1");
    QString read;
    Checkout([&](TCheckoutForm &f) {
        read = Text(rice);
        EXPECT_EQ(Lines(f).filter("米饭"), QStringList({"芙蓉厅 米饭 6.00"}));
    });
    EXPECT_EQ(read, "0/2");
    EXPECT_EQ(db->prompts.Texts(), QStringList());
}

TEST_F(CheckoutForm, PreBillAndDrawerGoToTheReceiptPrinter)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    Checkout([&](TCheckoutForm &f) {
        PressKey(f.TenderedEdit, Qt::Key_F7);
        const QString job = FromGbk(printer.Job());
        // A name longer than the 58 mm name column wraps under itself.
        for (const QString &line :
             QStringList{"单据类型:预结账单", "账单号:" + f.Model.DocNo, "餐台:B1;B2", "\n最低消  ", "\n费补差\n",
                         "消费总额:600.00", "应收金额:600.00", "备注:预结账小票"})
            EXPECT_TRUE(job.contains(line)) << line.toStdString() << "\n" << job.toStdString();
        EXPECT_FALSE(job.contains("已收押金")); // no deposit
        PressKey(f.TenderedEdit, Qt::Key_F6);
        EXPECT_EQ(printer.Jobs(2).value(1), OpenDrawerCommand());
    });
    EXPECT_EQ(Text("select count(*) from " + kNewSettlements), "0");
    gPosPrint = TPosPrint();
}

TEST(PreBill, ItemRowsByGrouping)
{
    TCheckoutModel model;
    const struct {
        const char *name, *type;
        int price, quantity;
    } lines[] = {{"啤酒", "酒水", 10, 2}, {"米饭", "主食", 2, 3}, {"啤酒", "酒水", 10, 1}, {"可乐", "酒水", 5, 1}};
    for (const auto &l : lines) {
        TCheckoutLine line;
        line.dGoodsName = l.name;
        line.tName = l.type;
        line.dGoodsPrice = line.dAgioPrice = Money::FromInt(l.price);
        line.dGoodsNum = Money::FromInt(l.quantity);
        line.dSum = line.dGoodsPrice * line.dGoodsNum;
        model.Lines.push_back(line);
    }
    const struct {
        int mode;
        const char *rows;
    } cases[] = {
        {rgOrdered, "啤酒 2 20,米饭 3 6,啤酒 1 10,可乐 1 5"},
        {rgByType, "米饭 3 6,啤酒 2 20,啤酒 1 10,可乐 1 5"},
        {rgMerged, "啤酒 3 30,米饭 3 6,可乐 1 5"},
        {rgMergedByType, "米饭 3 6,啤酒 3 30,可乐 1 5"},
        {rgTypesOnly, "主食 0 6,酒水 0 35"},
    };
    for (const auto &c : cases) {
        QStringList rows;
        for (const TReceiptItemRow &r : PreBillItemRows(model, c.mode))
            rows << (r.Name.isEmpty() ? r.TypeName : r.Name) + ' ' + PlainNumberText(r.Quantity) + ' '
                        + PlainNumberText(r.Amount);
        EXPECT_EQ(rows.join(','), c.rows) << c.mode;
    }
}

TEST_F(CheckoutForm, AccountAmountDialog)
{
    InstallKWFontSubstitutions(); // the house font as the program draws it
    TAuthorisedAmountDialog d;
    d.setWindowTitle("挂账");
    d.lb_EdMoney->setText("挂账金额");
    d.SumMoney = Money::FromInt(500);
    d.PaidMoney = Money::FromInt(100);
    d.show();
    EXPECT_EQ(d.ed_Money->text(), "400.00");
    EXPECT_EQ(d.height(), 294);
    EXPECT_EQ(d.ed_No->text(), "0000");
    Consent(d, "0002", "wrong"); // the account is tested before the password here
    Consent(d, "0004", "123");
    Consent(d, "0005", "123");
    EXPECT_EQ(db->prompts.Texts(), QStringList({"用户 [0002]李四 的帐号已被停用!", "权限不足，请联系管理员！",
                                                "该操作员的签单金额小于应付金额！"}));
    EXPECT_EQ(d.ed_Money->text(), "300.00");
    EXPECT_TRUE(d.isVisible());
    PressKey(d.ed_Money, Qt::Key_PageDown);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(MoneyText(d.Amount()), "300.00");

    // Without the operator's number the dialog is smaller and OK does nothing.
    TAuthorisedAmountDialog plain;
    plain.ShowOperator = false;
    plain.show();
    EXPECT_EQ(plain.height(), 215);
    PressKey(plain.ed_Money, Qt::Key_PageDown);
    EXPECT_TRUE(plain.isVisible());
}

// Both voucher rules on: the rate rule wins, on what is due after the fixed discount. The row
// keeps the voucher the window showed, not one of another rule or of another amount.
TEST_F(CheckoutForm, TheVoucherStoredIsTheOneTheWindowShowed)
{
    Exec("update SystemSet set sGiftUse = 1, sGiftPrice = 100, sGiftMoney = 20, sRateUse = 1, sRate = 3.33");
    QString shown;
    Checkout([&](TCheckoutForm &f) {
        InDialog<TFixedDiscountDialog>(f, Qt::Key_F5, [&](TFixedDiscountDialog &d) {
            Retype(d.ed_Money, "20");
            PressKey(d.ed_Money, Qt::Key_PageDown);
        });
        EXPECT_EQ(Totals(f), "600.00/20.00/580.00/0.00/580.00");
        QTest::mouseClick(f.ReturnCouponCheck, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, f.ReturnCouponCheck->height() / 2));
        ASSERT_TRUE(f.ReturnCouponAmountEdit->isEnabled());
        shown = f.ReturnCouponAmountEdit->text();
        Retype(f.ReturnCouponNoEdit, "V7");
        Retype(f.TenderedEdit, "580");
        PressPlus(f.TenderedEdit);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(shown, "19.31"); // 580 × 3.33%
    EXPECT_EQ(Text("select concat_ws('/', tNo, tBillMoney, tPresentMoney, tParValue) from ReckonTicket"),
              "V7/600.0000/19.3100/19.3100");
}

// A reservation's deposit carried into a bill it exceeds: the checkout shows the difference as
// change and gives it back; the hand-over counts the deposit once, as taken (whether the bill
// is open or settled since), and the change as cash out of the drawer: cash and deposits are
// the drawer. The hand-over is only looked at (Page Up), so both looks count every row on no
// hand-over yet: the sample's settlement of 42.00 in cash and A2's deposit of 100.00 besides.
TEST_F(CheckoutForm, ReservationDepositAboveTheBillIsGivenBackAndHandedOver)
{
    RegisterShiftServices();
    SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(18, 0)));
    const auto realTime = qScopeGuard([] { SetCurrentDateTimeForTests(QDateTime()); });
    Exec("insert into DestineInfo (dID, dNowDate, dAdmin, dMoney, dMoney2, dState) values "
         "('YD1', '2026-12-14 10:00', '0000', 150, 150, 3)");
    Exec("update BillInfo set bForegift = 0, bDestID = 'YD1' where bID = '" + kA2Bill + "'");
    AddReservedGoodsToBill(kA2Bill, "YD1", "A2", "", QSqlDatabase(), "0000");
    const auto handOver = [&](const char *income, const char *cash, const char *deposits) {
        bool ran = false;
        OnModal<THandOverForm>([&](THandOverForm &h) {
            ran = true;
            EXPECT_EQ(h.lb_SumMoney->text(), income);
            EXPECT_EQ(h.lb_Type1->text(), cash);
            EXPECT_EQ(h.lb_Foregift->text(), deposits);
            EXPECT_EQ(h.lb_DestMoney->text(), "0.00");
            PressKey(&h, Qt::Key_PageUp);
        });
        QTest::mouseClick(window->AdvShapeButtons[5], Qt::LeftButton);
        EXPECT_TRUE(ran);
    };
    handOver("42.00", "42.00", "250.00");
    ASSERT_TRUE(window->SelectTableTile("A2"));
    Checkout([&](TCheckoutForm &f) {
        EXPECT_EQ(Totals(f), "96.00/0.00/96.00/150.00/0.00");
        EXPECT_EQ(f.ChangeLabel->text(), "54.00");
        EXPECT_FALSE(f.TenderedEdit->isEnabled());
        PressPlus(&f);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Text("select concat_ws('/', bIncomeM, bDeposit, bCash) from " + kNewSettlements),
              "96.0000/150.0000/-54.0000");
    handOver("138.00", "-12.00", "250.00"); // 42 + 96; 42 - 54
}
