// The stored-value top-up: the bonus proposal and the booking through the two dialogs, the
// refusals before the question, a member gone meanwhile, and the receipt after the commit (the
// booking's own cases are in rules/).
#include "controls/kwbutton.h"
#include "controls/kwnumericedit.h"
#include "devices/core/escpos.h"
#include "devices/receipts.h"
#include "foundation/formregistry.h"
#include "core/gbk.h"
#include "members/memberpicker.h"
#include "service/topup.h"
#include "members/desktopupform.h"
#include "members/officetopupform.h"
#include "tests/devices/printerlistener.h"
#include "tests/members/memberfixture.h"
#include "tests/support/cardreissue.h"

#include <QLabel>
#include <QPushButton>

namespace {

class TopUpTest : public ::testing::Test {
protected:
    TopUpTest()
    {
        db.Exec("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (100, 499, 20), (500, 999, 100)");
    }

    // TDeskTopUpForm showing M01 as the member list fills it.
    std::unique_ptr<TDeskTopUpForm> AddMoney(const QString &cardNo = QStringLiteral("M01"))
    {
        auto form = std::make_unique<TDeskTopUpForm>();
        TMemberSummary member;
        EXPECT_TRUE(LoadMemberSummary(cardNo, member));
        form->ShowMember(member);
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return form;
    }

    // Types the received amount and leaves it with Enter (the credit is proposed).
    static void Receive(TTopUpForm &form, const QString &amount)
    {
        Type(form.ReceivedEdit, amount);
        PressKey(form.ReceivedEdit, Qt::Key_Return);
        QApplication::processEvents();
    }

    MemberDatabase db;
};

} // namespace

TEST_F(TopUpTest, TheBandsProposeTheCredit)
{
    // Bands overlapping the first two, added last, never win: the first band by id answers.
    db.Exec("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (400, 450, 5), (600, 700, 1)");
    const struct {
        const char *received, *credited;
    } cases[] = {
        {"500", "¥600.00"},   {"499", "¥519.00"}, {"499.5", "¥499.50"}, {"1000", "¥1,000.00"}, {"100", "¥120.00"},
        {"999", "¥1,099.00"}, {"99", "¥99.00"},   {"420", "¥440.00"},   {"650", "¥750.00"},
    };
    auto form = AddMoney();
    for (const auto &c : cases) {
        Receive(*form, c.received);
        EXPECT_EQ(form->CreditedEdit->text(), c.credited) << c.received;
        EXPECT_EQ(form->focusWidget(), form->CreditedEdit);
    }
}

TEST_F(TopUpTest, F2InTheReceivedAmountKeepsTheCreditProposedBefore)
{
    auto form = AddMoney();
    Receive(*form, "500");
    Type(form->ReceivedEdit, "100");
    db.prompts.QueueResult(prCancel);
    PressKey(form->ReceivedEdit, Qt::Key_F2);
    ASSERT_EQ(db.prompts.Texts(), QStringList{"您是否确认给该会员充值600.00元？"});
}

TEST_F(TopUpTest, OneTransactionWritesBalanceRowAndLog)
{
    SaveShot(AddMoney().get(), "members-addmoney");
    for (int round = 1; round <= 2; ++round) {
        auto form = AddMoney();
        Receive(*form, "500");
        Click(form->btnOK);
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "1300.0000");
    EXPECT_EQ(db.Rows("select id, aMoneyFact, aMoneyAppe, aCompID, aAdmin, aClientName, aMebID, aDate"
                      " from AppendMInfo order by id"),
              (QStringList{"AM01261214001|500.0000|600.0000|01|admin||M01|2026-12-14",
                           "AM01261214002|500.0000|600.0000|01|admin||M01|2026-12-14"}));
    EXPECT_EQ(db.Rows("select sType, sContent, sAdmin, sHost from SysLog where sType = '充值'"),
              QStringList(2, "充值|会员编号: M01,会员名称: 张三,充值600元, 实收金额500元。|[0000]admin|01"));
    EXPECT_EQ(db.prompts.Texts(), QStringList(2, "您是否确认给该会员充值600.00元？"));
}

TEST_F(TopUpTest, CancelAtTheQuestionWritesNothing)
{
    auto form = AddMoney();
    Receive(*form, "500");
    db.prompts.QueueResult(prCancel);
    PressKey(form->CreditedEdit, Qt::Key_F2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "100.0000");
}

TEST_F(TopUpTest, RefusedBeforeTheQuestion)
{
    const struct {
        const char *received, *credited, *text;
    } cases[] = {
        {"0", "0", "实收金额必须大于0！"},
        {"-5", "10", "实收金额必须大于0！"},
        {"100", "0", "充值金额必须大于0！"},
        {"100", "-120", "充值金额必须大于0！"},
    };
    for (const auto &c : cases) {
        auto form = AddMoney();
        Receive(*form, c.received);
        Type(form->CreditedEdit, c.credited);
        db.prompts.Clear();
        Click(form->btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text}) << c.received << " " << c.credited;
        EXPECT_TRUE(form->isVisible());
    }
    TOfficeTopUpForm office;
    office.show();
    Receive(office, "100");
    db.prompts.Clear();
    Click(office.KWButton1);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"请选择充值会员！"});
    EXPECT_EQ(office.focusWidget(), office.KWPopupEdit1);
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
}

TEST_F(TopUpTest, AMemberDeletedOrGivenAnotherCardMeanwhileIsCreditedNothing)
{
    const struct {
        const char *card, *meanwhile;
    } cases[] = {
        {"M01", "update Custom set cId = 'M09' where cId = 'M01'"},
        {"M09", "delete from Custom where cId = 'M09'"},
    };
    for (const auto &c : cases) {
        auto form = AddMoney(c.card);
        db.Exec(c.meanwhile);
        Receive(*form, "500");
        db.prompts.Clear();
        Click(form->btnOK);
        EXPECT_EQ(
            db.prompts.Texts(),
            (QStringList{"您是否确认给该会员充值600.00元？",
                         QStringLiteral("会员“%1”已不存在（可能已被删除或换卡），本次充值未执行！").arg(c.card)}));
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
    EXPECT_EQ(db.Value("select count(*) from SysLog where sType = '充值'"), "0");
}

// A card reported lost (挂失) or stopped (停用) through the member dialog is topped up nowhere,
// with the front desk's sentence: the desk opens no top-up for it, the back office refuses the
// member it picked before the question, and a card reported at another station while either
// dialog is open is refused by the booking after the question. Nothing is booked.
TEST_F(TopUpTest, ACardLostOrStoppedIsToppedUpNowhere)
{
    const QString refusal = QStringLiteral("非正常状态的会员不能充值！");
    const QString question = QStringLiteral("您是否确认给该会员充值600.00元？");
    const auto report = [](const QString &cardNo, int state) {
        TMemberRecord member;
        ASSERT_TRUE(LoadMember(cardNo, member));
        member.CardState = state;
        SaveMember(member, false, QString(), nullptr);
    };
    const struct {
        const char *what;
        bool office;    // the back office's dialog, else the front desk's
        bool meanwhile; // reported while the dialog shows the member, else before it opens
        int state;
        QStringList texts;
    } cases[] = {
        {"desk, lost before", false, false, 1, {refusal}},
        {"desk, stopped before", false, false, 2, {refusal}},
        {"desk, lost meanwhile", false, true, 1, {question, refusal}},
        {"office, lost before", true, false, 1, {refusal}},
        {"office, stopped meanwhile", true, true, 2, {question, refusal}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        report(QStringLiteral("M01"), 0);
        if (!c.meanwhile)
            report(QStringLiteral("M01"), c.state);
        db.prompts.Clear();
        std::unique_ptr<TTopUpForm> form;
        if (c.office) {
            auto office = std::make_unique<TOfficeTopUpForm>();
            office->show();
            office->activateWindow();
            Type(office->KWPopupEdit1, "M01");
            PressKey(office->KWPopupEdit1, Qt::Key_Return);
            EXPECT_EQ(office->Member.CardNo, "M01");
            form = std::move(office);
        } else if (c.meanwhile) {
            form = AddMoney();
        } else {
            // The desk's top-up opens from the member's number, its state read then; one that
            // opened all the same is closed again.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (auto *opened = qobject_cast<TDeskTopUpForm *>(QApplication::activeModalWidget()))
                    opened->reject();
            });
            closer.start(10);
            EXPECT_FALSE(RunAddMoney(QStringLiteral("M01")));
            EXPECT_EQ(db.prompts.Texts(), c.texts);
            continue;
        }
        if (c.meanwhile)
            report(QStringLiteral("M01"), c.state);
        form->activateWindow();
        QApplication::processEvents();
        Receive(*form, "500");
        Click(form->OKButton);
        EXPECT_EQ(db.prompts.Texts(), c.texts);
        EXPECT_TRUE(form->isVisible());
        if (c.office && !c.meanwhile)
            EXPECT_EQ(QApplication::focusWidget(), static_cast<TOfficeTopUpForm *>(form.get())->KWPopupEdit1);
    }
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M01'"), "100.0000");
    EXPECT_EQ(db.Value("select count(*) from AppendMInfo"), "0");
    EXPECT_EQ(db.Value("select count(*) from SysLog where sType = '充值'"), "0");
}

// A member read by either top-up dialog changes card at another station meanwhile, and the old
// number is issued to a new member who tops it up: the money typed in goes to nobody, neither to
// the member shown under a number they no longer hold nor to the new holder of the number.
TEST_F(TopUpTest, ACardNumberGivenToANewMemberMeanwhileCreditsNobody)
{
    for (const bool office : {false, true}) {
        SCOPED_TRACE(office ? "office" : "desk");
        db.Exec("delete from Custom where cId in ('M01', 'M09')");
        db.Exec(
            "insert into Custom (cId, cName, cjm, cPassWord, cLevel, cMoney) values ('M01', '张三', 'ZS', '', '001', 100)");
        std::unique_ptr<TTopUpForm> form;
        if (office) {
            auto picked = std::make_unique<TOfficeTopUpForm>();
            picked->show();
            picked->activateWindow();
            Type(picked->KWPopupEdit1, "M01");
            PressKey(picked->KWPopupEdit1, Qt::Key_Return);
            EXPECT_EQ(picked->Member.CardNo, "M01");
            form = std::move(picked);
        } else {
            form = AddMoney();
        }
        ReissueCardElsewhere(QStringLiteral("M01"), QStringLiteral("M09"), QStringLiteral("王六"), Money::FromInt(30));
        form->activateWindow();
        QApplication::processEvents();
        Receive(*form, "500");
        db.prompts.Clear();
        Click(form->OKButton);
        EXPECT_EQ(db.prompts.Texts(),
                  (QStringList{"您是否确认给该会员充值600.00元？",
                               "会员卡号[M01]已换卡或已不是原来的会员，本次充值未执行，请重新选择会员！"}));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(db.Rows("select cId || ' ' || cName || ' ' || trim_scale(cMoney) from Custom "
                          "where cId in ('M01', 'M09') order by 1"),
                  (QStringList{"M01 王六 30", "M09 张三 100"}));
        EXPECT_EQ(db.Value("select count(*) from AppendMInfo where aMoneyFact = 500"), "0");
    }
}

TEST_F(TopUpTest, TheReceiptShowsTheBalanceReadAfterTheCommit)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    gPosPrint.PosPrintStyle = 1;
    gPosPrint.PosWidth = 58;
    WriteSettingBool(PosLayoutKey("KWCheckBox_Pos_Show"), false);
    auto form = AddMoney();
    // A card payment at another station after the dialog was filled.
    db.Exec("update Custom set cMoney = cMoney - 30 where cId = 'M01'");
    Receive(*form, "500");
    Click(form->btnOK);
    const QStringList lines = FromGbk(printer.Job()).split(QLatin1Char('\n'));
    gPosPrint = TPosPrint();
    EXPECT_TRUE(lines.contains("实收金额: 500.00元"));
    EXPECT_TRUE(lines.contains("卡内存入: 600.00元"));
    EXPECT_TRUE(lines.contains("当前余额: 670.00元"));
    EXPECT_TRUE(lines.contains("会员类型: 金卡"));
}

TEST_F(TopUpTest, TheBackOfficePicksItsMemberAndTopsUp)
{
    db.Exec("insert into Custom (cId, cName, cjm, cLevel, cMoney) values ('M03', '张五', 'ZW', '001', 0)");
    db.Exec("insert into Member_CdsSds (Money_Sx, Money_Xx, Money_Je) values (1000, 2000, 50)");
    TOfficeTopUpForm form;
    form.show();
    form.activateWindow();
    TMemberPicker *picker = form.KWPopupEdit1;

    // Nobody: the typed text is selected.
    Type(picker, "X9");
    PressKey(picker, Qt::Key_Return);
    EXPECT_EQ(picker->selectedText(), "X9");
    EXPECT_FALSE(picker->PopForm()->isVisible());
    // Several: the list drops down on them, the grid focused; Enter picks the focused one.
    Type(picker, "Z");
    PressKey(picker, Qt::Key_Return);
    ASSERT_TRUE(picker->PopForm()->isVisible());
    EXPECT_EQ(picker->Grid->Model()->rowCount(), 2);
    EXPECT_EQ(QApplication::focusWidget(), picker->Grid->View());
    PressKey(picker->Grid->View(), Qt::Key_Down);
    PressKey(picker->Grid->View(), Qt::Key_Return);
    EXPECT_FALSE(picker->PopForm()->isVisible());
    const QString second = form.Member.CardNo;
    EXPECT_TRUE(second == "M01" || second == "M03") << second.toStdString();
    // Exactly one: picked at once.
    Type(picker, "m02");
    PressKey(picker, Qt::Key_Return);
    EXPECT_EQ(form.Member.CardNo, "M02");
    EXPECT_EQ(picker->text(), "李四");
    EXPECT_EQ(form.MemberLabel(mlName)->text(), "李四");
    EXPECT_EQ(form.MemberLabel(mlLevel)->text(), "银卡");
    EXPECT_EQ(form.MemberLabel(mlBalance)->text(), "￥20.00");

    // The drop button lists every member.
    picker->ExtraButton()->click();
    EXPECT_EQ(picker->Grid->Model()->rowCount(), 3);
    SaveShot(picker->PopForm(), "members-mebaddmoney-picker");
    picker->KWButton4->click();
    EXPECT_FALSE(picker->PopForm()->isVisible());
    form.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &form);

    Receive(form, "1000");
    EXPECT_EQ(form.CreditedEdit->text(), "¥1,050.00");
    SaveShot(&form, "members-mebaddmoney");
    Click(form.KWButton1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(db.Rows("select aMebID, aMoneyFact, aMoneyAppe from AppendMInfo"),
              QStringList{"M02|1000.0000|1050.0000"});
    EXPECT_EQ(db.Value("select cMoney from Custom where cId = 'M02'"), "1070.0000");
}

// Both programs open both top-up dialogs (HallOffice's member list opens the desk's): the row
// says where the money was taken by the program, which only a front desk's hand-over counts.
TEST_F(TopUpTest, ATopUpRecordsTheProgramThatTookIt)
{
    const struct {
        TProgram program;
        bool officeForm;
        const char *office; // aOffice stored
    } cases[] = {{TProgram::Desk, false, "0"}, {TProgram::Office, false, "1"}, {TProgram::Office, true, "1"}};
    const TProgram before = gProgram;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(int(c.program)).arg(c.officeForm).toStdString());
        gProgram = c.program;
        db.Exec("delete from AppendMInfo");
        if (c.officeForm) {
            TOfficeTopUpForm form;
            TMemberSummary member;
            ASSERT_TRUE(LoadMemberSummary("M02", member));
            form.ShowMember(member); // as its picker shows the member picked
            form.show();
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            Receive(form, "100");
            Click(form.KWButton1);
            EXPECT_EQ(form.result(), QDialog::Accepted);
        } else {
            auto form = AddMoney();
            Receive(*form, "100");
            Click(form->btnOK);
            EXPECT_EQ(form->result(), QDialog::Accepted);
        }
        EXPECT_EQ(db.Rows("select aOffice from AppendMInfo"), QStringList{c.office});
    }
    gProgram = before;
}

TEST_F(TopUpTest, TheProgramsOpenTheMemberFormsByClassName)
{
    OnNextDialog<TOfficeTopUpForm>([](TOfficeTopUpForm *form) { form->reject(); });
    RunRegisteredForm("Tfrm_MebAddMoney", "会员充值");
    EXPECT_TRUE(db.prompts.Entries().isEmpty());
    for (const char *name : {"TF_MebLevelSet", "TF_MoneyCdsSds"}) {
        const TFormFactory make = RegisteredFormClass(name);
        ASSERT_TRUE(make) << name;
        delete make();
    }
}
