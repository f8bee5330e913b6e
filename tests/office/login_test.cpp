// The back office's login: its own program key in the single-login rule, "[id] name", the
// five rights strings padded to their minimum lengths, and nothing written by a refusal.
#include "desk/login.h"
#include "core/inifile.h"
#include "core/rights.h"
#include "tests/office/officefixture.h"

#include <QFile>
#include <QLabel>

namespace {

// Counts the whole table without a filter, so a result of 0 proves something only when the test's
// database starts with an empty log.
int SysLogRows()
{
    TQuery q;
    TSqlHelper().OpenQuery(q, "select count(*) from SysLog");
    return q.Fields(0).AsInteger();
}

} // namespace

TEST(OfficeLogin, RightsArePaddedAndTheOperatorShownAsEveryProgramWritesIt)
{
    OfficeDatabase db;
    // sPower4 "1" and sPower2 "11", shorter than their minimum lengths.
    db.AddOperator("0001", "张三", "009", {"1101", "11", "1010", "1", "0000011"});
    // Declared outside the inner block because its text is read after the login form is destroyed.
    QLabel pane;
    {
        TOperatorLoginForm login(BackOfficeLogin());
        login.UserLabel = &pane;
        EXPECT_EQ(login.edtName->Text(), "0000");
        // The right password with spaces around the id still gets in: the id is trimmed for the
        // lookup, as "[0001]" shows below.
        ASSERT_TRUE(TypeLogin(login, " 0001 ", "123")) << db.prompts.Texts().join(";").toStdString();
    }
    EXPECT_EQ(gOperator, "[0001]张三");
    EXPECT_EQ(pane.text(), "操作员：[0001]张三");
    // The first character of each stored string is dropped before padding with zeros: "1101"
    // becomes "101" plus 13 zeros, and "1" becomes empty and then "0000".
    const struct {
        const char *name;
        const QString &value;
        QString expected;
    } rights[] = {
        {"front", gRightsFront, "101" + QString(13, '0')},
        {"member", gRightsMember, "1" + QString(11, '0')}, // 12 characters
        {"stock", gRightsStock, "010" + QString(14, '0')},
        {"report", gRightsReport, "0000"},
        {"settings", gRightsSettings, "000011"},
    };
    for (const auto &r : rights)
        EXPECT_EQ(r.value, r.expected) << r.name;
    EXPECT_EQ(gRightsMember.size(), 12);
    // Rights are counted from 1: in "000011" the fifth character is 1, and in "010..." the first
    // is 0 and the second 1.
    EXPECT_TRUE(HasSettingsRight(5));
    EXPECT_FALSE(HasStockRight(1));
    EXPECT_TRUE(HasStockRight(2));

    // The id is saved untrimmed, unlike the one shown in gOperator.
    EXPECT_EQ(gSettingsIni->ReadString("F_Login", "edtNameBack", ""), " 0001 ");
    EXPECT_EQ(gSettingsIni->ReadString("system", "User", ""), "张三");
    TQuery log;
    TSqlHelper().OpenQuery(log, "select sType, sContent from SysLog");
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.FieldByName("sContent").AsString(), "用户：[0001]张三登陆");
    // The next start shows the id as it was typed.
    TOperatorLoginForm next(BackOfficeLogin());
    EXPECT_EQ(next.edtName->Text(), " 0001 ");
}

TEST(OfficeLogin, OneBackOfficeLoginPerOperatorWhateverTheFrontDeskDoes)
{
    OfficeDatabase db;
    db.AddOperator("0001", "张三", "009", {"1"});
    // Operator 0001 is logged in at another back office: that station holds the slot.
    QSqlDatabase elsewhere = db.database.open();
    QSqlQuery holder(elsewhere);
    // The slot's key is the database name, "Back" and the operator id. The connection stays open
    // through both checks, so the slot is still held when they run.
    ASSERT_TRUE(holder.exec("select * from p_LineData('" + gDbName + "Back0001')"));

    const TLoginCheck office = CheckLogin(BackOfficeLogin(), "0001", "123");
    EXPECT_FALSE(office.Ok);
    EXPECT_EQ(office.Message, "用户0001已经登录，请选择其它用户名！");
    // The same id and password pass here because the front desk's key differs from the held one.
    const TLoginCheck desk = CheckLogin(FrontDeskLogin(), "0001", "123");
    EXPECT_TRUE(desk.Ok) << desk.Message.toStdString();
}

TEST(OfficeLogin, ARefusedLoginWritesNothing)
{
    OfficeDatabase db;
    db.AddOperator("0001", "张三", "009", {"1"});
    // The password is right, so only pState 0 can cause this operator's refusal.
    db.Exec("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState)"
            " values ('0002', '李四', '123', '009', 0)");
    QSqlDatabase elsewhere = db.database.open();
    QSqlQuery holder(elsewhere);
    // The key is plain text, so the slot can be taken before operator 0003's row is added.
    ASSERT_TRUE(holder.exec("select * from p_LineData('" + gDbName + "Back0003')"));
    db.AddOperator("0003", "王五", "010", {"1"});

    const struct {
        QString id, password, text;
    } cases[] = {
        {"", "", "登陆名称不能为空！"},
        {"0404", "123", "用户编号不存在！"},
        {"0001", "12", "密码错误！"},
        {"0002", "123", "用户0002的帐号已被停用!"},
        {"0003", "123", "用户0003已经登录，请选择其它用户名！"},
    };
    // One form takes all five cases, so each refusal must leave it open and usable for the next.
    TOperatorLoginForm login(BackOfficeLogin());
    for (const auto &c : cases) {
        // Without this, the prompts of earlier cases would fail the exact comparison below.
        db.prompts.Clear();
        EXPECT_FALSE(TypeLogin(login, c.id, c.password));
        EXPECT_EQ(db.prompts.Texts(), QStringList{c.text});
        EXPECT_TRUE(login.isVisible());
    }
    EXPECT_FALSE(QFile::exists(gAppPath + "Settings.ini"));
    EXPECT_EQ(SysLogRows(), 0);
    EXPECT_TRUE(gOperator.isEmpty());
    EXPECT_TRUE(gRightsSettings.isEmpty());
}
