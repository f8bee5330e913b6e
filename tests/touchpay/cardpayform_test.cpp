// The member-card dialog in both modes against rows written as the programs write them: the
// card's stored password form and balance, a signer's hashed password and rights group.
#include "touchpay/cardpayform.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/operatorpassword.h"
#include "devices/cardreadersim.h"
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "tests/touchpay/payfixture.h"
#include "touch/touchkeyboardform.h"

#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Works the card dialog through its real keys against rows in the global database, as a member
// card payment and as a bill signed by staff. SetUp writes cards and signers that each meet a
// different outcome: paid, cut, refused or stopped. Pay fills in the three rows, confirms, and
// notes where the focus stayed if the dialog did not close; the table tests compare that with the
// messages and the tender set. The later tests work the keys by hand to cover typing, the letter
// keyboard and the card reader. The tender set is the dialog's only output, so each test starts
// with a new one.
class CardPay : public PayDialogTest {
protected:
    void SetUp() override
    {
        // The cards store this hash while the cases type the plain password, so a match shows that
        // the dialog compares in the stored form.
        const QString card = CardPasswordHash("123");
        GlobalExec("insert into Custom (cId, cName, cPassWord, cMoney) values "
                   "('C80', '赵一', '"
                   + card + "', 80), ('C100', '钱二', '" + card
                   + "', 100), "
                     "('C0', '孙三', '"
                   + CardPasswordHash("") + "', 12.5)");
        // Cards reported lost and stopped through the member dialog, and one past its last day.
        GlobalExec("insert into Custom (cId, cName, cPassWord, cMoney, cCardStat, cUpToDate) values "
                   "('C81', '周八', '"
                   + card + "', 500, 1, ''), ('C82', '吴九', '" + card + "', 500, 2, ''), ('C83', '郑十', '" + card
                   + "', 500, 0, '2000-01-31')");
        // The 200 here is the ceiling for every signer of group G1. Signer 0005 names the group
        // NONE, which gets no row.
        GlobalExec("insert into SetPowerGroup (sID, sName, sMaxArrearage) values ('G1', '经理', 200)");
        // Three signers store this hash; 0004 stores its password as plain text, so both stored
        // forms are tried.
        const QString hash = OperatorPasswordHash("888");
        GlobalExec("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values "
                   "('0002', '李四', '"
                   + hash + "', 'G1', 1), ('0003', '王五', '" + hash
                   + "', 'G1', 0), "
                     "('0004', '周六', '777', 'G1', 1), ('0005', '吴七', '"
                   + hash + "', 'NONE', 1)");
    }

    // Types the holder and password on the keyboard and the amount on the keypad, then "√";
    // answers a question with `answer`. Where the focus was left when the dialog stayed.
    bool Pay(TCardPayMode mode, const QString &holder, const QString &password, const QString &amount, int answer,
             TTenderSet &tenders, QString &stayedAt)
    {
        // Has to be queued before Work, which returns only after the dialog has closed.
        if (answer != prOK) // every case shows one message; the rest answer OK
            prompts.QueueResult(answer);
        return Work<TCardPayForm>([&] { return ShowCardPay(mode, Money::FromInt(120), tenders); },
                                  [&](TCardPayForm &d) {
                                      EXPECT_EQ(d.Edit1->text(), "120.00"); // the amount due
                                      TypeInto(d.Edit3, holder);
                                      TypeInto(d.Edit2, password);
                                      // The keypad types into the selected row and appends, so the
                                      // amount row is selected and emptied first. Without bt_Clear
                                      // the proposed 120.00 followed by 30 would read 120.0030.
                                      Tap(d.bt_Select1);
                                      Tap(d.bt_Clear);
                                      TapDigits(d, amount);
                                      Tap(d.bt_OK);
                                      // Read before Work closes a dialog that is still open. An
                                      // empty stayedAt therefore means that "√" closed it.
                                      if (d.isVisible())
                                          stayedAt = d.focusWidget()->objectName();
                                  });
    }
};

} // namespace

TEST_F(CardPay, MemberCardChecksNumberPasswordAndBalance)
{
    const struct {
        TTouchFace face;
        const char *card, *password, *amount;
        int answer; // to a question
        QStringList shown;
        bool ok;
        // "-1" is the value the tender starts with, so it means that the dialog left the tender
        // alone.
        const char *paid;   // Card afterwards
        const char *stayed; // the edit focused when the dialog stayed
    } cases[] = {
        {TTouchFace::Order, "C100", "123", "30", prOK, {"i:支付前卡上余额:100,支付后当前余额:70。"}, true, "30", ""},
        {TTouchFace::Order,
         " C100 ",
         " 123 ",
         "100",
         prOK,
         {"i:支付前卡上余额:100,支付后当前余额:0。"},
         true,
         "100",
         ""},
        // Above the balance: agreeing pays the whole balance, declining keeps the dialog.
        {TTouchFace::Order,
         "C80",
         "123",
         "100",
         prOK,
         {"q:当前卡上余额80,小于当前支付金额100,<br>您确定继续吗？"},
         true,
         "80",
         ""},
        {TTouchFace::Order,
         "C80",
         "123",
         "100",
         prCancel,
         {"q:当前卡上余额80,小于当前支付金额100,<br>您确定继续吗？"},
         false,
         "-1",
         "Edit1"},
        {TTouchFace::Order, "C999", "123", "30", prOK, {"i:储值卡号[C999]不存在！"}, false, "-1", "Edit3"},
        {TTouchFace::Order, "C100", "124", "30", prOK, {"i:储值卡密码错误！"}, false, "-1", "Edit2"},
        // A card without a password: the empty password.
        {TTouchFace::Order, "C0", "", "12.5", prOK, {"i:支付前卡上余额:12.5,支付后当前余额:0。"}, true, "12.5", ""},
        {TTouchFace::Order, "C100", "123", "1.2.3", prOK, {"e:'1.2.3'不是有效的数字"}, false, "-1", "Edit1"},
        // A card not in use pays nothing at either program, refused before its password.
        {TTouchFace::Order,
         "C81",
         "123",
         "20",
         prOK,
         {"e:会员卡 [C81] 处于 [挂失] 状态!不能使用!"},
         false,
         "-1",
         "Edit3"},
        {TTouchFace::Quick, "C81", "", "20", prOK, {"e:会员卡 [C81] 处于 [挂失] 状态!不能使用!"}, false, "-1", "Edit3"},
        {TTouchFace::Order,
         "C82",
         "123",
         "20",
         prOK,
         {"e:会员卡 [C82] 处于 [停用] 状态!不能使用!"},
         false,
         "-1",
         "Edit3"},
        {TTouchFace::Quick, "C83", "123", "20", prOK, {"e:该卡已过期!"}, false, "-1", "Edit3"},
        // HallQuick's own texts.
        {TTouchFace::Quick, "C100", "123", "30", prOK, {"i:支付前卡上余额:[100],支付后当前余额:[70]"}, true, "30", ""},
        {TTouchFace::Quick,
         "C80",
         "123",
         "100.5",
         prOK,
         {"q:当前卡上余额[80],小于当前支付金额[100.5],您确定继续吗？"},
         true,
         "80",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.card) + " " + c.amount);
        // The face chooses the wording of the messages, so it is set before the dialog opens. The
        // base fixture's TearDown puts the Order face back.
        SetTouchFace(c.face);
        prompts.Clear();
        TTenderSet tenders;
        // A start value that no payment gives, so an untouched tender differs from one set to 0.
        tenders.Card = Money::FromInt(-1);
        QString stayedAt;
        // An amount equal to the balance raises no question: C100 pays its 100 and keeps 0. Only a
        // larger one does: 100.5 on C80 asks, and agreeing pays 80.
        EXPECT_EQ(Pay(TCardPayMode::MemberCard, c.card, c.password, c.amount, c.answer, tenders, stayedAt), c.ok);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(tenders.Card, Money::FromString(c.paid));
        // The number is stored without the spaces typed around it (" C100 " becomes "C100"), and
        // only when the payment went through.
        EXPECT_EQ(tenders.CardNo, c.ok ? QString(c.card).trimmed() : QString());
        EXPECT_EQ(stayedAt, c.stayed);
        // The signing field must stay at zero, since both modes write into the same tender set.
        EXPECT_EQ(tenders.SignedBill, Money());
    }
}

TEST_F(CardPay, SignedBillChecksTheSignerAndCutsToTheGroupsLimit)
{
    const struct {
        const char *id, *password, *amount;
        QStringList shown;
        bool ok;
        // "0" is the untouched default here, because these cases start from an empty tender set.
        const char *signedAmount;
        const char *signer;
        const char *stayed;
    } cases[] = {
        {"0002", "888", "500", {}, true, "200", "[0002] 李四", ""}, // cut without a message
        {"0002", "888", "150", {}, true, "150", "[0002] 李四", ""},
        {"0004", "777", "10", {}, true, "10", "[0004] 周六", ""}, // a password stored before hashing
        {"0009", "888", "10", {"e:用户编号[0009]不存在！"}, false, "0", "", "Edit3"},
        {"0005", "888", "10", {"e:用户编号[0005]不存在！"}, false, "0", "", "Edit3"}, // no rights group
        {"0003", "888", "10", {"e:用户[0003]王五的帐号已被停用！"}, false, "0", "", "Edit3"},
        {"0002", "889", "10", {"e:密码错误！"}, false, "0", "", "Edit2"},
        {"0002", "", "10", {"e:密码错误！"}, false, "0", "", "Edit2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.password);
        prompts.Clear();
        TTenderSet tenders;
        QString stayedAt;
        // The group's limit caps the amount, not the 120 due: 500 is cut to 200, while 150 stays
        // 150 although it is above the bill.
        EXPECT_EQ(Pay(TCardPayMode::SignedBill, c.id, c.password, c.amount, prOK, tenders, stayedAt), c.ok);
        // 0005 exists and gives the right password, yet its missing group gets it the same message
        // as the unknown 0009.
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(tenders.SignedBill, Money::FromString(c.signedAmount));
        // The signer is kept as "[number] name" in one string, and stays empty after a refusal.
        EXPECT_EQ(tenders.Signer, c.signer);
        EXPECT_EQ(stayedAt, c.stayed);
        EXPECT_EQ(tenders.Card, Money());
    }
}

TEST_F(CardPay, KeysTypeIntoTheFocusedRowAndTheRowsAreRelabelledForSigning)
{
    TTenderSet tenders;
    Work<TCardPayForm>([&] { return ShowCardPay(TCardPayMode::SignedBill, Money::FromInt(5), tenders); },
                       [&](TCardPayForm &d) {
                           // The dialog is the same as for a card; only the captions of the number
                           // and password rows change with the mode.
                           EXPECT_EQ(d.Label3->text(), "签单编号");
                           EXPECT_EQ(d.Label2->text(), "签单密码");
                           EXPECT_EQ(d.focusWidget(), d.Edit3); // the first row has the focus
                           TapDigits(d, "0002");
                           // Moves the focus to the password row, so the next digits no longer go
                           // to the number.
                           Tap(d.bt_Select2);
                           TapDigits(d, "88");
                           // The keypad's "88" and this "8" from the keyboard land in the same
                           // edit and make up the password 888.
                           TypeInto(d.Edit2, "8");
                           Tap(d.bt_Select1);
                           TapDigits(d, "7"); // appended: the card dialog never replaces
                           EXPECT_EQ(d.Edit3->text(), "0002");
                           EXPECT_EQ(d.Edit2->text(), "888");
                           EXPECT_EQ(d.Edit1->text(), "5.007");
                           // Empties only the selected amount row; the number and password typed
                           // before are still there for the confirmation.
                           Tap(d.bt_Clear);
                           TapDigits(d, "6");
                           // Enter in the amount row confirms as "√" does.
                           PressKey(d.Edit1, Qt::Key_Return, Qt::NoModifier, "\r");
                       });
    // 6 is more than the 5 due but below the group's 200, so it is taken unchanged.
    EXPECT_EQ(tenders.SignedBill, Money::FromInt(6));
    EXPECT_EQ(tenders.Signer, "[0002] 李四");
}

TEST_F(CardPay, TheLetterKeyTypesACardNumberWithLettersOnTheKeyboardOverTheDialog)
{
    TTenderSet tenders;
    EXPECT_TRUE(Work<TCardPayForm>([&] { return ShowCardPay(TCardPayMode::MemberCard, Money::FromInt(30), tenders); },
                                   [&](TCardPayForm &d) {
                                       Tap(d.bt_Letters);
                                       TTouchKeyboardForm *keyboard = TouchKeyboard();
                                       // A failed assertion leaves only this lambda. Work then
                                       // closes the dialog with "×", so the modal loop still ends.
                                       ASSERT_NE(keyboard, nullptr);
                                       // Its own window, kept over the modal dialog and not blocked by it.
                                       EXPECT_TRUE(keyboard->isWindow());
                                       EXPECT_EQ(keyboard->parentWidget(), &d);
                                       // Shift comes first because the stored card number has a
                                       // capital C.
                                       for (const char *key : {"Shift", "c", "1", "0", "0"})
                                           ClickAtPointer(keyboard->Key(key));
                                       EXPECT_EQ(d.Edit3->text(), "C100");
                                       Tap(d.bt_Select2);
                                       TapDigits(d, "123");
                                       // displayText gives what is drawn on the screen, while text
                                       // would give the password itself.
                                       EXPECT_EQ(d.Edit2->displayText(), "***"); // the card password as "*"
                                       Tap(d.bt_OK);
                                   }));
    EXPECT_EQ(tenders.CardNo, "C100");
    EXPECT_EQ(tenders.Card, Money::FromInt(30));
    EXPECT_EQ(TouchKeyboard(), nullptr); // gone with the dialog
}

TEST_F(CardPay, WithACardReaderTheFirstKeyReadsTheCard)
{
    QTemporaryDir folder;
    // The reader settings below go through gSettingsIni, so the globals are first set up on this
    // temporary folder.
    InitGlobals(folder.path());
    ResetCardReaderHandles();
    gSettingsIni->WriteInteger("syssetup", "sReaderType", 0);
    gSettingsIni->WriteInteger("syssetup", "sCardCom", 1);
    gSettingsIni->WriteString("syssetup", "sReaderPwd", "3a9c5e");
    QDir().mkpath(CardReaderSimFolder());
    TIniFile card(CardReaderSimFolder() + "Mwr_ic.ini");
    // Port and Code repeat the sCardCom and sReaderPwd settings written above, so change them
    // together.
    card.WriteString("Reader", "Port", "COM1");
    card.WriteBool("Card", "Inserted", true);
    card.WriteString("Card", "Code", "3a9c5e");
    // The card number starts at byte 32, behind 32 bytes of FF, and is filled with zero bytes to
    // 20. The whole 52 bytes are stored as hex, and the dialog must show "C100" without the
    // filler.
    card.WriteString(
        "Card", "Memory",
        QString::fromLatin1((QByteArray(32, '\xFF') + QByteArray("C100").leftJustified(20, '\0')).toHex()));
    // ShowCardPay builds the form, so the flag has to be set before the call for bt_Select3 to
    // become the reading key.
    gUseMemberCard = true;
    TTenderSet tenders;
    EXPECT_TRUE(Work<TCardPayForm>([&] { return ShowCardPay(TCardPayMode::MemberCard, Money::FromInt(30), tenders); },
                                   [&](TCardPayForm &d) {
                                       EXPECT_EQ(d.bt_Select3->Caption(), "读IC卡");
                                       Tap(d.bt_Select3);
                                       EXPECT_EQ(d.Edit3->text(), "C100");
                                       // Reading moves the focus on, so the password can be typed
                                       // without touching a select key.
                                       EXPECT_EQ(d.focusWidget(), d.Edit2); // the password next
                                       TapDigits(d, "123");
                                       Tap(d.bt_OK);
                                   }));
    // The flag is global and would otherwise reach later tests. The reader settings stay as they
    // are, so the plain form below shows that the flag alone changes the key back.
    gUseMemberCard = false;
    EXPECT_EQ(Shown(), QStringList{"i:支付前卡上余额:100,支付后当前余额:70。"});
    EXPECT_EQ(tenders.CardNo, "C100");
    EXPECT_EQ(tenders.Card, Money::FromInt(30));
    // Without a reader the key selects, as the others do.
    TCardPayForm plain(TCardPayMode::MemberCard);
    EXPECT_EQ(plain.bt_Select3->Caption(), "选中");
}
