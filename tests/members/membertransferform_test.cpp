// The balance transfer through its dialog: the booking, the refusals in their order, the same
// member on both sides and a balance lowered after the dialog read it (two opposite transfers at
// once are the service's, tests/service/membertransfer_test.cpp).
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "members/memberpicker.h"
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "service/membertransfer.h"
#include "members/membertransferform.h"
#include "tests/members/memberfixture.h"

#include <QLabel>

namespace {

// Runs transfers between M01 (balance 100) and M02 (balance 20) through the dialog and checks
// prompts, balances and written rows. Open shows a dialog, Fill enters both members, amount and
// password, and the test then confirms with the button or F2. The question comes first and the
// checks follow its answer, so a refusal leaves two prompts and an open dialog. Balances and
// Written read the database afterwards to show what was booked.
class MemberTransferForm : public ::testing::Test {
protected:
    // The table holds hashes, so the passwords are hashed here before they are stored. M01 gets
    // "123" and M02 an empty password, which lets a transfer from M02 go through with the field
    // left blank.
    MemberTransferForm()
    {
        db.Exec(QStringLiteral("update Custom set cPassWord = '%1' where cId = 'M01'").arg(CardPasswordHash("123")));
        db.Exec(QStringLiteral("update Custom set cPassWord = '%1' where cId = 'M02'").arg(CardPasswordHash("")));
    }

    // The dialog is shown without exec(), so the test keeps control and can read result() after it
    // closes. Activation and the event loop run are needed for the focus checks.
    std::unique_ptr<TMemberTransferForm> Open()
    {
        auto form = std::make_unique<TMemberTransferForm>();
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return form;
    }

    // Picks by typing the number into the side's picker and pressing Enter (one hit takes it).
    static void Pick(TTransferSide *side, const QString &cardNo)
    {
        Type(side->Picker, cardNo);
        PressKey(side->Picker, Qt::Key_Return);
    }

    // An empty number leaves that side unpicked, which is how the refusals for a missing member
    // are reached. Enter follows each entry as at the desk, and the focus ends on the OK button.
    static void Fill(TMemberTransferForm &form, const QString &from, const QString &to, const QString &amount,
                     const QString &password)
    {
        if (!from.isEmpty())
            Pick(form.Source, from);
        if (!to.isEmpty())
            Pick(form.Target, to);
        Type(form.KWFloatEdit1, amount);
        PressKey(form.KWFloatEdit1, Qt::Key_Return);
        Type(form.KWEdit1, password);
        PressKey(form.KWEdit1, Qt::Key_Return);
    }

    QStringList Balances() { return db.Rows("select cId || '=' || cMoney from Custom order by cId"); }
    // Adds the rows of both tables, so 0 means that neither a transfer nor a log line was written.
    int Written()
    {
        return db.Value("select count(*) from TransferInfo").toInt() + db.Value("select count(*) from SysLog").toInt();
    }

    MemberDatabase db;
};

} // namespace

TEST_F(MemberTransferForm, TheWholeBalanceMovesWithOneRowAndTwoLogLines)
{
    auto form = Open();
    EXPECT_EQ(form->focusWidget(), form->Source->Picker);
    Fill(*form, "M01", "M02", "100", "123");
    EXPECT_EQ(form->Source->Values[3]->text(), "￥100.00");
    EXPECT_EQ(form->Target->Values[1]->text(), "李四");
    EXPECT_EQ(form->focusWidget(), form->btnOK);
    SaveShot(form.get(), "members-transfer");
    PressKey(form->btnOK, Qt::Key_F2);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要转账吗?"});
    // The amount may equal the balance: 100 - 100 leaves 0, and 20 + 100 gives 120.
    EXPECT_EQ(Balances(), (QStringList{"M01=0.0000", "M02=120.0000"}));
    EXPECT_EQ(db.Rows("select tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin, tComputerID"
                      " from TransferInfo"),
              QStringList{"M01|张三|M02|李四|2026-12-14 12:30|100.0000|admin|01"});
    EXPECT_EQ(db.Rows("select sType || '|' || sContent from SysLog order by id"),
              (QStringList{"充值|会员编号:M01,会员名称:张三,转出账户金额: 100元! ",
                           "充值|会员编号:M02,会员名称:李四,转入账户金额:100元! "}));
}

TEST_F(MemberTransferForm, RefusalsInOrderAndACancelledQuestionWriteNothing)
{
    const struct {
        // Each row departs from a valid transfer in one entry; 100.01 is the smallest step above
        // the balance of 100.
        const char *from, *to, *amount, *password, *text;
    } cases[] = {
        {"", "M02", "10", "123", "转出账户会员不能为空! "},
        {"M01", "", "10", "123", "转入账户会员不能为空!"},
        {"M01", "M02", "0", "123", "转账金额必须大于0! "},
        {"M01", "M02", "100.01", "123", "转账金额大于转出账户余额! "},
        {"M01", "M02", "10", "12", "转出账户会员密码错误! "},
    };
    for (const auto &c : cases) {
        auto form = Open();
        Fill(*form, c.from, c.to, c.amount, c.password);
        // Cleared after filling, so the list compared below holds just what the OK click raised.
        db.prompts.Clear();
        Click(form->btnOK);
        EXPECT_EQ(db.prompts.Texts(), (QStringList{"您确认要转账吗?", c.text})) << c.text;
        EXPECT_TRUE(form->isVisible());
    }
    // Cancel at the question: not even the checks run.
    auto form = Open();
    Fill(*form, "M02", "M01", "20", "");
    db.prompts.Clear();
    // The queued answer serves the next prompt alone; the second click below gets the default
    // answer and books.
    db.prompts.QueueResult(prCancel);
    Click(form->btnOK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"您确认要转账吗?"});
    // Counted after the five refusals as well, so it covers them along with the cancelled
    // question.
    EXPECT_EQ(Written(), 0);
    // An imported member's empty password transfers.
    Click(form->btnOK);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Balances(), (QStringList{"M01=120.0000", "M02=0.0000"}));
}

TEST_F(MemberTransferForm, SameMemberOnBothSidesBooksOneRowAndKeepsTheBalance)
{
    auto form = Open();
    Fill(*form, "M01", "M01", "60", "123");
    Click(form->btnOK);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // 60 goes out and 60 comes in on the same row. Writing each side from a balance read
    // beforehand would end at 40 or 160 instead of 100.
    EXPECT_EQ(Balances(), (QStringList{"M01=100.0000", "M02=20.0000"}));
    EXPECT_EQ(db.Value("select count(*) from TransferInfo"), "1");
    EXPECT_EQ(db.Value("select count(*) from SysLog"), "2");
}

TEST_F(MemberTransferForm, ABalanceLoweredAfterThePickIsRefusedAndNothingWritten)
{
    auto form = Open();
    Fill(*form, "M01", "M02", "50", "123");
    // A card payment at another station meanwhile.
    db.Exec("update Custom set cMoney = 30 where cId = 'M01'");
    db.prompts.Clear();
    Click(form->btnOK);
    EXPECT_EQ(db.prompts.Texts(), (QStringList{"您确认要转账吗?", "转账金额大于转出账户余额! "}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Balances(), (QStringList{"M01=30.0000", "M02=20.0000"}));
    EXPECT_EQ(Written(), 0);
}
