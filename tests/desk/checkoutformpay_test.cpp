// The company account (F3) and the split payment ("联合结账") of the checkout window, worked
// as the cashier does: the map's F6, the window's keys and buttons, keys in each dialog;
// what the settlement then holds.
#include "controls/kwcheckbox.h"
#include "core/datamodule.h"
#include "core/linktexts.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "desk/checkout/authorisedamountdialog.h"
#include "desk/checkout/checkoutcommand.h"
#include "desk/checkout/checkoutform.h"
#include "desk/checkout/checkoutmemberform.h"
#include "desk/checkout/companyaccountform.h"
#include "desk/checkout/settledbillsform.h"
#include "desk/checkout/unioncheckoutform.h"
#include "service/settle.h"
#include "service/tnpay.h"
#include "service/tnpaysim.h"
#include "core/sqlstate.h"
#include "foundation/housegrid.h"
#include "members/memberpicker.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/textutil.h"
#include "tests/desk/checkoutwindow.h"
#include "tests/support/formkeys.h"
#include "tests/support/globalsql.h"
#include "tests/support/modal.h"

#include <QGroupBox>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The bill open on table A2. The CheckoutPay tests change, settle and check this one bill, finding
// its header in BillInfo by bID and its lines in BillDetail by dBillID.
const QString kA2Bill = QStringLiteral("BI01261214001");

// `steps` on the modal window of type D that `open` brings up.
template <typename D>
void InModal(const std::function<void()> &open, const std::function<void(D &)> &steps)
{
    // The watch has to be armed before open() runs, because open() brings the dialog up modally
    // and returns only when it has closed again; the steps run in between.
    const auto opened = WhenModalOpens<D>(steps);
    open();
    // Without this check a dialog that never opened would skip its steps, and with them the
    // expectations inside, and the test would still pass.
    EXPECT_TRUE(opened->Ran) << D::staticMetaObject.className();
}

// Returns one field's displayed texts from top to bottom. The rows are read through the proxy, so
// they come in the order shown and leave out what a search has filtered away. A field the grid
// does not have gives an empty list, not a failure of its own.
QStringList Column(const THouseGrid *grid, const QString &field)
{
    QStringList values;
    // The column number found in the model is used on the proxy as it is, which holds as long as
    // the proxy rearranges or filters rows and leaves the columns alone.
    const auto &columns = grid->Model()->Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName == field)
            for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
                values << grid->Proxy()->index(r, c).data().toString();
    return values;
}

} // namespace

// Fixture for the checkout tests: it brings A2's bill to a known amount, adds a person who can
// consent to credit, and offers helpers that open the checkout, break a settlement midway and undo
// a finished one. Tests that need a deposit, a discount or other lines change the bill again after
// SetUp, before the checkout window opens.
class CheckoutPay : public CheckoutWindow {
protected:
    void SetUp() override
    {
        // The base goes first, since the SQL below needs its database and the selection at the end
        // needs its window.
        CheckoutWindow::SetUp();
        // A2 comes to 280.00 without a deposit.
        GlobalExec("update BillInfo set bForegift = 0 where bID = '" + kA2Bill + "'");
        // Temporary lines are removed so that they can't add to the amount. Setting list price and
        // discounted price alike to 140 on the two portions that remain gives 2 × 140 = 280.00,
        // with no discount hidden in it.
        GlobalExec("delete from BillDetail where dBillID = '" + kA2Bill + "' and dIsTemp = 1");
        GlobalExec("update BillDetail set dGoodsPrice = 140, dAgioPrice = 140 where dBillID = '" + kA2Bill + "'");
        // 0005 may put up to 300.00 on account.
        GlobalExec("insert into SetPowerGroup (sID, sName, sPower1, sMaxRound, sMaxArrearage) values "
                   "('005', '挂账', repeat('0', 20) || '1', 0, 300)");
        // pPowerGroupID ties this person to the group above. The company account test types this
        // number and password to approve 200.00, which lies within the group's 300.
        GlobalExec(
            "insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values ('0005', '钱七', '123', '005', 1)");
        // F6 works on the selected table, so no checkout could open without this. Being an ASSERT,
        // a failure here keeps GoogleTest from running the test body at all.
        ASSERT_TRUE(window->SelectTableTile("A2"));
    }

    // F6 on the map with `steps` on the checkout window.
    void Checkout(const std::function<void(TCheckoutForm &)> &steps)
    {
        // Returns after the checkout window has closed. References to the form are good only
        // inside `steps`; what is needed later, such as the document number, has to be copied out
        // there, and the database is checked after the call.
        InModal<TCheckoutForm>([this] { PressKey(window.get(), Qt::Key_F6); }, steps);
    }

    // WeChat online through the payment simulator; the server ends the station's connection
    // once inside the next settlement, after the payment was taken (`killed` tells it did).
    void KillTheSettlementAfterWeChatIsPaid()
    {
        // The settings are written before the checkout opens, so that WeChat is already set up as
        // an online payment when the window offers it.
        TIniFile ini(SysSetupIniPath());
        ini.WriteBool("TnPay", "Wx", true);
        ini.WriteBool("TnPay", "Wxzf", false);
        for (const char *key : {"Wx_APP_ID", "Wx_MCH_ID", "Wx_KEYID"})
            ini.WriteString("TnPay", key, ScramblePayText("wx-test-1"));
        // Ownership of the simulator passes to SetTnPay. The payments it takes can be counted
        // through TnPaySimPayments.
        SetTnPay(std::make_unique<TSimTnPay>());
        // The termination is sent over a connection of its own, so the command does not run on the
        // connection it ends and its result can still be read.
        killer = db->database.open(QStringLiteral("killer"));
        // The process ID has to be read now, over the station's connection and while that is still
        // alive. After a reconnect the station has another backend, which this ID no longer
        // matches.
        const QString pid = GlobalText("select pg_backend_pid()");
        // The hook acts at the Reservations step and stops acting once `killed` is set, so the
        // retry passes the same step undisturbed. The 5000 lets PostgreSQL wait up to five seconds
        // for the backend to end, so that the settlement's next statement meets a closed
        // connection. `killed` records that the command ran.
        killAt = gSettleStepHook.Set([this, pid](TSettleStep at) {
            if (at == TSettleStep::Reservations && !killed)
                killed = QSqlQuery(killer).exec("select pg_terminate_backend(" + pid + ", 5000)");
        });
    }
    void TearDown() override
    {
        // The order matters: the hook captures `this` and uses `killer`, so it goes first. The
        // connection handle is let go next, because Qt expects no handle to be left on a
        // connection when it is removed, and only then does the base take down its part.
        killAt.Reset();
        killer = QSqlDatabase();
        CheckoutWindow::TearDown();
    }

    // Settlement `docNo` undone through "账单查询" as the cashier does: the number typed, Enter,
    // "反结账"; true when the undo said it succeeded.
    bool UndoThroughTheQuery(const QString &docNo)
    {
        // This window is shown without a modal loop, so the keys and the click can be sent
        // directly and no watch is needed.
        TSettledBillsForm form;
        form.show();
        Type(form.BillNoEdit, docNo);
        PressKey(form.BillNoEdit, Qt::Key_Return);
        // Cleared after the search and before the click, so the prompts counted below come from
        // the undo alone.
        db->prompts.Clear();
        Click(form.UndoButton);
        const QStringList texts = db->prompts.Texts();
        // Success means exactly two prompts in this order: the question naming this settlement,
        // then the success notice. A refusal, a further message or another number gives false.
        return texts.size() == 2 && texts[0].startsWith("确认要对结账单[" + docNo + "]") && texts[1] == "反结账成功！";
    }

    // The second connection, opened only by KillTheSettlementAfterWeChatIsPaid; in the other tests
    // it stays an invalid handle.
    QSqlDatabase killer;
    // Serves twice: it limits the hook to one termination, and it shows the test that the
    // settlement really got as far as the hook.
    bool killed = false;
    // Declared after `killer` and `killed`, which its hook uses, so it is also destroyed before
    // them.
    TStepHookGuard<TSettleStep> killAt;
};

// 华联 may owe 5000 and owes 4800: at most 200 goes on its account, the rest is paid in cash;
// the settlement writes the account row and the bill's payment.
TEST_F(CheckoutPay, CompanyAccountTakesWhatTheCreditLeaves)
{
    // Four cases for the list: K1 has room left, K2 has no limit (0), K3 is stopped (cState 1) and
    // K4 has used its limit up.
    GlobalExec("insert into CompanyInfo (cID, cName, cDeputy, cTallyCode, cState, cTallyMone) values "
               "('K1', '华联公司', '张总', '110101', 0, 5000), ('K2', '远东公司', '李总', '', 0, 0), "
               "('K3', '停业公司', '', '', 1, 0), ('K4', '满额公司', '', '', 0, 1000)");
    // Only rows with oIsBack 0 count as owed. K1 therefore owes 4800 and has 200 left; if OLD2's
    // 900 counted as well it would owe 5700 and be refused outright.
    GlobalExec("insert into ReckonArrear (oDocNo, oClientID, oMoney, oIsBack) values "
               "('OLD1', 'K1', 4800, 0), ('OLD2', 'K1', 900, 1), ('OLD3', 'K4', 1000, 0)");
    QString docNo;
    // Kept outside the list's steps because the amount dialog opens only after those steps have
    // ended. InModal would not do here: it tests Ran right after the key press, when the dialog is
    // not up yet.
    std::shared_ptr<TModalWatch> amountOpened;
    Checkout([&](TCheckoutForm &f) {
        // Copied while the window is open; the database checks at the end look the settlement up
        // by it.
        docNo = f.Model.DocNo;
        // Esc leaves the checkout as it was.
        InModal<TCompanyAccountForm>([&] { PressKey(f.TenderedEdit, Qt::Key_F3); }, [](TCompanyAccountForm &) {});
        // Closing the list without a choice must leave the whole 280.00 due.
        EXPECT_EQ(f.lb_DueMoney->text(), "280.00");

        InModal<TCompanyAccountForm>(
            [&] { PressKey(f.TenderedEdit, Qt::Key_F3); },
            [&](TCompanyAccountForm &list) {
                EXPECT_EQ(list.windowTitle(), "往来单位选择");
                EXPECT_EQ(Column(list.grd_Company, "cID"), (QStringList{"K1", "K2", "K4"})); // not the stopped one
                EXPECT_EQ(Column(list.grd_Company, "cState"), (QStringList{"可用", "可用", "可用"}));
                // A full account is refused at once.
                Type(list.edtFind, "满额");
                // K4 owes 1000 of its 1000, so nothing is left. The refusal comes on confirming
                // the choice, before an amount is asked for, and the list stays open for another
                // company.
                EXPECT_EQ(list.lb_CanArrear->text(), "0.00");
                PressKey(list.edtFind, Qt::Key_PageDown);
                EXPECT_EQ(db->prompts.Texts(),
                          QStringList{"该客户的最大挂账金额为 [1000.00]<br>当前已挂账 [1000.00]<br>不能再进行挂账!"});
                EXPECT_TRUE(list.isVisible());
                Type(list.edtFind, "110101"); // by the tally identity
                EXPECT_EQ(Column(list.grd_Company, "cName"), QStringList{"华联公司"});
                // Limit, owed and left for K1: 5000 − 4800 = 200.
                EXPECT_EQ(list.lb_MaxArrear->text() + '/' + list.lb_SumArrear->text() + '/' + list.lb_CanArrear->text(),
                          "5000.00/4800.00/200.00");
                KeepPicture(list, "checkout-company-list.png");
                // Drops the refusal for K4, so the next check sees only what the amount dialog
                // says.
                db->prompts.Clear();
                // Armed before Enter is pressed on the list, for the same reason as in InModal.
                amountOpened = WhenModalOpens<TAuthorisedAmountDialog>([&](TAuthorisedAmountDialog &amount) {
                    EXPECT_EQ(amount.windowTitle(), "挂账");
                    EXPECT_EQ(amount.lb_EdMoney->text(), "挂账金额");
                    EXPECT_EQ(amount.lb_SumMoney->text(), "280.00");
                    // The dialog proposes the whole amount due, 280.00, although only 200.00 of
                    // credit is left; the limit is applied on confirming.
                    EXPECT_EQ(amount.ed_Money->text(), "280.00");
                    // Above what the company has left: refused before any consent.
                    PressKey(amount.ed_Money, Qt::Key_PageDown);
                    EXPECT_EQ(
                        db->prompts.Texts(),
                        QStringList{"该客户的最大挂账金额为 [5000.00]<br>当前已挂账 [4800.00]<br>不能再进行挂账!"});
                    // The refusal also puts the highest possible amount into the field, so the
                    // next PageDown goes through once the consent has been typed.
                    EXPECT_EQ(amount.ed_Money->text(), "200.00");
                    Type(amount.ed_No, "0005");
                    Type(amount.ed_Pass, "123");
                    PressKey(amount.ed_Pass, Qt::Key_PageDown);
                    EXPECT_EQ(amount.result(), QDialog::Accepted);
                });
                PressKey(list.edtFind, Qt::Key_Return); // the amount dialog follows the list
                EXPECT_FALSE(list.isVisible());
            });
        // The pointer stays null if the list's steps never got as far as arming the watch, and the
        // next line would then dereference null.
        ASSERT_TRUE(amountOpened);
        EXPECT_TRUE(amountOpened->Ran);
        EXPECT_EQ(f.OnAccountLabel->text(), "200.00");
        EXPECT_TRUE(f.OnAccountLabel->isVisible());
        // 280.00 − 200.00 on account leaves 80.00 to collect, and exactly that is tendered below,
        // so no change arises.
        EXPECT_EQ(f.lb_DueMoney->text(), "80.00");
        Type(f.TenderedEdit, "80");
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, "+");
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    // The bill's 280 splits into 200 on account and 80 of income, all of it cash; bIncomeM does
    // not include what goes on account.
    EXPECT_EQ(
        GlobalText("select concat_ws('/', bComID, bConsumeM, bArrear, bIncomeM, bCash) from ReckonBF where bDocNo = '"
                   + docNo + "'"),
        "K1/280.0000/200.0000/80.0000/80.0000");
    // string_agg joins every row written for this settlement, so a second account row would show
    // up in the text. oIsBack 0 makes the 200 count as owed from now on.
    EXPECT_EQ(
        GlobalText("select string_agg(concat_ws('/', oClientID, oClientName, oMoney, oIsBack), ',') from ReckonArrear "
                   "where oDocNo = '"
                   + docNo + "'"),
        "K1/华联公司/200.0000/0");
}

// Without a limit the amount stops at the bill (never more than what is due); leaving the
// amount dialog leaves the checkout as it was.
TEST_F(CheckoutPay, CompanyWithoutLimitTakesAtMostTheBill)
{
    GlobalExec("insert into CompanyInfo (cID, cName, cState, cTallyMone) values ('K2', '远东公司', 0, 0)");
    std::shared_ptr<TModalWatch> amountOpened;
    Checkout([&](TCheckoutForm &f) {
        InModal<TCompanyAccountForm>(
            [&] { PressKey(f.TenderedEdit, Qt::Key_F3); },
            [&](TCompanyAccountForm &list) {
                // Without a limit both labels read 0.00, yet the company can be chosen. K4 in the
                // test above shows the same 0.00 left and is refused, so the label alone does not
                // decide.
                EXPECT_EQ(list.lb_MaxArrear->text() + '/' + list.lb_CanArrear->text(), "0.00/0.00");
                amountOpened = WhenModalOpens<TAuthorisedAmountDialog>([&](TAuthorisedAmountDialog &amount) {
                    // Far above the bill: the amount is cut back to 280.00 without a prompt,
                    // unlike an amount above a company's credit, which is refused with a message.
                    Type(amount.ed_Money, "200000");
                    PressKey(amount.ed_Money, Qt::Key_PageDown);
                    EXPECT_EQ(amount.ed_Money->text(), "280.00");
                    EXPECT_TRUE(db->prompts.Texts().isEmpty());
                });
                PressKey(list.edtFind, Qt::Key_PageDown);
            });
        ASSERT_TRUE(amountOpened);
        EXPECT_TRUE(amountOpened->Ran);
        // The amount dialog had the corrected 280.00 in it but was left without being accepted, so
        // nothing may have reached the checkout.
        EXPECT_EQ(f.lb_DueMoney->text(), "280.00");
        EXPECT_FALSE(f.OnAccountLabel->isVisible());
    });
    EXPECT_EQ(GlobalText("select count(*) from " + kNewSettlements), "0");
}

// Tests the credit rules on plain TCompanyCredit values, with neither window nor database. The
// first table covers what is left, the room, and the refusals on choosing a company and on
// settling an amount; the second covers the highest amount the dialog accepts.
TEST(CompanyAccount, ChoiceAndAmount)
{
    const auto M = [](int yuan) { return Money::FromInt(yuan); };
    // `left` is limit minus used but never below zero, while `room` may go negative: 1000 − 1200
    // gives 0.00 and -200.00. Without a limit `left` is 0.00 and `room` 100000.00. With 200 left,
    // 201 passes the choice and fails only at the settlement. A stopped company is refused despite
    // its room of 5000. "limit" stands for the full message built below.
    const struct {
        int state, limit, used, amount;
        const char *left, *room, *choice, *settled;
    } cases[] = {
        {0, 5000, 4800, 200, "200.00", "200.00", "", ""},
        {0, 5000, 4800, 201, "200.00", "200.00", "", "limit"},
        {0, 5000, 5000, 1, "0.00", "0.00", "limit", "limit"},
        {0, 1000, 1200, 1, "0.00", "-200.00", "limit", "limit"},
        {0, 0, 9000, 50000, "0.00", "100000.00", "", ""}, // no limit
        {1, 5000, 0, 1, "5000.00", "5000.00", "[甲] 的帐号已被停用!", "[甲] 的帐号已被停用!"},
    };
    for (const auto &c : cases) {
        TCompanyCredit company;
        company.Name = "甲";
        company.State = c.state;
        company.Limit = M(c.limit);
        company.Used = M(c.used);
        const QString limitText = "该客户的最大挂账金额为 [" + MoneyText(company.Limit) + "]<br>当前已挂账 ["
                                  + MoneyText(company.Used) + "]<br>不能再进行挂账!";
        // Turns the marker "limit" into the message with this row's own figures; other texts, the
        // empty one for no refusal included, are compared as they stand.
        const auto expected = [&](const char *text) { return QString(text) == "limit" ? limitText : QString(text); };
        SCOPED_TRACE(QString("%1/%2/%3").arg(c.limit).arg(c.used).arg(c.amount).toStdString());
        EXPECT_EQ(MoneyText(CompanyLeft(company)), c.left);
        EXPECT_EQ(MoneyText(CompanyRoom(company)), c.room);
        EXPECT_EQ(CompanyChoiceRefusal(company), expected(c.choice));
        // The amount as the settlement tests it again under the company's lock.
        EXPECT_EQ(CompanyCreditRefusal(company, M(c.amount), DeskCreditTexts()), expected(c.settled));
    }
    // The amount dialog's bound on a bill of 280: the credit left, or the bill.
    const struct {
        int limit, used;
        const char *max;
        bool refusal;
    } bounds[] = {{5000, 4800, "200.00", true}, {5000, 4000, "280.00", false}, {0, 9000, "280.00", false}};
    // 5000 − 4800 leaves 200, less than the bill, so the bound is 200.00 and comes with the
    // refusal text. 5000 − 4000 leaves 1000, so the bill of 280 is the bound and the text is
    // empty. The same goes for no limit, whatever is owed.
    for (const auto &b : bounds) {
        TCompanyCredit company;
        company.Limit = M(b.limit);
        company.Used = M(b.used);
        const TAccountBound bound = AccountBound(company, M(280));
        EXPECT_EQ(MoneyText(bound.Max), b.max) << b.used;
        EXPECT_EQ(bound.Refusal, b.refusal ? CompanyLimitRefusal(company) : QString()) << b.used;
    }
}

// 100 cash and 200 by card on 280: 20.00 change; 300 by card alone is refused and the dialog
// stays open. By bank card, and by the member's stored-value card (the member as the member
// dialog leaves it on the checkout), which the settlement takes off the card.
TEST_F(CheckoutPay, SplitPaymentSettlesWithChange)
{
    // 250 on the card covers the 200 paid from it, but neither the whole bill nor the 300 tried
    // first.
    GlobalExec("insert into Custom (cId, cName, cMoney) values ('C1', '王芳', 250)");
    const struct {
        int key, tender;
        const char *member, *tenders, *card;
    } cases[] = {
        {Qt::Key_F3, utBank, "", "联合结账/280.0000/80.0000/200.0000/0.0000/", "250.0000"},
        {Qt::Key_F2, utCard, "C1", "联合结账/280.0000/80.0000/0.0000/200.0000/C1", "50.0000"},
    };
    // The bank case has to come first: it expects the member's 250 untouched, and the second case
    // then takes 200 of it and leaves 50.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        ASSERT_TRUE(window->SelectTableTile("A2"));
        QString docNo;
        Checkout([&](TCheckoutForm &f) {
            docNo = f.Model.DocNo;
            if (*c.member) {
                // The member is put straight into the model in place of a run through the member
                // dialog. Key is derived from CardNo, so CardNo has to be set before it.
                f.Model.Member.CardNo = c.member;
                f.Model.Member.Key = MemberKeyOf(f.Model.Member.CardNo);
                f.Model.Member.Name = "王芳";
                f.Model.Member.Balance = Money::FromInt(250);
            }
            InModal<TUnionCheckoutForm>([&] { Click(f.UnionSettleButton); },
                                        [&](TUnionCheckoutForm &d) {
                                            EXPECT_EQ(d.windowTitle(), "联合结账");
                                            EXPECT_EQ(d.lb_Due->text(), "280.00");
                                            EXPECT_EQ(d.lb_StillToPay->text(), "280.00");
                                            EXPECT_EQ(d.lb_CardMoney->text(), *c.member ? "250.00" : "0.00");
                                            // An amount field is enabled only while its tender is
                                            // ticked, so nothing can be typed at this point.
                                            for (TKWFloatEdit *edit : d.edtPay)
                                                EXPECT_FALSE(edit->isEnabled());
                                            TKWFloatEdit *card = d.edtPay[c.tender];
                                            // One key does three things: it ticks the tender,
                                            // moves the focus to its amount and fills in what is
                                            // still to pay, here the whole 280.00.
                                            PressKey(&d, c.key);
                                            EXPECT_TRUE(d.chkPay[c.tender]->Checked());
                                            EXPECT_EQ(d.focusWidget(), card);
                                            EXPECT_EQ(card->text(), "280.00");
                                            Type(card, "300");
                                            PressKey(card, Qt::Key_PageDown);
                                            // Only cash may exceed what is due, since only cash
                                            // gives change. In the member's case 300 is also more
                                            // than the card's 250, but the single prompt is about
                                            // the amount due.
                                            EXPECT_EQ(db->prompts.Texts(), QStringList{"支付金额不能大于应收金额！"});
                                            db->prompts.Clear();
                                            EXPECT_TRUE(d.isVisible());
                                            Type(card, "200");
                                            EXPECT_EQ(d.lb_StillToPay->text(), "80.00");
                                            EXPECT_TRUE(d.lb_Hint->isVisible());
                                            EXPECT_EQ(d.lb_Hint->text(), "还应支付：80.00");
                                            // F1 twice: ticked with what is left, then off again.
                                            PressKey(&d, Qt::Key_F1);
                                            // Cash is offered the rest, 280 − 200 = 80. Unticking
                                            // takes it out of the sum again, so 80.00 is still to
                                            // pay and not 0.00.
                                            EXPECT_EQ(d.edtPay[utCash]->text(), "80.00");
                                            PressKey(&d, Qt::Key_F1);
                                            EXPECT_FALSE(d.edtPay[utCash]->isEnabled());
                                            EXPECT_EQ(d.lb_StillToPay->text(), "80.00");
                                            PressKey(&d, Qt::Key_F1);
                                            Type(d.edtPay[utCash], "100");
                                            EXPECT_EQ(d.lb_StillToPay->text(), "0.00");
                                            // 200 by card and 100 in cash make 300 against 280,
                                            // hence 20.00 change and nothing left to pay.
                                            EXPECT_EQ(d.lb_Change->text(), "20.00");
                                            if (!*c.member)
                                                KeepPicture(d, "checkout-split.png");
                                            PressKey(d.edtPay[utCash], Qt::Key_PageDown);
                                            EXPECT_EQ(d.result(), QDialog::Accepted);
                                        });
            EXPECT_EQ(f.result(), QDialog::Accepted) << db->prompts.Texts().join('|').toStdString();
        });
        // Cash is recorded less the change, 100 − 20 = 80, so cash and card add up to the income
        // of 280. concat_ws leaves out NULLs but keeps empty strings, so the trailing slash in the
        // bank case needs bMebID to be empty and not NULL.
        EXPECT_EQ(GlobalText("select concat_ws('/', bFkfs, bIncomeM, bCash, bBankCard, bICCard, bMebID) from ReckonBF "
                             "where bDocNo = '"
                             + docNo + "'"),
                  c.tenders);
        // A sum over no rows is NULL, which coalesce turns into a plain 0; that is why the bank
        // case expects "0" without decimals.
        EXPECT_EQ(GlobalText("select coalesce(sum(iAMT), 0) from ReckonIC where iDocNo = '" + docNo + "'"),
                  *c.member ? "200.0000" : "0");
        EXPECT_EQ(GlobalText("select cMoney from Custom where cId = 'C1'"), c.card);
        // The table open again for the next case.
        GlobalExec("update BillInfo set bInRoom = 1, bDocNo = '' where bID = '" + kA2Bill + "'");
        // The settlement has taken the bill's lines out of BillDetail, so one line of 2 × 140
        // brings it back to 280.00. Had the old lines remained, the next round would find 560.00.
        GlobalExec(
            "insert into BillDetail (dBillID, dGoodsID, dGoodsName, dGoodsPrice, dAgioPrice, dRateAgio, dGoodsNum) "
            "values ('"
            + kA2Bill + "', 'G001', '宫保鸡丁', 140, 140, 1, 2)");
        GlobalExec("update TableInfo set tState = 1 where tID = 'A2'");
        // The SQL above bypasses the window, so it has to be told that A2 changed before the tile
        // is selected again. The list takes quoted table IDs, each followed by a comma.
        NotifyTablesChanged("'A2',");
    }
}

// The amount to collect leaves out the deposit; Esc settles nothing.
TEST_F(CheckoutPay, SplitCollectsWhatTheDepositLeavesAndEscChangesNothing)
{
    // Put back on the bill after SetUp set the deposit to 0, and before the checkout opens.
    GlobalExec("update BillInfo set bForegift = 100 where bID = '" + kA2Bill + "'");
    Checkout([&](TCheckoutForm &f) {
        InModal<TUnionCheckoutForm>([&] { Click(f.UnionSettleButton); },
                                    [&](TUnionCheckoutForm &d) {
                                        EXPECT_EQ(d.lb_Due->text(), "280.00");
                                        // The bill's total stays at 280.00 while the amount to
                                        // collect drops to 280 − 100 = 180.00, and that is also
                                        // what a newly ticked tender is filled with.
                                        EXPECT_EQ(d.lb_StillToPay->text(), "180.00");
                                        PressKey(&d, Qt::Key_F7);
                                        EXPECT_EQ(d.edtPay[utOther]->text(), "180.00");
                                        PressKey(d.edtPay[utOther], Qt::Key_Escape);
                                        EXPECT_EQ(d.result(), QDialog::Rejected);
                                    });
        // Rejecting the split returns to the checkout window, which is still open.
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(GlobalText("select count(*) from " + kNewSettlements), "0");
}

// Deposits beyond the bill: the split payment gives the rest back as change, as the plain
// checkout does, cash ticked or not; the settlement keeps the deposits less the change.
TEST_F(CheckoutPay, SplitGivesBackADepositBeyondTheBill)
{
    GlobalExec("update BillInfo set bForegift = 300 where bID = '" + kA2Bill + "'");
    QString docNo;
    Checkout([&](TCheckoutForm &f) {
        docNo = f.Model.DocNo;
        InModal<TUnionCheckoutForm>([&] { Click(f.UnionSettleButton); },
                                    [&](TUnionCheckoutForm &d) {
                                        EXPECT_EQ(d.lb_Due->text(), "280.00");
                                        // The surplus is never shown as a negative amount to pay:
                                        // 280 − 300 gives 0.00 still to pay and 20.00 change.
                                        EXPECT_EQ(d.lb_StillToPay->text(), "0.00");
                                        EXPECT_EQ(d.lb_Change->text(), "20.00");
                                        PressKey(&d, Qt::Key_F1);
                                        EXPECT_TRUE(d.chkPay[utCash]->Checked());
                                        // Nothing is left to collect, so ticking cash fills in
                                        // 0.00, the change stays at 20.00, and the split can be
                                        // confirmed with that zero.
                                        EXPECT_EQ(d.edtPay[utCash]->text(), "0.00");
                                        EXPECT_EQ(d.lb_Change->text(), "20.00");
                                        PressKey(d.edtPay[utCash], Qt::Key_PageDown);
                                        EXPECT_EQ(db->prompts.Texts(), QStringList());
                                        EXPECT_EQ(d.result(), QDialog::Accepted);
                                    });
        EXPECT_EQ(f.result(), QDialog::Accepted) << db->prompts.Texts().join('|').toStdString();
    });
    // The change is booked as negative cash: 300 of deposit − 20 of cash = 280 of income.
    EXPECT_EQ(GlobalText("select concat_ws('/', bFkfs, bIncomeM, bDeposit, bCash) from ReckonBF where bDocNo = '"
                         + docNo + "'"),
              "联合结账/280.0000/300.0000/-20.0000");
}

// A bill at a timed promotion's price, settled, undone through "账单查询" and checked out
// again with nothing changed: the checkout shows and settles what it came to the first time.
TEST_F(CheckoutPay, UndoneAndSettledAgainAtThePromotionsPrice)
{
    // The promotion is written into the lines by hand: 140 × 0.9 = 126, and two portions make
    // 252.00.
    GlobalExec("update BillDetail set dRateAgio = 0.9, dAgioPrice = 126, dIsSaleAgio = 1, dSaleAgioBillID = 'P1' "
               "where dBillID = '"
               + kA2Bill + "'");
    // Used for both settlements, so the second has to meet the very same figures as the first. It
    // returns the document number, which the undo needs.
    const auto settle = [&] {
        QString docNo;
        Checkout([&](TCheckoutForm &f) {
            docNo = f.Model.DocNo;
            EXPECT_EQ(f.lb_DueMoney->text(), "252.00");
            Type(f.TenderedEdit, "252");
            PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
            EXPECT_EQ(f.result(), QDialog::Accepted) << db->prompts.Texts().join('|').toStdString();
        });
        EXPECT_EQ(GlobalText("select bIncomeM from ReckonBF where bDocNo = '" + docNo + "'"), "252.0000");
        return docNo;
    };
    const QString first = settle();
    // An ASSERT, because without the undo there is no open bill left to check out a second time.
    ASSERT_TRUE(UndoThroughTheQuery(first));
    // Reopened at the promotion's price, not the list price (280.00).
    EXPECT_EQ(
        GlobalText("select string_agg(concat_ws('/', trim_scale(dRateAgio), trim_scale(dAgioPrice), dIsSaleAgio), ' ') "
                   "from BillDetail where dBillID = '"
                   + kA2Bill + "'"),
        "0.9/126/1");
    // The undo ran in a window of its own, so the map is told to reread A2 before it is selected.
    NotifyTablesChanged("'A2',");
    ASSERT_TRUE(window->SelectTableTile("A2"));
    // Expects 252.00 again. Going back to the list price would show 280.00, and applying the
    // discount twice 2 × 113.40 = 226.80.
    settle();
}

// A member's bill (金卡: 热菜 at 0.9) settled from the card, undone through "账单查询", then checked
// out as a plain guest's: the lines are back at their list prices, 38 + 2 × 10 + 2 = 60.00, not
// the member's 34.20 + 22 = 56.20.
TEST_F(CheckoutPay, UndoneMembersBillSettlesAgainWithoutTheMembersPrices)
{
    GlobalExec("update BillDetail set dGoodsPrice = 38, dAgioPrice = 38, dGoodsNum = 1 where dBillID = '" + kA2Bill
               + "'");
    // Adds the two other dishes, copying time, waiter and user from the line already there. The
    // select pairs each existing line with each new dish, so it relies on the bill having just one
    // line. Sorting by n fixes the order in which the grid checks below expect them.
    GlobalExec(
        "insert into BillDetail (dBillID, dIsTemp, dBeginTime, dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, "
        "dRateAgio, dAgioPrice, dGoodsNum, dWaiter, dUser) select dBillID, 0, dBeginTime, g.id, g.name, g.unit, g.price, "
        "1, g.price, g.qty, dWaiter, dUser from BillDetail, (values ('G002', '啤酒', '瓶', 10, 2, 1), "
        "('G003', '米饭', '碗', 2, 1, 2)) as g(id, name, unit, price, qty, n) where dBillID = '"
        + kA2Bill
        + "' "
          "order by g.n");
    // The discount is found in steps: the member's cLevel '01' leads to this level, and its sagio
    // 'S1' to the rate of 0.9 for goods type 2 in SetAgioDetail.
    GlobalExec("insert into ClientLevel (id, slevel, sagio) values ('01', '金卡', 'S1')");
    GlobalExec("insert into SetAgioDetail (did, dtypeid, dagio, exclude) values ('S1', 2, 0.9, '')");
    GlobalExec("insert into Custom (cId, cName, cLevel, cPassWord, cMoney, cDateBegin, cCardStat, cUpToDate) values "
               "('C1', '王五', '01', '', 1000, '2026-01-01', 0, '')");
    QString docNo;
    Checkout([&](TCheckoutForm &f) {
        docNo = f.Model.DocNo;
        // In the checkout window F2 opens the member dialog; in the split payment the same key
        // ticks the stored-value card.
        InModal<TCheckoutMemberForm>([&] { PressKey(&f, Qt::Key_F2); },
                                     [&](TCheckoutMemberForm &d) {
                                         d.ed_VIPNo->setFocus();
                                         Type(d.ed_VIPNo, "C1");
                                         PressKey(d.ed_VIPNo, Qt::Key_Return);
                                         // Enter looks the member up and may move the focus, so
                                         // PageDown goes to whichever widget has it now, or to the
                                         // dialog itself if none has.
                                         PressKey(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_PageDown);
                                     });
        EXPECT_EQ(f.lb_MebName->text(), "王五");
        // Only the hot dish gets the member's rate: 38 × 0.9 = 34.20, while beer stays at 2 × 10
        // and rice at 2.
        EXPECT_EQ(Column(f.gtv_ListBill, "dSum"), QStringList({"34.20", "20.00", "2.00"}));
        EXPECT_EQ(f.lb_DueMoney->text(), "56.20");
        // Choosing the member has also switched the payment to the stored-value card, so the
        // settlement below needs no amount typed.
        EXPECT_EQ(f.PaymentTypeCombo->currentText(), "储值卡");
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        EXPECT_EQ(f.result(), QDialog::Accepted) << db->prompts.Texts().join('|').toStdString();
    });
    EXPECT_EQ(
        GlobalText("select concat_ws('/', bMebID, bIncomeM, bICCard) from ReckonBF where bDocNo = '" + docNo + "'"),
        "C1/56.2000/56.2000");
    ASSERT_TRUE(UndoThroughTheQuery(docNo));
    // The undo gives the 56.20 back to the card and also resets the sum spent and the visit count
    // that the settlement had raised.
    EXPECT_EQ(GlobalText("select concat_ws('/', cMoney, cSum, cCount) from Custom where cId = 'C1'"),
              "1000.0000/0.0000/0");
    NotifyTablesChanged("'A2',");
    ASSERT_TRUE(window->SelectTableTile("A2"));
    Checkout([&](TCheckoutForm &f) {
        docNo = f.Model.DocNo;
        EXPECT_EQ(f.lb_MebName->text(), "普通宾客");
        // The rate has to be back at 1 as well as the price; a leftover 0.9 would mean the lines
        // still carry the member's discount.
        EXPECT_EQ(Column(f.gtv_ListBill, "dRateAgio"), QStringList({"1", "1", "1"}));
        EXPECT_EQ(Column(f.gtv_ListBill, "dSum"), QStringList({"38.00", "20.00", "2.00"}));
        EXPECT_EQ(f.lb_DueMoney->text(), "60.00");
        Type(f.TenderedEdit, "60");
        PressKey(f.TenderedEdit, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        EXPECT_EQ(f.result(), QDialog::Accepted) << db->prompts.Texts().join('|').toStdString();
    });
    // The leading slash is the empty member number: this settlement no longer belongs to C1, and
    // the whole 60 is cash.
    EXPECT_EQ(GlobalText("select concat_ws('/', bMebID, bIncomeM, bCash) from ReckonBF where bDocNo = '" + docNo + "'"),
              "/60.0000/60.0000");
}

// Alipay online: entering its amount draws an order number and opens the code panel; no code,
// no settlement; a code the payment library refuses settles nothing and the checkout stays.
TEST_F(CheckoutPay, SplitWithAlipayOnline)
{
    // Alipay is switched on before the checkout opens. No simulator is put in by this test, so the
    // payment attempt below fails.
    TIniFile ini(SysSetupIniPath());
    ini.WriteBool("TnPay", "Zfb", true);
    ini.WriteBool("TnPay", "Zfbzf", false);
    Checkout([&](TCheckoutForm &f) {
        InModal<TUnionCheckoutForm>(
            [&] { Click(f.UnionSettleButton); },
            [&](TUnionCheckoutForm &d) {
                // The function key is a toggle: the first press ticks the voucher and shows its
                // panel, the second unticks it and hides the panel.
                PressKey(&d, Qt::Key_F4); // the voucher opens its number panel
                EXPECT_TRUE(d.pnl_Djq->isVisible());
                PressKey(&d, Qt::Key_F4);
                EXPECT_FALSE(d.pnl_Djq->isVisible());
                PressKey(&d, Qt::Key_F5);
                EXPECT_TRUE(d.pnl_Zfb->isVisible());
                EXPECT_TRUE(d.Label_Zfb_Fkid->text().startsWith("ZFK" + CurrentDateTime().toString("yyyyMMdd")));
                PressKey(&d, Qt::Key_F4);
                KeepPicture(d, "checkout-split-online.png");
                // The voucher was ticked again just for the picture. It is taken off here so that
                // Alipay, filled with the whole 280.00 when it was ticked, is the one tender
                // confirmed.
                PressKey(&d, Qt::Key_F4);
                PressKey(d.edtPay[utZfb], Qt::Key_PageDown);
                // Confirming the split without a code and pressing Enter in the empty code field
                // are checked separately, each with a message of its own.
                EXPECT_EQ(db->prompts.Texts(), QStringList{"支付宝扫码不能为空，请输入！"});
                db->prompts.Clear();
                d.AlipayCodeEdit->setFocus();
                PressKey(d.AlipayCodeEdit, Qt::Key_Return);
                EXPECT_EQ(db->prompts.Texts(), QStringList{"请输入支付条码！"});
                Type(d.AlipayCodeEdit, "280000000000000000");
                PressKey(d.AlipayCodeEdit, Qt::Key_Return);
                // Enter on a code that is filled in accepts it and closes the panel; the payment
                // itself is tried only after the split is confirmed.
                EXPECT_FALSE(d.pnl_Zfb->isVisible());
                db->prompts.Clear();
                PressKey(d.AlipayCodeEdit, Qt::Key_PageDown);
            });
        // Read after the split dialog has closed, because the payment is attempted then. The
        // failed payment is reported first, then the settlement that failed because of it.
        EXPECT_EQ(db->prompts.Texts(), (QStringList{"支付宝在线支付失败！", "结账失败：在线支付失败！"}));
        EXPECT_TRUE(f.isVisible());
        // The code and the order number stay in the model's tenders after the failure, and the
        // bill is still open, as bInRoom 1 shows below.
        EXPECT_EQ(f.Model.Tenders.ZfbPayCode, "280000000000000000");
        EXPECT_TRUE(f.Model.Tenders.ZfbOrderNo.startsWith("ZFK"));
    });
    EXPECT_EQ(GlobalText("select count(*) from " + kNewSettlements), "0");
    EXPECT_EQ(GlobalText("select bInRoom from BillInfo where bID = '" + kA2Bill + "'"), "1");
}

// WeChat online: the guest's code is scanned and the payment taken, then the server ends the
// station's connection inside the settlement. The window stays, knows the bill is paid that
// way and asks for no code on the retry, which settles with that payment and charges nothing
// more.
TEST_F(CheckoutPay, ARetryAfterAFailedSettlementAsksForNoCode)
{
    // Counted beforehand, so that the check at the end measures only what this test adds, whatever
    // the simulator already holds.
    const auto payments = TnPaySimPayments().size();
    KillTheSettlementAfterWeChatIsPaid();
    QString orderNo;
    Checkout([&](TCheckoutForm &f) {
        for (int i = 0; i < 5; ++i)
            PressKey(f.PaymentTypeCombo, Qt::Key_Down);
        // Five steps down depend on the order of the payment types; this stops the test if another
        // one is reached.
        ASSERT_EQ(f.PaymentTypeCombo->currentText(), "微信");
        ASSERT_TRUE(f.TenderCodeEdit->isVisible());
        // The order number has to be noted before settling, since the prompts, the retry and the
        // database rows are all compared with it.
        orderNo = f.NoteEdit->text();
        Type(f.TenderCodeEdit, "134567890123456789");
        PressKey(&f, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
        // Shows that the failure came from the ended connection at the hook and not from an
        // earlier refusal.
        EXPECT_TRUE(killed);
        // Two prompts in order: the payment is confirmed as taken and recorded, then the
        // settlement is reported as failed with the server's address from the settings. The record
        // outlives the broken settlement, and the retry depends on that.
        EXPECT_EQ(db->prompts.Texts(),
                  (QStringList{"微信已收款[280.00]（订单号 " + orderNo + "），已记在本账单上，再次结账不会重复收款。",
                               "结账失败："
                                   + QStringLiteral("与数据库服务器%1:%2的连接中断，请确认数据库服务器正在运行后重试。")
                                         .arg(DM->GlobalSettings().host)
                                         .arg(DM->GlobalSettings().port)}));
        db->prompts.Clear();
        ASSERT_TRUE(f.isVisible());
        // The retry: no code box, the payment named.
        EXPECT_FALSE(f.TenderCodeEdit->isVisible());
        EXPECT_EQ(f.TenderHintLabel->text(), "已收款280.00（订单号 " + orderNo + "），不用再扫码。");
        // The same order number is kept. A newly drawn one would no longer match the payment on
        // record.
        EXPECT_EQ(f.NoteEdit->text(), orderNo);
        PressKey(&f, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    });
    killAt.Reset();
    // One payment more for two attempts: the retry has not charged the guest again.
    EXPECT_EQ(TnPaySimPayments().size(), payments + 1);
    const QString doc = GlobalText("select bDocNo from " + kNewSettlements);
    // The settlement carries the 280 as WeChat money together with the order number; btrim and
    // trim_scale take off padding and trailing zeros so that the texts compare.
    EXPECT_EQ(
        GlobalText("select concat_ws('/', trim_scale(bWx), btrim(bZfID)) from ReckonBF where bDocNo = '" + doc + "'"),
        "280/" + orderNo);
    // Read without a condition, so it expects a single payment row. pDocNo now names the
    // settlement, which ties the payment to the bill it paid.
    EXPECT_EQ(GlobalText("select concat_ws('/', pOrderNo, trim_scale(pMoney), pDocNo) from BillPayment"),
              orderNo + "/280/" + doc);
}

// The same through the split payment: WeChat's code is scanned in its panel and the payment
// taken, the settlement then fails; opened again, the split asks for no code for WeChat and
// settles with the payment on record.
TEST_F(CheckoutPay, ASplitRetryAfterAFailedSettlementAsksForNoCode)
{
    const auto payments = TnPaySimPayments().size();
    KillTheSettlementAfterWeChatIsPaid();
    QString orderNo;
    Checkout([&](TCheckoutForm &f) {
        InModal<TUnionCheckoutForm>([&] { Click(f.UnionSettleButton); },
                                    [&](TUnionCheckoutForm &d) {
                                        PressKey(&d, Qt::Key_F6);
                                        // An ASSERT, since the order number and the code below are
                                        // read from and typed into this panel.
                                        ASSERT_TRUE(d.pnl_Wx->isVisible());
                                        orderNo = d.Label_Wx_Fkid->text();
                                        d.WeChatCodeEdit->setFocus();
                                        Type(d.WeChatCodeEdit, "134567890123456789");
                                        PressKey(d.WeChatCodeEdit, Qt::Key_Return);
                                        // Enter has only accepted the code. PageDown confirms the
                                        // split, and the payment and the settlement with its
                                        // broken connection follow once this dialog has closed.
                                        PressKey(d.WeChatCodeEdit, Qt::Key_PageDown);
                                    });
        EXPECT_TRUE(killed);
        EXPECT_EQ(db->prompts.Texts(),
                  (QStringList{"微信已收款[280.00]（订单号 " + orderNo + "），已记在本账单上，再次结账不会重复收款。",
                               "结账失败："
                                   + QStringLiteral("与数据库服务器%1:%2的连接中断，请确认数据库服务器正在运行后重试。")
                                         .arg(DM->GlobalSettings().host)
                                         .arg(DM->GlobalSettings().port)}));
        db->prompts.Clear();
        ASSERT_TRUE(f.isVisible());
        // The split is opened afresh from the checkout window, so what it knows of the payment has
        // to come from the bill and not from the closed dialog.
        InModal<TUnionCheckoutForm>([&] { Click(f.UnionSettleButton); },
                                    [&](TUnionCheckoutForm &d) {
                                        PressKey(&d, Qt::Key_F6);
                                        // F6 still ticks WeChat, but its code panel stays closed
                                        // because the payment is already on record; the amount can
                                        // be confirmed at once.
                                        EXPECT_FALSE(d.pnl_Wx->isVisible());
                                        PressKey(d.edtPay[utWx], Qt::Key_PageDown);
                                    });
        // The prompts were cleared before the retry, so an empty list means that it asked for
        // nothing and reported no failure.
        EXPECT_EQ(db->prompts.Texts(), QStringList());
    });
    killAt.Reset();
    EXPECT_EQ(TnPaySimPayments().size(), payments + 1);
    const QString doc = GlobalText("select bDocNo from " + kNewSettlements);
    EXPECT_EQ(
        GlobalText("select concat_ws('/', trim_scale(bWx), btrim(bZfID)) from ReckonBF where bDocNo = '" + doc + "'"),
        "280/" + orderNo);
    // One row with the first order number: the split's retry used the recorded payment and added
    // no second one.
    EXPECT_EQ(GlobalText("select concat_ws('/', pOrderNo, trim_scale(pMoney), pDocNo) from BillPayment"),
              orderNo + "/280/" + doc);
}
