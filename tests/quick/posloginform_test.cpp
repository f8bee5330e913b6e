// The cashier's login at HallQuick, typed on its keypad: refusals, the single-login rule at
// start-up only, and what a login leaves behind.
#include "quick/posloginform.h"

#include "core/inifile.h"
#include "tests/quick/posstation.h"
#include "tests/support/keys.h"

#include <QLineEdit>
#include <QTest>

namespace {

class PosLoginTest : public PosStation {
protected:
    // Types the id on the keyboard and the password on the keypad, then presses Enter.
    static void Type(TPosLoginForm &login, const QString &id, const QString &password)
    {
        login.show();
        WaitActive(&login);
        ClickAtPointer(login.Edit_Use); // the box the keypad types into
        ClickAtPointer(login.btn_Clear);
        QTest::keyClicks(login.Edit_Use, id);
        ClickAtPointer(login.Edit_Psw);
        ClickAtPointer(login.btn_Clear);
        for (const QChar c : password)
            ClickAtPointer(login.Digit[c.digitValue()]);
        PressKey(login.Edit_Psw, Qt::Key_Return);
    }
};

TEST_F(PosLoginTest, RefusesAndAdmitsAsTheCashierTypes)
{
    // 0002 is logged in at another HallQuick station: that station holds the slot.
    QSqlDatabase elsewhere = database.database.open();
    QSqlQuery holder(elsewhere);
    ASSERT_TRUE(holder.exec("select * from p_LineData('" + gDbName + "Pos0002')"));

    const struct {
        TPosLoginMode mode;
        QString id, password, message;
        bool accepted;
    } cases[] = {
        {TPosLoginMode::Startup, "0001", "12", "密码错误！", false},
        {TPosLoginMode::Startup, "0404", "123", "用户编号不存在！", false},
        {TPosLoginMode::Startup, "0003", "123", "用户0003的帐号已被停用!", false},
        {TPosLoginMode::Startup, "0002", "123", "用户0002已经登录，请选择其它用户名！", false},
        // A re-login keeps this program's slot and tests no other.
        {TPosLoginMode::Lock, "0002", "123", "", true},
        {TPosLoginMode::Startup, "0001", "123", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString() + "/" + c.password.toStdString());
        TPosMessages messages;
        TPosLoginForm login(c.mode);
        Type(login, c.id, c.password);
        EXPECT_EQ(login.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(messages.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(login.isVisible(), !c.accepted);
    }
    EXPECT_EQ(gOperator, "[0001]张三");
    EXPECT_EQ(gOperatorName, "张三");
    EXPECT_TRUE(gLoginTime.isValid());
    EXPECT_EQ(gSettingsIni->ReadString("F_Dl", "Edit_Usefrnt", ""), "0001");
    // HallQuick writes no log row.
    QSqlQuery log(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(log.exec("select count(*) from SysLog"));
    log.next();
    EXPECT_EQ(log.value(0).toInt(), 0);
    // The next login starts with the id typed last.
    TPosLoginForm next(TPosLoginMode::Startup);
    EXPECT_EQ(next.Edit_Use->text(), "0001");
}

TEST_F(PosLoginTest, OnlyALoginOpensALockedScreen)
{
    EXPECT_EQ(TPosLoginForm(TPosLoginMode::Startup).Edit_Use->text(), "0000"); // a new station
    const struct {
        TPosLoginMode mode;
        bool closes;
    } cases[] = {{TPosLoginMode::Startup, true}, {TPosLoginMode::Lock, false}, {TPosLoginMode::HandOver, true}};
    for (const auto &c : cases) {
        TPosLoginForm login(c.mode);
        login.show();
        PressKey(login.Edit_Psw, Qt::Key_Escape);
        if (login.isVisible())
            ClickAtPointer(login.btn_Exit);
        EXPECT_EQ(login.isVisible(), !c.closes) << int(c.mode);
        EXPECT_NE(login.result(), QDialog::Accepted);
    }
}

} // namespace
