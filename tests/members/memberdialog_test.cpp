// The member dialog through the real form: its checks, the row an add writes, a used number,
// what an edit keeps, the picture rules and a level that is gone.
#include "controls/kwbutton.h"
#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "members/memberdialog.h"
#include "core/cardpassword.h"
#include "service/memberrecords.h"
#include "tests/members/memberfixture.h"
#include "tests/support/transactionprompts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace {

// Drives the member add and edit dialog through its own controls, then compares the prompts, the
// focus and the rows left in the database. gtest builds a new fixture, and so a new db, for each
// test. Shown without a number opens the dialog for adding, with one it loads that member first;
// the tests then fill fields and save by F2 or the OK button. A refused save should leave the
// dialog open with its prompt recorded in db.prompts, an accepted one ends with QDialog::Accepted.
// The column limits are tested by calling SaveMember directly.
class MemberDialogTest : public ::testing::Test {
protected:
    // Hides the fixture header's Shown template inside this class, because an edit has to load its
    // member before the window appears. The load is checked with EXPECT_TRUE, as gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::unique_ptr<TMemberDialog> Shown(const QString &editCardNo = QString())
    {
        auto form = std::make_unique<TMemberDialog>();
        if (!editCardNo.isEmpty()) {
            EXPECT_TRUE(form->EditMember(editCardNo));
        }
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        return form;
    }

    // Chooses the picture file through the picture's menu.
    void ChoosePicture(TMemberDialog &form, const QString &path)
    {
        // The name is queued before the menu is touched, since triggering the action asks for the
        // file at once.
        db.prompts.QueueFileName(path);
        Click(form.Image1);
        ASSERT_TRUE(form.PopupMenu1->isVisible());
        form.PopupMenu1->actions().value(0)->trigger();
        // Triggering the action from code does not close the popup as a mouse click would, so it
        // is hidden here.
        form.PopupMenu1->hide();
    }

    // The QFile closes when the function returns, so the bytes are on disk before a caller uses
    // the path.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = db.folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // The format argument alone decides the encoding, which lets a test put PNG bytes under a .jpg
    // name.
    static QByteArray Picture(const char *format)
    {
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // The fixture starts with two members, M01 and M02, so "2" after a refusal means that nothing
    // was added.
    QString Count() { return db.Value("select count(*) from Custom"); }

    MemberDatabase db;
};

} // namespace

TEST_F(MemberDialogTest, ChecksInTheirOrderBeforeAnythingIsWritten)
{
    // Most rows break several rules at once, so the prompt shows which check comes first. In the
    // second row the number is blank, the name empty and the passwords differ, yet the number is
    // reported. In the last row " 12" and "12 " count as equal, so the check reaches the level.
    const struct {
        const char *number, *name, *password, *confirmation;
        bool levels;
        const char *text;
        const char *focus;
    } cases[] = {
        {"", "王五", "", "", true, "会员编号不能为空！", "KWEdit1"},
        {"  ", "", "1", "2", true, "会员编号不能为空！", "KWEdit1"},
        {"C1", " ", "1", "2", false, "会员名称不能为空！", "KWEdit2"},
        {"C1", "王五", "12", "13", false, "两次输入的会员密码不相同，请重新输入！", "KWEdit3"},
        {"C1", "王五", " 12", "12 ", false, "请选择会员级别！", "KWComboBox2"},
    };
    for (const auto &c : cases) {
        // The levels stay deleted for the following rows. Without this the level prompt could not
        // be reached, because the add dialog opens with a level already selected.
        if (!c.levels)
            db.Exec("delete from ClientLevel");
        auto form = Shown();
        Type(form->KWEdit1, c.number);
        Type(form->KWEdit2, c.name);
        Type(form->KWEdit3, c.password);
        Type(form->KWEdit4, c.confirmation);
        // Clearing after the typing leaves just what the save itself prompts.
        db.prompts.Clear();
        PressKey(form->KWEdit4, Qt::Key_F2);
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text}) << c.text;
        EXPECT_EQ(db.prompts.Entries().value(0).kind, TPromptKind::TipBox);
        EXPECT_EQ(form->focusWidget()->objectName(), c.focus) << c.text;
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(Count(), "2");
}

TEST_F(MemberDialogTest, AnAddWritesTheRowAsTyped)
{
    auto form = Shown();
    // The proposed number is a suggestion: it is replaced by C100 below, and C100 is what gets
    // stored.
    EXPECT_EQ(form->KWEdit1->text(), "MI01261214001");
    EXPECT_EQ(form->focusWidget(), form->KWEdit1);
    Type(form->KWEdit1, "C100");
    PressKey(form->KWEdit1, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->KWEdit2);
    Type(form->KWEdit2, " 王五 ");
    PressKey(form->KWEdit2, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->KWEdit3);
    // The blanks around the password are dropped: it equals the confirmation "123", and the stored
    // value later matches "123".
    Type(form->KWEdit3, " 123 ");
    Type(form->KWEdit4, "123");
    Choose(form->KWComboBox1, 1);
    Type(form->KWEdit5, "13900000009");
    Type(form->KWEdit7, "北京路1号");
    Choose(form->KWComboBox2, 1);
    Choose(form->KWComboBox3, 1);
    // The 88.5 goes to cSum while cMoney starts at 0.0000. The 12 below goes to both cIntegral and
    // cLastInteg, with cUseInteg at 0.
    Type(form->KWFloatEdit1, "88.5");
    Type(form->KWIntEdit1, "12");
    Type(form->KWMemo1, "常客");
    // In an add this click ticks the expiry, which gives 2027-12-14. The next test leaves it alone
    // and stores no expiry date.
    Click(form->ExpiryCheck);
    SaveShot(form.get(), "members-memberdialog");
    PressKey(form->KWEdit2, Qt::Key_F2);
    ASSERT_EQ(form->result(), QDialog::Accepted) << db.prompts.Texts().join(" ").toStdString();
    // No birthday kind: no birthday, whatever the date edit shows; the opening date unticked.
    EXPECT_EQ(db.Rows("select cId, cName, cjm, cSex, cType, cLevel, cMobileTel, cAddr, cCount, cSum,"
                      " cIntegral, cUseInteg, cLastInteg, cBirthday, cBirthday_Zt, cCardStat, cDateBegin,"
                      " cDateLast, cMemo, cMoney, cUpToDate from Custom where cId = 'C100'"),
              QStringList{"C100|王五|WW|女||002|13900000009|北京路1号|0|88.5000|12|0|12||0|1|||常客|"
                          "0.0000|2027-12-14"});
    // The password is read apart from the other columns and tested with CardPasswordMatches, since
    // it is not stored as typed. The wrong "124" proves that the match is not simply true for any
    // input.
    const QStringList password = db.Rows("select cPassWord from Custom where cId = 'C100'");
    ASSERT_EQ(password.size(), 1);
    EXPECT_TRUE(CardPasswordMatches("123", password[0])) << password[0].toStdString();
    EXPECT_FALSE(CardPasswordMatches("124", password[0]));
    EXPECT_EQ(db.Rows("select sType, sContent from SysLog"), QStringList{"添加|添加会员, 编号:C100,名称:王五"});
}

// No level is chosen here and the save still passes, because the add dialog preselects one. Both
// password fields stay empty and an empty string is stored, not an encoded one.
TEST_F(MemberDialogTest, BirthdayOpeningDateAndTheEmptyPassword)
{
    auto form = Shown();
    Type(form->KWEdit2, "赵六");
    // The index of the birthday kind is what cBirthday_Zt stores, here 2. The date edit has to be
    // enabled by then for the date to count.
    Choose(form->KWComboBox4, 2);
    EXPECT_TRUE(form->KWDateEdit1->isEnabled());
    Type(form->KWDateEdit1, "2000-03-08");
    // Ticking the opening date stores 2026-12-14, where the unticked box of the previous test
    // stored nothing.
    Click(form->CheckBox1);
    Click(form->btnOK);
    ASSERT_EQ(form->result(), QDialog::Accepted) << db.prompts.Texts().join(" ").toStdString();
    EXPECT_EQ(db.Rows("select cPassWord, cBirthday, cBirthday_Zt, cDateBegin, cUpToDate from Custom"
                      " where cId = 'MI01261214001'"),
              QStringList{"|2000-03-08|2|2026-12-14|"});
}

TEST_F(MemberDialogTest, AUsedNumberIsRefusedInWords)
{
    auto form = Shown();
    Type(form->KWEdit1, "M01");
    Type(form->KWEdit2, "冒名");
    Click(form->btnOK);
    // The prefix shows that the refusal comes from the save and not from the field checks. The row
    // of M01 must keep its name, so an add never turns into an overwrite.
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存失败：会员编号“M01”已经存在，请使用其他编号！"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(db.Value("select cName from Custom where cId = 'M01'"), "张三");
}

TEST_F(MemberDialogTest, TextsTheColumnsCannotHoldAreRefusedInWords)
{
    // Each entry spoils one field of an otherwise acceptable record, so the refusal can be traced
    // to that field. The name has 10000 characters against a limit of 50; the memo ends in a null
    // character, which PostgreSQL text cannot hold.
    const struct {
        std::function<void(TMemberRecord &)> spoil;
        const char *refusal;
    } cases[] = {
        {[](TMemberRecord &m) { m.Name = QString(10000, QChar(u'王')); }, "会员名称不能超过50个字符，请重新录入！"},
        {[](TMemberRecord &m) { m.Memo = QStringLiteral("老客") + QChar(0); }, "备注不能含有空字符，请重新录入！"},
    };
    for (const auto &c : cases) {
        TMemberRecord m;
        m.CardNo = "C200";
        m.Name = "王五";
        m.LevelId = "1";
        c.spoil(m);
        try {
            SaveMember(m, true, QString(), nullptr);
            // Reached when SaveMember accepts the record. An exception of another type passes the
            // catch below and fails the test too.
            ADD_FAILURE() << c.refusal;
        } catch (const EMemberRefused &e) {
            EXPECT_EQ(e.Text(), c.refusal);
        }
    }
    EXPECT_EQ(Count(), "2");
}

TEST_F(MemberDialogTest, AnEditKeepsWhatTheDialogDoesNotOwn)
{
    // These columns get values that differ from a new member's, so a save that reset them would
    // show in the final comparison.
    db.Exec("update Custom set cCount = 4, cUseInteg = 3, cLastInteg = 4, cDateLast = '2026-12-01 18:00',"
            " cUpToDate = '2027-06-30', cBirthday = '1990-05-01', cBirthday_Zt = 1 where cId = 'M01'");
    auto form = Shown("M01");
    EXPECT_EQ(form->windowTitle(), "修改会员");
    EXPECT_FALSE(form->KWEdit1->isEnabled());
    EXPECT_FALSE(form->KWEdit3->isEnabled());
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(form->KWDateEdit2->text(), "2026-01-01");
    EXPECT_EQ(form->KWComboBox2->Text(), "金卡");
    EXPECT_EQ(form->KWComboBox4->ItemIndex(), 1);
    EXPECT_EQ(form->KWDateEdit1->text(), "1990-05-01");
    // Enter in the name stays while the password cannot be typed.
    form->KWEdit2->setFocus();
    PressKey(form->KWEdit2, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->KWEdit2);
    Type(form->KWEdit2, "张三丰");
    // Neither amount reaches the row: cSum stays 50.0000 and cIntegral stays 7, although 999 and
    // 99 are typed.
    Type(form->KWFloatEdit1, "999");
    Type(form->KWIntEdit1, "99");
    Click(form->ExpiryCheck); // the expiry date unticked: no expiry
    // Kind 0 clears the stored birthday as well: 1990-05-01 becomes empty and cBirthday_Zt becomes
    // 0.
    Choose(form->KWComboBox4, 0);
    Click(form->btnOK);
    ASSERT_EQ(form->result(), QDialog::Accepted) << db.prompts.Texts().join(" ").toStdString();
    // cjm follows the new name, from 张三丰 to ZSF, while the password, the balance, the counters and
    // both dates of use keep their values.
    EXPECT_EQ(db.Rows("select cName, cjm, cPassWord, cMoney, cSum, cIntegral, cUseInteg, cLastInteg, cCount,"
                      " cDateBegin, cDateLast, cUpToDate, cBirthday, cBirthday_Zt from Custom where cId = 'M01'"),
              QStringList{"张三丰|ZSF|abc|100.0000|50.0000|7|3|4|4|2026-01-01|2026-12-01 18:00|||0"});
    EXPECT_EQ(db.Rows("select sType, sContent from SysLog"), QStringList{"修改|修改会员, 编号: M01,名称:张三丰"});
}

TEST_F(MemberDialogTest, AMemberGoneMeanwhileIsNotSavedAsEdited)
{
    auto form = Shown("M01");
    // The row vanishes while the dialog still holds its data. The save has to notice this instead
    // of reporting success, and must not leave a log row for an edit that did not happen.
    db.Exec("delete from Custom where cId = 'M01'");
    Click(form->btnOK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"保存失败：会员“M01”已不存在，可能已被删除或换卡！"});
    EXPECT_EQ(db.Value("select count(*) from SysLog"), "0");
}

TEST_F(MemberDialogTest, PicturesAreCheckedBeforeTheTransaction)
{
    const QByteArray jpeg = Picture("JPG");
    QByteArray large = jpeg;
    // The file still begins as a real JPEG, so its size is the reason for the refusal: it exceeds
    // the cap by the length of the original picture.
    large.append(QByteArray(kMemberPictureCap, '\0'));
    const struct {
        const char *file;
        QByteArray bytes;
        const char *text;
    } refused[] = {
        {"large.jpg", large, "保存失败：会员照片超过2MB，请选择较小的图片！"},
        {"png.jpg", Picture("PNG"), "保存失败：所选文件不是JPEG图片，请重新选择会员照片！"},
        {"text.jpg", "not a picture", "保存失败：所选文件不是JPEG图片，请重新选择会员照片！"},
    };
    for (const auto &c : refused) {
        auto form = Shown();
        Type(form->KWEdit2, "王五");
        ChoosePicture(*form, WriteFile(c.file, c.bytes));
        // Drops the entry recorded by the file question, leaving the save's refusal alone.
        db.prompts.Clear();
        Click(form->btnOK);
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text}) << c.file;
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(Count(), "2");

    // A member stored without a picture gets the chosen one; an edit choosing none keeps it.
    const QString file = WriteFile("photo.jpg", jpeg);
    {
        // The block destroys this dialog before the next one opens, so the picture seen there must
        // come from the database.
        auto form = Shown("M02");
        ChoosePicture(*form, file);
        EXPECT_FALSE(form->Image1->pixmap().isNull());
        SaveShot(form.get(), "members-memberdialog-edit");
        Click(form->btnOK);
        ASSERT_EQ(form->result(), QDialog::Accepted);
    }
    {
        auto form = Shown("M02");
        EXPECT_FALSE(form->Image1->pixmap().isNull());
        Click(form->btnOK);
        ASSERT_EQ(form->result(), QDialog::Accepted);
    }
    // One row of exactly the JPEG's length shows that the bytes were stored unchanged and that the
    // second save neither removed nor duplicated them.
    EXPECT_EQ(db.Rows("select pMebID, length(pMebPicture) = " + QString::number(jpeg.size()) + " from MebPicture"),
              QStringList{"M02|true"});
}

TEST_F(MemberDialogTest, ALevelGoneShowsNoneAndTheSaveAsksForOne)
{
    // No level has the code 009, so the combo box has nothing to select and stays at -1. The save
    // must ask for a level rather than write the old code back or pick one silently.
    db.Exec("update Custom set cLevel = '009' where cId = 'M01'");
    auto form = Shown("M01");
    EXPECT_EQ(form->KWComboBox2->ItemIndex(), -1);
    Click(form->btnOK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{"请选择会员级别！"});
    Choose(form->KWComboBox2, 1);
    Click(form->btnOK);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(db.Value("select cLevel from Custom where cId = 'M01'"), "002");
}

TEST_F(MemberDialogTest, TheProposedNumberFollowsTheStationsSequence)
{
    // The next number is one above the highest with the same prefix: 007 gives 008. The 020
    // belongs to another prefix and is ignored.
    db.Exec("insert into Custom (cId, cName) values ('MI01261214007', 'A'), ('MI02261214020', 'B')");
    EXPECT_EQ(Shown()->KWEdit1->text(), "MI01261214008");
}

// The log row is written in the save's own transaction: when it fails, nothing is saved, and
// the failure is shown after the rollback, not while the member's row is locked.
TEST_F(MemberDialogTest, ALogRowThatFailsSavesNothingAndIsShownAfterTheRollback)
{
    // From here on each insert into SysLog raises an error inside the transaction that also writes
    // the member.
    db.Exec("create function refuse_log() returns trigger language plpgsql as"
            " $$ begin raise exception 'log refused'; end $$");
    db.Exec("create trigger refuse_log before insert on SysLog for each row execute function refuse_log()");
    // An add must leave no C100 row, and an edit must leave the old name, so both kinds of save
    // are rolled back.
    const struct {
        const char *editing;
        std::function<void(TMemberDialog &)> fill;
        const char *check, *unchanged;
    } cases[] = {
        {"",
         [](TMemberDialog &f) {
             Type(f.KWEdit1, "C100");
             Type(f.KWEdit2, "王五");
             Choose(f.KWComboBox2, 1);
         },
         "select count(*) from Custom where cId = 'C100'", "0"},
        {"M01", [](TMemberDialog &f) { Type(f.KWEdit2, "张三丰"); }, "select cName from Custom where cId = 'M01'",
         "张三"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.editing);
        // Created anew for each case, so its list of texts starts empty, and before the form, so
        // that it is in place for whatever the form prompts.
        TTransactionPrompts prompts;
        auto form = Shown(c.editing);
        c.fill(*form);
        PressKey(form->KWEdit2, Qt::Key_F2);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(prompts.ShownInTransaction, QStringList());
        ASSERT_EQ(prompts.Texts().size(), 1);
        EXPECT_TRUE(prompts.Texts()[0].startsWith("保存失败：")) << prompts.Texts()[0].toStdString();
        // The server adds its own wording around the message, hence the test for a part of the
        // text rather than an exact match.
        EXPECT_TRUE(prompts.Texts()[0].contains("log refused")) << prompts.Texts()[0].toStdString();
        EXPECT_EQ(db.Value(c.check), c.unchanged);
    }
}
