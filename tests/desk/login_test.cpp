// The operator login: refusals with their texts, the single-login rule, and what a successful
// login leaves in the globals, Settings.ini and the log.
#include "controls/kwedit.h"
#include "desk/login.h"
#include "core/inifile.h"
#include "core/operatorpassword.h"
#include "core/sqlhelper.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/keys.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types an id and a password into the dialog and presses the log-in button.
bool LogIn(TOperatorLoginForm &login, const QString &id, const QString &password)
{
    // The texts are set directly instead of typed; the key path has its own test below. A dialog's
    // result starts as Rejected, so a refusal that leaves it open gives false.
    login.edtName->SetText(id);
    login.edtPwd->SetText(password);
    login.AdvShapeButton2->click();
    return login.result() == QDialog::Accepted;
}

// The globals outlive a single test, so they are emptied first; otherwise an earlier login could
// pass for the result of this one.
void ClearOperator()
{
    gOperator = gOperatorId = gOperatorName = gOperatorPwd = QString();
    gRightsFront = gRightsMember = gRightsReport = QString();
}

} // namespace

TEST(OperatorRights, PaddedToTheirMinimumLengths)
{
    DeskDatabase db;
    QSqlDatabase other = db.database.open();
    execOrFail(other, "insert into SetPowerGroup (sID, sPower1, sPower4) values ('009', ' 1101 ', '11')");
    const QStringList rights = LoadOperatorRights("009");
    ASSERT_EQ(rights.size(), 11);
    // The blanks around the stored text are dropped before zeros are added on the right: " 1101 "
    // becomes 1101 plus 13 zeros, 17 characters, and "11" becomes 11000. Columns left unset come
    // back as zeros alone.
    EXPECT_EQ(rights[0], "1101" + QString(13, '0'));
    EXPECT_EQ(rights[3], "11000");
    EXPECT_EQ(rights[9], "00");
    // A group id without a row is no error: it gives strings of zeros at their minimum lengths, so
    // no right is granted.
    const QStringList none = LoadOperatorRights("404");
    EXPECT_EQ(none[2], QString(18, '0'));
    EXPECT_EQ(none[10], QString(11, '0'));
}

TEST(OperatorLogin, RefusalsLeaveTheDialogOpenAndTheGlobalsAlone)
{
    DeskDatabase db;
    ClearOperator();
    QSqlDatabase other = db.database.open();
    execOrFail(other, "insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState)"
                      " values ('0003', '王五', '"
                          + OperatorPasswordHash("secret") + "', '002', 1)");
    // Operator 0003 is logged in at another HallDesk: that station holds its login slot.
    QSqlQuery elsewhere(other);
    ASSERT_TRUE(elsewhere.exec("select * from p_LineData('" + gDbName + "Frnt0003')"));

    struct Case {
        QString id, password;
        TPromptKind kind;
        QString text;
        bool focusPassword;
    };
    // Each row is stopped by a different check. The id is trimmed first, so blanks alone count as
    // an empty name and " 0002" is reported as 0002. The password given for 0003 is the right one,
    // which leaves the login slot as the only obstacle.
    const Case cases[] = {
        {"  ", "", TPromptKind::Warning, "登陆名称不能为空！", false},
        {"9999", "", TPromptKind::Error, "用户编号不存在！", false},
        {"0001", "321", TPromptKind::Error, "密码错误！", true},
        {" 0002", "123", TPromptKind::Warning, "用户 0002的帐号已被停用!", false},
        {"0003", "secret", TPromptKind::Warning, "用户0003已经登录，请选择其它用户名！", false},
    };
    // One dialog goes through every case, so each refusal also has to leave it fit for the next
    // attempt.
    TOperatorLoginForm login(FrontDeskLogin());
    login.show();
    for (const Case &c : cases) {
        db.prompts.Clear();
        EXPECT_FALSE(LogIn(login, c.id, c.password)) << c.text.toStdString();
        ASSERT_EQ(db.prompts.Entries().size(), 1) << c.text.toStdString();
        EXPECT_EQ(db.prompts.Entries()[0].text, c.text);
        EXPECT_EQ(db.prompts.Entries()[0].kind, c.kind);
        EXPECT_TRUE(login.isVisible());
        // Only a wrong password puts the focus on the password edit; the other refusals concern
        // the operator and return to the name.
        EXPECT_EQ(login.focusWidget(), c.focusPassword ? login.edtPwd : login.edtName) << c.text.toStdString();
    }
    EXPECT_TRUE(gOperator.isEmpty());
    EXPECT_TRUE(gRightsFront.isEmpty());
}

TEST(OperatorLogin, SuccessLoadsTheOperatorAndRemembersIt)
{
    DeskDatabase db;
    ClearOperator();
    QSqlDatabase other = db.database.open();
    // A plain password of an older row, stored with trailing blanks.
    execOrFail(other, "update PersonnelInfo set pPassWord = '123  ' where pID = '0001'");
    execOrFail(other,
               "update SetPowerGroup set sPower1 = '1101', sPower2 = '1011', sPower4 = '10001' where sID = '002'");
    // Declared outside the block because the dialog keeps a pointer to it and the text is read
    // after the dialog is gone.
    QLabel userLabel;
    {
        TOperatorLoginForm login(FrontDeskLogin());
        login.UserLabel = &userLabel;
        EXPECT_EQ(login.edtName->Text(), "0000"); // nothing remembered yet
        login.show();
        ASSERT_TRUE(LogIn(login, " 0001", "123"));
    }
    EXPECT_EQ(gOperatorId, "0001");
    EXPECT_EQ(gOperatorName, "张三");
    EXPECT_EQ(gOperator, "[0001]张三");
    // The global keeps the password as stored, trailing blanks included, although "123" was typed
    // and accepted.
    EXPECT_EQ(gOperatorPwd, "123  ");
    // The first character of each rights string is not carried over. sPower1 "1101" is padded to
    // 17 characters and leaves 101 plus 13 zeros; sPower4 "10001" already has its 5 and leaves
    // 0001.
    EXPECT_EQ(gRightsFront, "101" + QString(13, '0'));
    EXPECT_EQ(gRightsMember, "011" + QString(9, '0'));
    EXPECT_EQ(gRightsReport, "0001");
    EXPECT_EQ(userLabel.text(), "操作员：[0001]张三");
    EXPECT_EQ(gSettingsIni->ReadString("system", "User", ""), "张三");
    EXPECT_TRUE(db.prompts.Entries().isEmpty());

    TQuery log;
    TSqlHelper().OpenQuery(log, "select sType, sContent, sAdmin from SysLog");
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName("sType").AsString(), "登陆");
    EXPECT_EQ(log.FieldByName("sContent").AsString(), "用户：[0001]张三登陆");

    // The next start presets the id as it was typed.
    TOperatorLoginForm next(FrontDeskLogin());
    EXPECT_EQ(next.edtName->Text(), " 0001");
    // The same operator may log in again at this station (after a hand-over).
    next.show();
    EXPECT_TRUE(LogIn(next, "0001", "123"));
}

TEST(OperatorLogin, KeysAndCancel)
{
    DeskDatabase db;
    const struct {
        QString id;
        QString password;
        QString shown; // the password edit shows one "*" per typed character
        QString op;
    } cases[] = {
        {"0000", "", "", "[0000]admin"}, // the administrator's shipped password is empty (stored hashed)
        {"0001", "123", "***", "[0001]张三"},
    };
    for (const auto &c : cases) {
        ClearOperator();
        // A new dialog for each round: the second one starts with the id remembered from the
        // first, so the typed id has to replace the preset one.
        TOperatorLoginForm login(FrontDeskLogin());
        login.show();
        login.activateWindow();
        login.edtName->setFocus();
        QTest::keyClick(login.edtName, Qt::Key_A, Qt::ControlModifier); // over the preset id
        QTest::keyClicks(login.edtName, c.id);
        // Return in the name edit only moves on to the password; Return there submits the login.
        PressKey(login.edtName, Qt::Key_Return);
        EXPECT_EQ(login.focusWidget(), login.edtPwd);
        QTest::keyClicks(login.edtPwd, c.password);
        EXPECT_EQ(login.edtPwd->displayText(), c.shown);
        PressKey(login.edtPwd, Qt::Key_Return);
        EXPECT_EQ(login.result(), QDialog::Accepted) << db.prompts.Texts().join(";").toStdString();
        EXPECT_EQ(gOperator, c.op);
    }

    TOperatorLoginForm cancelled(FrontDeskLogin());
    cancelled.show();
    cancelled.AdvShapeButton1->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // Rejected is also the result of a dialog nobody has answered, so it is the closed window that
    // shows the cancel button worked.
    EXPECT_FALSE(cancelled.isVisible());
}
