// The member options through their form: the station's reader in [syssetup] (its key stored
// protected, older plain keys still read), the options of the one SystemSet row, the points
// rule refused below 1 元 per point, and "保存成功！" only when the row was there.
#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "devices/cardreaders.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"
#include "members/membersettingsform.h"
#include "tests/members/memberfixture.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// Drives the member options form through its controls and checks the two places a save reaches:
// the station's [syssetup] section, read with Key, and the SystemSet row, read as one string with
// Options. Tests that check loading open a second form after the save and compare its controls
// with what was entered. Refusals are checked from the other side, by the prompt shown and by
// values that must not have changed.
class MemberSettingsForm : public ::testing::Test {
protected:
    // The key file goes into the test's own folder. This has to happen before a form loads or
    // saves the reader key, since protecting and unprotecting depend on it. The member db is
    // already built when this body runs, so its folder exists.
    MemberSettingsForm() { SetProtectedSettingsKeyPath(db.folder.filePath(QStringLiteral("protected.key"))); }

    // The fallback "(none)" tells a key that was never written from one stored empty.
    static QString Key(const char *key, const QString &fallback = QStringLiteral("(none)"))
    {
        return gSettingsIni->ReadString(QStringLiteral("syssetup"), QString::fromLatin1(key), fallback);
    }

    // One comparison covers eleven columns, in the order of the select. concat_ws skips nulls, so
    // a null column would shorten the string and shift what follows instead of leaving an empty
    // place.
    QString Options()
    {
        return db.Value("select concat_ws('|', sUseCard, sUseID, sCardCom, sUseIntegral, sMIntegral, sTimeInteg,"
                        " sRManual, sUseBirthday, sDays, sSendSMS, sManualIC) from SystemSet");
    }

    MemberDatabase db;
};

} // namespace

TEST_F(MemberSettingsForm, AStationWithoutReaderKeysShowsTheDefaults)
{
    auto form = Shown<TMemberSettingsForm>();
    EXPECT_EQ(form->cbbCardCom->Text(), "USB");
    EXPECT_EQ(form->cbbCardCom->Items().size(), 13);
    EXPECT_EQ(form->cbbReaderType->Text(), "接触式");
    EXPECT_EQ(form->edtReaderPwd->text(), "3a9c5e17b2d4");
    EXPECT_EQ(form->edtReaderBunds->text(), "115200");
    EXPECT_TRUE(form->rbStripeCard->isChecked());
    EXPECT_TRUE(form->rbNoIntegral->isChecked());
    // Stripe cards need no reader, so its controls are off, and without a points rule both points
    // fields are off too.
    EXPECT_FALSE(form->cbbCardCom->isEnabled());
    EXPECT_FALSE(form->edtMIntegral->isEnabled());
    EXPECT_FALSE(form->edtTimeInteg->isEnabled());
}

TEST_F(MemberSettingsForm, StripeCardsKeepAndSaveTheReaderAndTheKeyIsProtected)
{
    auto form = Shown<TMemberSettingsForm>();
    Click(form->rbICCard);
    for (QWidget *w : std::initializer_list<QWidget *>{form->cbbCardCom, form->cbbReaderType, form->edtReaderBunds,
                                                       form->edtReaderPwd})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Entry 0 is USB, so entry 3 is COM3; entry 1 of the reader type is 非接触式.
    Choose(form->cbbCardCom, 3);
    Choose(form->cbbReaderType, 1);
    Type(form->edtReaderBunds, "9600");
    Type(form->edtReaderPwd, "a1b2c3d4e5f6");
    SaveShot(form.get(), "members-memberset");
    // Going back to stripe cards disables the four reader fields but must not clear them: the save
    // below still writes what was typed.
    Click(form->rbStripeCard);
    for (QWidget *w : std::initializer_list<QWidget *>{form->cbbCardCom, form->cbbReaderType, form->edtReaderBunds,
                                                       form->edtReaderPwd})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    Click(form->btnSave);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存成功！"});
    // The row stores the port by its caption, COM3, while the station's key stores the entry's
    // index, 3. Stripe cards are the case where sUseCard and sUseID are both 0.
    EXPECT_EQ(Options(), "0|0|COM3|0|1.0000|0|0|0|0|0|0");
    EXPECT_EQ(Key("sUseCard"), "0");
    EXPECT_EQ(Key("sCardCom"), "3");
    EXPECT_EQ(Key("sReaderType"), "1"); // the contactless reader, as the card readers read it
    EXPECT_EQ(Key("sReaderBunds"), "9600");
    EXPECT_TRUE(IsProtectedSetting(Key("sReaderPwd")));
    EXPECT_FALSE(Key("sReaderPwd").contains("a1b2c3d4e5f6"));
    // The card readers read the key saved here.
    EXPECT_EQ(ReadCardReaderSetup().ReaderKey, "a1b2c3d4e5f6");
    // Whether the station reads cards at all is the front settings' key, not this one.
    EXPECT_EQ(gSettingsIni->ReadString(QStringLiteral("SystemSet"), QStringLiteral("sUseCard"), QStringLiteral("-")),
              "-");

    // A new form has to get its values from what was saved, not from the controls of the first.
    auto again = Shown<TMemberSettingsForm>();
    EXPECT_TRUE(again->rbStripeCard->isChecked());
    EXPECT_EQ(again->cbbCardCom->Text(), "COM3");
    EXPECT_EQ(again->cbbReaderType->Text(), "非接触式");
    EXPECT_EQ(again->edtReaderPwd->text(), "a1b2c3d4e5f6");

    // IC and ID cards.
    Click(again->rbICCard);
    Click(again->btnSave);
    // The first nine characters hold sUseCard, sUseID and the port: IC cards give 1|0, ID cards
    // 0|1.
    EXPECT_EQ(Options().left(9), "1|0|COM3|");
    EXPECT_EQ(Key("sUseCard"), "1");
    Click(again->rbIDCard);
    Click(again->btnSave);
    EXPECT_EQ(Options().left(9), "0|1|COM3|");
}

TEST_F(MemberSettingsForm, APlainKeyOfAnOlderFileIsRead)
{
    // Written straight to the settings, past the form, so that the key lies there unprotected.
    gSettingsIni->WriteString(QStringLiteral("syssetup"), QStringLiteral("sReaderPwd"), QStringLiteral("ffffffffffff"));
    auto form = Shown<TMemberSettingsForm>();
    EXPECT_EQ(form->edtReaderPwd->text(), "ffffffffffff");
    // Saving without touching the field is enough to turn the plain key into a protected one with
    // the same content.
    Click(form->btnSave);
    EXPECT_TRUE(IsProtectedSetting(Key("sReaderPwd")));
    EXPECT_EQ(UnprotectSetting(Key("sReaderPwd")), "ffffffffffff");
}

TEST_F(MemberSettingsForm, ThePointsRuleAndTheOtherOptionsAreSavedAndShownAgain)
{
    auto form = Shown<TMemberSettingsForm>();
    Click(form->rbByVisits);
    EXPECT_TRUE(form->edtTimeInteg->isEnabled());
    EXPECT_FALSE(form->edtMIntegral->isEnabled());
    EXPECT_FALSE(form->lblMIntegral->isEnabled());
    Type(form->edtTimeInteg, "3");
    Click(form->chkBirthday);
    Type(form->edtDays, "7");
    // A click toggles, so this relies on the three boxes starting unticked.
    for (QWidget *box : std::initializer_list<QWidget *>{form->chkManualIC, form->chkSendSMS, form->chkRManual})
        Click(box);
    Click(form->btnSave);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存成功！"});
    // Points by visits is rule 2, with 3 in sTimeInteg. The amount per point keeps its 1.0000,
    // because its field was disabled and not typed in. The 7 is sDays, and the four ones are the
    // ticked boxes.
    EXPECT_EQ(Options(), "0|0|USB|2|1.0000|3|1|1|7|1|1");

    auto again = Shown<TMemberSettingsForm>();
    EXPECT_TRUE(again->rbByVisits->isChecked());
    EXPECT_TRUE(again->edtTimeInteg->isEnabled());
    EXPECT_EQ(again->edtTimeInteg->Value(), 3);
    EXPECT_TRUE(again->chkBirthday->isChecked());
    EXPECT_EQ(again->edtDays->Value(), 7);
    EXPECT_TRUE(again->chkRManual->isChecked());
}

TEST_F(MemberSettingsForm, PointsByAmountNeedAtLeastOneYuanPerPoint)
{
    auto form = Shown<TMemberSettingsForm>();
    Click(form->rbByAmount);
    EXPECT_TRUE(form->edtMIntegral->isEnabled());
    EXPECT_TRUE(form->lblMIntegral->isEnabled());
    Type(form->edtMIntegral, "0.5");
    Click(form->btnSave);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"按消费金额计算积分时，每消费金额不能小于1元！"});
    EXPECT_EQ(form->focusWidget(), form->edtMIntegral);
    EXPECT_EQ(Options(), "0|0|USB|0|1.0000|0|0|0|0|0|0");
    // A save writes the station's keys before the row, so a missing key shows that the check comes
    // ahead of both.
    EXPECT_EQ(Key("sCardCom"), "(none)");

    db.prompts.Clear();
    Type(form->edtMIntegral, "10");
    Click(form->btnSave);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存成功！"});
    EXPECT_EQ(Options(), "0|0|USB|1|10.0000|0|0|0|0|0|0");
}

TEST_F(MemberSettingsForm, NoRowNoRightNoSuccess)
{
    auto form = Shown<TMemberSettingsForm>();
    Click(form->chkSendSMS);
    // The row disappears while the form is open. The update then finds nothing to change, and the
    // form must not report success.
    db.Exec("delete from SystemSet");
    Click(form->btnSave);
    EXPECT_TRUE(db.prompts.Texts().isEmpty());
    EXPECT_EQ(Key("sCardCom"), "0"); // the station's keys are written first

    db.Exec("insert into SystemSet (sUseCard) values (0)");
    gOperatorName = QStringLiteral("张三");
    // Twenty rights are granted except the one at index 14, counted from zero, so the refusal can
    // be put down to that one.
    gRightsMember = QString(20, QLatin1Char('1')).replace(14, 1, QLatin1Char('0'));
    Click(form->btnSave);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
    // The box is still ticked on the form; the 0 of the new row shows that the refused save did
    // not reach it.
    EXPECT_EQ(db.Value("select sSendSMS from SystemSet"), "0");
}
