// The company account dialog against companies and accounts as the front desk writes them:
// the list with what each company owes, the credit tested when confirmed.
#include "touchpay/onaccountform.h"

#include "touchcontrols/kwtouchview.h"
#include "tests/touchpay/payfixture.h"

#include <QLabel>

namespace {

// Works the company account dialog against four companies, each in a different state of credit: no
// limit, limit reached, partly used and stopped. What a company owes is the sum of its accounts
// not yet repaid, and the room left is its limit less that sum. One test reads the list; the other
// touches a company, types an amount and confirms, then compares the messages and the tender set.
// The second also adds a debt while the dialog is open, to show that confirming uses the current
// sum and not the one listed.
class OnAccount : public PayDialogTest {
protected:
    void SetUp() override
    {
        // K0 has a limit of 0, which the dialog takes as no limit. K3 is the stopped one, with
        // cState 1, and has credit to spare, so its refusal can only come from the state.
        GlobalExec("insert into CompanyInfo (cID, cName, cState, cTallyMone) values "
                   "('K0', '市第一医院', 0, 0), ('K1', '华联商厦', 0, 1000), ('K2', '长江物流', 0, 1000), "
                   "('K3', '星光影城', 1, 5000)");
        // K2 owes 800; its repaid account does not count.
        GlobalExec("insert into ReckonArrear (oDocNo, oClientID, oMoney, oIsBack) values "
                   "('A1', 'K1', 1000, 0), ('A2', 'K2', 500, 0), ('A3', 'K2', 300, 0), ('A4', 'K2', 900, 1)");
    }

    // Clicks the middle of the item as a finger would. The list runs from K0 to K3, so the item
    // index equals the digit in the number.
    static void Choose(TOnAccountForm &d, int item) { ClickAtPointer(d.TV, d.TV->ItemRect(item).center()); }
};

} // namespace

TEST_F(OnAccount, TheListShowsEachCompanyWithWhatItOwes)
{
    // The answer is ignored: nothing is confirmed here, and Work closes the dialog with "×".
    Work<TOnAccountForm>(
        [] {
            TTenderSet tenders;
            return ShowOnAccount(Money::FromInt(1), tenders);
        },
        [](TOnAccountForm &d) {
            QStringList captions;
            for (int i = 0; i < d.TV->Items().Count(); ++i)
                captions << d.TV->Items()[i]->Caption();
            // K2 shows 800, its open 500 and 300; the repaid 900 is left out. A company without
            // accounts is listed with 0.
            EXPECT_EQ(captions, (QStringList{"K0\r市第一医院\r已挂账金额:￥0", "K1\r华联商厦\r已挂账金额:￥1000",
                                             "K2\r长江物流\r已挂账金额:￥800", "K3\r星光影城\r已挂账金额:￥0"}));
            Choose(d, 2);
            EXPECT_EQ(d.lb_Company->text(), "长江物流");
            // The label shows the full limit of 1000, not the 200 that K2 has left.
            EXPECT_EQ(d.lb_Limit->text(), "1000");
        });
}

TEST_F(OnAccount, TheCreditIsTestedWhenConfirmed)
{
    const struct {
        int company;           // the item touched, -1 none
        const char *typed;     // on the keypad after "←"
        int answer;            // to the question
        const char *addedDebt; // an account another station adds to K2 while the dialog is open
        QStringList shown;
        bool ok;
        const char *amount, *id, *name;
    } cases[] = {
        // No limit: room for 100000.00 at once.
        {0, "100000", prOK, "", {}, true, "100000", "K0", "市第一医院"},
        {0,
         "100000.01",
         prOK,
         "",
         {"q:当前客户还可挂账金额为[100000.00]<br>小于您输入的挂账金额[100000.01]<br>如果继续,您只能挂账[100000.00],您确定继续吗？"},
         true,
         "100000",
         "K0",
         "市第一医院"},
        {1,
         "10",
         prOK,
         "",
         {"e:该客户的最大挂账金额为 [1000.00]<br>当前已挂账 [1000.00]<br>不能再进行挂账！"},
         false,
         "0",
         "",
         ""},
        {2, "200", prOK, "", {}, true, "200", "K2", "长江物流"},
        {2,
         "300",
         prOK,
         "",
         {"q:当前客户还可挂账金额为[200.00]<br>小于您输入的挂账金额[300.00]<br>如果继续,您只能挂账[200.00],您确定继续吗？"},
         true,
         "200",
         "K2",
         "长江物流"},
        {2,
         "300",
         prCancel,
         "",
         {"q:当前客户还可挂账金额为[200.00]<br>小于您输入的挂账金额[300.00]<br>如果继续,您只能挂账[200.00],您确定继续吗？"},
         false,
         "0",
         "",
         ""},
        // The debt is read again: an account added since the list was shown counts.
        {2,
         "100",
         prOK,
         "150",
         {"q:当前客户还可挂账金额为[50.00]<br>小于您输入的挂账金额[100.00]<br>如果继续,您只能挂账[50.00],您确定继续吗？"},
         true,
         "50",
         "K2",
         "长江物流"},
        {2,
         "10",
         prOK,
         "200",
         {"e:该客户的最大挂账金额为 [1000.00]<br>当前已挂账 [1000.00]<br>不能再进行挂账！"},
         false,
         "0",
         "",
         ""},
        {3, "10", prOK, "", {"e:[星光影城] 的帐号已被停用！"}, false, "0", "", ""},
        {2, "", prOK, "", {"e:''不是有效的数字"}, false, "0", "", ""},
        {2, "1.2.3", prOK, "", {"e:'1.2.3'不是有效的数字"}, false, "0", "", ""},
        // Nothing touched: "确定" does nothing.
        {-1, "10", prOK, "", {}, false, "0", "", ""},
    };
    // With 800 owed of 1000, K2 has room for 200: an amount of 200 passes silently, while 300 asks
    // and, if agreed, is cut to 200.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.company) + " " + c.typed + " +" + c.addedDebt);
        prompts.Clear();
        if (c.answer != prOK)
            prompts.QueueResult(c.answer);
        TTenderSet tenders;
        bool stayed = false;
        const bool ok = Work<TOnAccountForm>(
            [&] { return ShowOnAccount(Money::FromInt(88), tenders); },
            [&](TOnAccountForm &d) {
                EXPECT_EQ(d.Edit1->text(), "88.00");
                if (c.company >= 0)
                    Choose(d, c.company);
                // Removes the proposed 88.00. The case that types nothing therefore confirms an
                // empty amount, which is refused as not a number.
                Tap(d.bt_Clear);
                TapDigits(d, c.typed);
                // Added after the company was touched and before "√", so the list is already out
                // of date. 150 more brings the debt to 950 and leaves room for 50; 200 more uses
                // up the limit and is refused.
                if (*c.addedDebt)
                    GlobalExec(QStringLiteral("insert into ReckonArrear (oDocNo, oClientID, oMoney) "
                                              "values ('NEW', 'K2', %1)")
                                   .arg(c.addedDebt));
                Tap(d.bt_OK);
                // Has to be read here, because Work closes a dialog that is still open as soon as
                // this step ends.
                stayed = d.isVisible();
            });
        // Brings K2 back to 800 owed, which the cases after this one count on.
        GlobalExec("delete from ReckonArrear where oDocNo = 'NEW'");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(stayed, !c.ok);
        EXPECT_EQ(Shown(), c.shown);
        // After a refusal or a declined question the amount is still 0, and the company's number
        // and name are still empty.
        EXPECT_EQ(tenders.OnAccount, Money::FromString(c.amount));
        EXPECT_EQ(tenders.CompanyID, c.id);
        EXPECT_EQ(tenders.CompanyName, c.name);
    }
}
