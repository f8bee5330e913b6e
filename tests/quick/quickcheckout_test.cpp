// HallQuick's checkout and hand-over worked with the pad's keys and clicks: the figures shown,
// the refusals that keep the form open, the sale written, and the receipts' bytes at a printer
// on the loopback.
#include "quick/quickcheckout.h"
#include "core/datamodule.h"
#include "core/linktexts.h"
#include "quick/quickcheckoutform.h"
#include "quick/posloginform.h"
#include "quick/quickhandover.h"
#include "quick/quickhandoverform.h"

#include "core/sqlstate.h"
#include "devices/core/escpos.h"
#include "touchcore/quicksale.h"
#include "devices/printqueue.h"
#include "tests/devices/printingstation.h"
#include "tests/support/cardreissue.h"
#include "tests/support/formkeys.h"
#include "tests/support/modal.h"

#include "controls/kwnumericedit.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchpay/cardpayform.h"
#include "touchpay/cashpadform.h"
#include "touch/touchinputbox.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSqlQuery>
#include <QTest>

namespace {

const QByteArray kCutAndDrawer = HexBytes("1B 69 1B 70 00 3C FF");

TSaleLine Line(const char *goods, const char *name, const char *price, const char *quantity)
{
    TSaleLine l;
    l.GoodsID = QString::fromLatin1(goods);
    l.GoodsName = QString::fromUtf8(name);
    l.GoodsUnit = QStringLiteral("份");
    l.Price = Money::FromString(QString::fromLatin1(price));
    l.Quantity = Money::FromString(QString::fromLatin1(quantity));
    return l;
}

// Clicks the form's touch button captioned `caption`.
template <class Form>
void Press(Form &form, const QString &caption)
{
    for (TKWTouchButton *b : form.template findChildren<TKWTouchButton *>())
        if (b->Caption() == caption) {
            Click(b);
            return;
        }
    ADD_FAILURE() << "no key " << caption.toStdString();
}

// Each key of `keys` (one character each; "←" clears) on the pad.
void PressKeys(TQuickCheckoutForm &form, const QString &keys)
{
    for (const QChar k : keys)
        Press(form, QString(k));
}

QString Shown(TQuickCheckoutForm &form)
{
    return form.ReceivableLabel->text() + "/" + form.StillToPayLabel->text() + "/" + form.ChangeLabel->text();
}

// The text lines of a receipt job: everything before the cut and drawer, split at line feeds.
QStringList Lines(QByteArray job)
{
    job.chop(kCutAndDrawer.size());
    return FromGbk(job).split(QLatin1Char('\n'));
}

// With DESK_PICTURES and DESK_SCREEN ("1024x768") set (tests/quick/quickshots.sh), the form as
// the cashier's screen of that size shows it: centred on the desktop.
void KeepScreen(QWidget &form, const char *name)
{
    const QString folder = qEnvironmentVariable("DESK_PICTURES");
    const QStringList size = qEnvironmentVariable("DESK_SCREEN").split('x');
    if (folder.isEmpty() || size.size() != 2)
        return;
    QApplication::processEvents();
    QPixmap screen(size[0].toInt(), size[1].toInt());
    screen.fill(QColor(0x30, 0x30, 0x30));
    const QPixmap window = form.grab();
    QPainter(&screen).drawPixmap((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2,
                                 window);
    screen.save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), size.join('x'))));
}

class QuickForms : public PrintingStation {
protected:
    QuickForms()
    {
        DM = &database.dm;
        gMachineNo = "01";
        gOperatorId = "0001";
        gOperator = "[0001]张三";
        gDepotId = "000";
        gDepotName = "总仓库";
        gPosPrint.PosPrint = p1.Name();
        gPosPrint.PosPrintStyle = 1;
        gPosPrint.PosWidth = 58;
        gPosPrint.PosBeginLine = gPosPrint.PosEndLine = 0;
        WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false); // straight to the printer
        Exec("insert into GoodsInfo (gID, gTypeID, gName, gUnit, gUseStock) values ('G1', 1, '汉堡', '份', 1), "
             "('G2', 1, '可乐', '杯', 0)");
    }
    ~QuickForms() override { DM = nullptr; }

    QString Text(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(none)");
    }
};

} // namespace

// Typed tenders through the pad: what the form shows after each key, the refusals that keep it
// open with nothing written, and the sale committed with its receipt and the drawer's kick.
TEST_F(QuickForms, CheckoutTypedOnThePadRefusesThenCommitsAndPrints)
{
    struct TStep {
        const char *edit;    // the edit touched first ("" keeps the one typed into)
        const char *keys;    // pad keys; "Q", "F", "H" the quick keys 20, 50, 100
        const char *shown;   // receivable/still to pay/change
        const char *refusal; // after "确认结账"; "-" when not confirmed, "" when committed
    };
    const TStep steps[] = {
        {"", "5", "12.00/7.00/0.00", "付款金额[5]小于应收金额[12]！"},
        // Bank card 13 with cash 5: the cash would give back more than it is.
        {"KWFloatEdit_Yhk", "13", "12.00/0.00/6.00", "找零金额[6.00]大于现金付款[5]！"},
        // A refusal puts the focus back on the cash: the bank card is touched again to clear it.
        {"KWFloatEdit_Yhk", "←", "12.00/7.00/0.00", "-"},
        // Two tenders beyond any amount count nothing and are refused at the confirm key.
        {"KWFloatEdit_Yhk", "900000000000000", "12.00/7.00/0.00", "-"},
        {"KWFloatEdit_Qt", "900000000000000", "12.00/7.00/0.00", "银行卡不能大于99999999！"},
        {"KWFloatEdit_Yhk", "←", "12.00/7.00/0.00", "-"},
        {"KWFloatEdit_Qt", "←", "12.00/7.00/0.00", "-"},
        // A quick key sets the amount (100 then 50 is 50, not 150), shown selected: the next
        // digit starts a new amount.
        {"KWFloatEdit_Xj", "←HF", "12.00/0.00/38.00", "-"},
        {"", "5", "12.00/7.00/0.00", "-"},
        {"KWFloatEdit_Xj", "←Q", "12.00/0.00/8.00", ""},
    };
    bool committed = false;
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        EXPECT_EQ(Shown(form), "12.00/12.00/0.00");
        for (const TStep &s : steps) {
            SCOPED_TRACE(s.keys);
            if (*s.edit)
                Click(form.findChild<TKWFloatEdit *>(QString::fromLatin1(s.edit)));
            for (const QChar k : QString::fromUtf8(s.keys))
                Press(form, k == 'Q'   ? QStringLiteral("20")
                            : k == 'F' ? QStringLiteral("50")
                            : k == 'H' ? QStringLiteral("100")
                                       : QString(k));
            EXPECT_EQ(Shown(form), QString::fromLatin1(s.shown));
            if (!*s.refusal)
                KeepScreen(form, "quick-checkout");
            if (QString::fromUtf8(s.refusal) == "-")
                continue;
            prompts.Clear();
            Press(form, "确认结账");
            if (*s.refusal) {
                EXPECT_EQ(prompts.Texts(), QStringList{QString::fromUtf8(s.refusal)});
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(Text("select count(*) from ReckonBF"), "0");
            }
        }
        if (form.isVisible()) {
            ADD_FAILURE() << "still open: " << prompts.Texts().join(' ').toStdString();
            form.reject();
        }
    });
    committed = ShowQuickCheckout({Line("G1", "汉堡", "10.35", "1"), Line("G2", "可乐", "2", "1")});
    ASSERT_TRUE(committed);
    const QString doc = Text("select bDocNo from ReckonBF");
    EXPECT_EQ(doc, "ZD01261214001");
    EXPECT_EQ(Text("select concat_ws('/', trim_scale(bConsumeM), trim_scale(bIncomeM), trim_scale(bCash), bFkfs, bZt) "
                   "from ReckonBF"),
              "12.35/12/12/现金/3");
    EXPECT_EQ(Text("select trim_scale(sNum) from StockInfo where sGoodsID = 'G1'"), "-1");
    const QByteArray job = p1.Job();
    EXPECT_TRUE(job.endsWith(kCutAndDrawer));
    const QStringList lines = Lines(job);
    EXPECT_TRUE(lines.contains("账单号:" + doc)) << lines.join('\n').toStdString();
    // 20 handed over, 8 back: the settlement keeps the 12 that stayed.
    EXPECT_TRUE(lines.contains("现金支付:20.00    找零:8.00")) << lines.join('\n').toStdString();
}

// A receipt printer that takes the connection and never reads holds neither the checkout nor
// the sale: the form closes at once on the stored sale, and the failure, when it comes, names
// the printer and says the sale is stored.
TEST_F(QuickForms, AReceiptPrinterThatNeverReadsHoldsNeitherTheCheckoutNorTheSale)
{
    TPrinterListener silent(TPrinterListener::NeverReading);
    gPosPrint.PosPrint = silent.Name();
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        Click(form.findChild<TKWFloatEdit *>(QStringLiteral("KWFloatEdit_Xj")));
        Press(form, QStringLiteral("20"));
        prompts.Clear();
        Press(form, "确认结账");
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(prompts.Texts(), QStringList());
        EXPECT_EQ(Text("select count(*) from ReckonBF"), "1");
        if (form.isVisible())
            form.reject();
    });
    ASSERT_TRUE(ShowQuickCheckout({Line("G1", "汉堡", "10.35", "1"), Line("G2", "可乐", "2", "1")}));
    AwaitPrintingAside();
    EXPECT_EQ(prompts.Texts(),
              QStringList{"打印失败:打印机 " + silent.Name()
                          + " 收完后没有在限时内结束\n销售已保存（单号 ZD01261214001），小票没有打印。"});
}

// The receipt printer answers, refusing, while the cashier is typing into a prompt opened after
// the checkout: the failure waits until the prompt is closed, never landing on the half-typed
// entry, then shows in the box that stays until the cashier closes it.
TEST_F(QuickForms, AReceiptFailureWaitsForThePromptInFrontThenStays)
{
    TPrinterListener busy(TPrinterListener::Busy); // refuses: the answer comes after the open time-out
    gPosPrint.PosPrint = busy.Name();
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        Click(form.findChild<TKWFloatEdit *>(QStringLiteral("KWFloatEdit_Xj")));
        Press(form, QStringLiteral("20"));
        prompts.Clear();
        Press(form, "确认结账");
        if (form.isVisible())
            form.reject();
    });
    ASSERT_TRUE(ShowQuickCheckout({Line("G1", "汉堡", "10.35", "1"), Line("G2", "可乐", "2", "1")}));
    bool typed = false;
    OnModal<TTouchInputBox>([&](TTouchInputBox &box) {
        typed = true;
        Click(box.bt_[1]);
        Click(box.bt_[2]);
        AwaitPrintingAside();
        QTest::qWait(500);
        EXPECT_TRUE(prompts.Texts().isEmpty()) << qPrintable(prompts.Texts().join('\n'));
        EXPECT_EQ(box.ed_Input->text(), "12");
        Click(box.bt_OK);
    });
    QString quantity;
    EXPECT_TRUE(TouchInputBox(QStringLiteral("数量"), quantity, ikDecimal));
    EXPECT_TRUE(typed);
    EXPECT_EQ(quantity, "12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.Entries().isEmpty(); }, 2000));
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::ErrorBox);
    EXPECT_EQ(prompts.Texts()[0],
              "打印失败:打印机 " + busy.Name() + " 连接不上\n销售已保存（单号 ZD01261214001），小票没有打印。");
}

// A tender of twenty digits, beyond what any amount holds, stays in its edit as typed and counts
// nothing; the confirm key names the bound it passes, and the edit keeps the figure.
TEST_F(QuickForms, ATwentyDigitTenderIsRefusedWithItsBound)
{
    const QString nines(20, QLatin1Char('9'));
    const struct {
        const char *edit, *refusal;
    } cases[] = {
        {"KWFloatEdit_Xj", "现金不能大于99999999！"},
        {"KWFloatEdit_Yhk", "银行卡不能大于99999999！"},
        {"KWFloatEdit_Qt", "其它方式不能大于99999999！"},
    };
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.edit);
            auto *edit = form.findChild<TKWFloatEdit *>(QString::fromLatin1(c.edit));
            Click(edit);
            PressKeys(form, "←" + nines);
            EXPECT_EQ(edit->text(), nines);
            EXPECT_EQ(Shown(form), "12.00/12.00/0.00");
            prompts.Clear();
            Press(form, "确认结账");
            EXPECT_EQ(prompts.Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(edit->text(), nines);
            Click(edit);
            Press(form, "←");
        }
        form.reject();
    });
    EXPECT_FALSE(ShowQuickCheckout({Line("G1", "汉堡", "12", "1")}));
    EXPECT_EQ(Text("select count(*) from ReckonBF"), "0");
}

// A card whose balance was spent at another station after it was tendered: the sale is refused
// in the refusal's own words, nothing is written, and the cash pays it.
TEST_F(QuickForms, ACardShortAtTheCommitIsToldAsARefusal)
{
    Exec("insert into Custom (cId, cName, cPassWord, cMoney) values ('C9', '王五', '', 50)");
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        OnModal<TCardPayForm>([](TCardPayForm &pay) {
            Type(pay.Edit3, "C9");
            Click(pay.bt_OK);
        });
        Click(form.StoredValueCardButton);
        EXPECT_EQ(form.StoredValueCardButton->Title(), "12");
        EXPECT_EQ(Shown(form), "12.00/0.00/0.00");
        Exec("update Custom set cMoney = 5 where cId = 'C9'");
        prompts.Clear();
        Press(form, "确认结账");
        EXPECT_EQ(prompts.Texts(), QStringList{"卡内余额不足，请选择其它付款方式！"});
        EXPECT_EQ(Text("select count(*) from ReckonBF"), "0");
        EXPECT_EQ(Text("select trim_scale(cMoney) from Custom where cId = 'C9'"), "5");
        ASSERT_TRUE(form.isVisible());
        form.reject();
    });
    EXPECT_FALSE(ShowQuickCheckout({Line("G1", "汉堡", "12", "1")}));
}

// The card tendered changes hands at another station before the sale is confirmed: its member
// takes card C19 and C9 is issued to a new member with money on it. The sale is refused, charges
// neither and writes nothing.
TEST_F(QuickForms, ACardNumberGivenToANewMemberMeanwhilePaysNothing)
{
    Exec("insert into Custom (cId, cName, cPassWord, cMoney) values ('C9', '王五', '', 50)");
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        OnModal<TCardPayForm>([](TCardPayForm &pay) {
            Type(pay.Edit3, "C9");
            Click(pay.bt_OK);
        });
        Click(form.StoredValueCardButton);
        ASSERT_EQ(form.StoredValueCardButton->Title(), "12");
        ReissueCardElsewhere("C9", "C19", "周九", Money::FromInt(50));
        prompts.Clear();
        Press(form, "确认结账");
        EXPECT_EQ(prompts.Texts(), QStringList{"会员卡号[C9]已换卡或已不是原来的会员，请重新读卡！"});
        EXPECT_TRUE(form.isVisible());
        form.reject();
    });
    EXPECT_FALSE(ShowQuickCheckout({Line("G1", "汉堡", "12", "1")}));
    EXPECT_EQ(Text("select string_agg(concat_ws('/', cId, cName, trim_scale(cMoney)), ' ' order by cId) from Custom "
                   "where cId in ('C9', 'C19')"),
              "C19/王五/50 C9/周九/50");
    EXPECT_EQ(Text("select count(*) from ReckonBF"), "0");
}

// A tender of its own dialog: the voucher typed on the amount pad shows on its key, leaves the
// rest to pay and is booked with the cash.
TEST_F(QuickForms, AVoucherFromTheAmountPadIsBookedWithTheCash)
{
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        OnModal<TCashPadForm>([](TCashPadForm &pad) {
            Click(pad.Keys.Digit[5]); // the amount proposed is selected: the key replaces it
            Click(pad.bt_OK);
        });
        Click(form.VoucherButton);
        EXPECT_EQ(form.VoucherButton->Title(), "5");
        EXPECT_EQ(Shown(form), "12.00/7.00/0.00");
        PressKeys(form, "7");
        EXPECT_EQ(Shown(form), "12.00/0.00/0.00");
        Press(form, "确认结账");
        if (form.isVisible()) {
            ADD_FAILURE() << "still open: " << prompts.Texts().join(' ').toStdString();
            form.reject();
        }
    });
    ASSERT_TRUE(ShowQuickCheckout({Line("G1", "汉堡", "12", "1")}));
    EXPECT_EQ(Text("select concat_ws('/', trim_scale(bTicket), trim_scale(bCash), trim_scale(bIncomeM)) from ReckonBF"),
              "5/7/12");
}

// The server ends the station's connection while the sale is being stored: the cashier reads
// the one sentence for it, without "保存失败，错误代码：" in front, the checkout stays open, and
// the same confirm key then stores the sale.
TEST_F(QuickForms, AServerFailureReadsAsOneSentenceAndTheSaleIsStoredOnTheRetry)
{
    QSqlDatabase killer = database.database.open(QStringLiteral("killer"));
    const QString pid = Text("select pg_backend_pid()");
    bool killed = false;
    auto hook = gQuickSaleStepHook.Set([&](TQuickSaleStep at) {
        if (at == TQuickSaleStep::Stock && !killed)
            killed = QSqlQuery(killer).exec("select pg_terminate_backend(" + pid + ", 5000)");
    });
    OnModal<TQuickCheckoutForm>([&](TQuickCheckoutForm &form) {
        PressKeys(form, "20");
        Press(form, "确认结账");
        EXPECT_TRUE(killed);
        EXPECT_EQ(prompts.Texts(),
                  QStringList{QStringLiteral("与数据库服务器%1:%2的连接中断，请确认数据库服务器正在运行后重试。")
                                  .arg(DM->GlobalSettings().host)
                                  .arg(DM->GlobalSettings().port)});
        prompts.Clear();
        ASSERT_TRUE(form.isVisible());
        Press(form, "确认结账");
        if (form.isVisible()) {
            ADD_FAILURE() << "still open: " << prompts.Texts().join(' ').toStdString();
            form.reject();
        }
    });
    EXPECT_TRUE(ShowQuickCheckout({Line("G1", "汉堡", "12", "1")}));
    hook.Reset();
    killer.close();
    EXPECT_EQ(Text("select concat_ws('/', count(*), trim_scale(sum(bCash)), trim_scale(sum(bIncomeM))) from ReckonBF"),
              "1/12/12");
}

// Esc leaves the checkout with nothing written and nothing printed.
TEST_F(QuickForms, EscLeavesWithoutASale)
{
    OnModal<TQuickCheckoutForm>([](TQuickCheckoutForm &form) {
        PressKeys(form, "50");
        PressKey(form.CashEdit, Qt::Key_Escape);
    });
    EXPECT_FALSE(ShowQuickCheckout({Line("G1", "汉堡", "10", "1")}));
    EXPECT_EQ(Text("select count(*) from ReckonBF"), "0");
    EXPECT_EQ(Text("select count(*) from StockInfo"), "0");
}

// The hand-over shows the operator's own HallQuick sales of the window and prints them.
TEST_F(QuickForms, HandOverShowsAndPrintsTheOperatorsFigures)
{
    const auto sale = [](const char *op, const char *opText, const char *cash, const char *card, const char *qty) {
        TQuickSale s;
        s.Lines = {Line("G2", "可乐", cash, qty)};
        s.Total = s.Receivable = Money::FromString(cash) * Money::FromString(qty);
        s.Tenders.Cash = s.Receivable - Money::FromString(card);
        s.Tenders.Card = Money::FromString(card);
        TQuickStation st{op, opText, "01", "000", ""};
        return CommitQuickSale(s, st, QSqlDatabase(), QDateTime(QDate(2026, 12, 14), QTime(12, 0))).Outcome.Text();
    };
    Exec("insert into Custom (cId, cName, cMoney) values ('C1', '王五', 100)");
    EXPECT_EQ(sale("0001", "[0001]张三", "30", "0", "1"), "");
    EXPECT_EQ(sale("0002", "[0002]李四", "7", "0", "1"), "");
    // A sale paid partly by card is counted, the card outside the turnover.
    Exec("update ReckonBF set bICCard = 50, bCash = 0 where bUser = '0002'");
    Exec("update ReckonBF set bUser = '0001' where bUser = '0002'");
    bool reLogin = false;
    gQuickReLogin = [&] { return reLogin = true; };
    OnModal<TQuickHandOverForm>([&](TQuickHandOverForm &form) {
        // No hand-over before: the shift shows its first sale as its start.
        EXPECT_EQ(form.StartPicker->dateTime().toString("yyyy-MM-dd HH:mm"), "2026-12-14 12:00");
        QStringList shown;
        for (const auto &[caption, value] : form.Figures())
            shown << caption + value;
        EXPECT_EQ(shown, QStringList({"当班操作员：0001", "出货仓库：总仓库", "销售单数：2", "销售数量：2",
                                      "销售总额：37.00", "实收金额：37.00", "现金合计：30.00", "储值卡合计：50.00",
                                      "其它合计：0.00", "银行卡合计：0.00", "微信合计：0.00", "支付宝合计：0.00",
                                      "代金券合计：0.00", "营业额合计：30.00"}));
        KeepScreen(form, "quick-handover");
        Press(form, "打印小票");
        Press(form, "开始交班");
    });
    EXPECT_TRUE(ShowQuickHandOver());
    EXPECT_TRUE(reLogin);
    gQuickReLogin = nullptr;
    // The shift is stored as HallQuick's, at the station, with what the sales took.
    EXPECT_EQ(Text("select concat_ws('/', bZt, bPOSID, bUser, bDate, trim_scale(bConsumeM), trim_scale(bIncomeM), "
                   "trim_scale(bCash), trim_scale(bICCard)) from HandOver"),
              "3/01/0001/2026-12-14 12:34/37/37/30/50");
    const QByteArray job = p1.Job();
    EXPECT_TRUE(job.endsWith(kCutAndDrawer));
    const QStringList lines = Lines(job);
    ASSERT_GE(lines.size(), 19) << lines.join('\n').toStdString();
    // The title's line ends with the return to the normal size, which the rule's line starts with.
    EXPECT_TRUE(lines[1].endsWith(QString(32, '-'))) << lines[1].toStdString();
    EXPECT_EQ(lines.mid(2, 3),
              QStringList({"开始时间：2026-12-14 12:00:00", "结束时间：2026-12-14 12:34:00", "当班操作员：0001"}));
    EXPECT_EQ(lines[17], "营业额合计：30.00");
    EXPECT_EQ(lines[19], "打印时间：2026-12-14 12:34:56");
}
