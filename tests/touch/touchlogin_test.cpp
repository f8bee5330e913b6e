// The operator check against the staff list, the grant of a right by a second operator at the
// operator check, and a shared routine's message (a kitchen ticket that did not print) in the
// touch message box.
#include "touch/touchlogin.h"

#include "core/operatorpassword.h"
#include "devices/kitchentickets.h"
#include "touchcontrols/kwtouchbutton.h"
#include "tests/devices/printingstation.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "tests/support/pointer.h"
#include "touch/operatorcheckform.h"
#include "touch/touchmessagebox.h"
#include "touch/touchprompts.h"
#include "touchcore/posoptions.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Runs `step` once a modal `Form` is shown (polling, so it may follow another modal window).
template <class Form>
void WhenShown(const std::function<void(Form &)> &step)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, tries] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        if (++*tries > 6000)
            timer->deleteLater(); // never shown: the test's expectations say so
        if (!form || !form->isVisible() || *tries > 6000)
            return;
        timer->stop();
        timer->deleteLater();
        step(*form);
    });
    timer->start();
}

class TouchLogin : public PrintingStation {
protected:
    TouchLogin()
    {
        // Group 061 holds every touch right, 062 none but 开台; 0002's password is kept hashed.
        Exec("insert into SetPowerGroup (sID, sName, sPower6, sMaxAgio, sMaxRound) values "
             "('061', '收银', repeat('1', 17), 0.85, 100), ('062', '服务员', '01', 1, 0)");
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        q.prepare("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values "
                  "('0001', '张三', '123', '061', 1), ('0002', '李四', :p, '062', 1), "
                  "('0003', '王五', '123', '061', 0), ('0004', '赵六', '123', '999', 1)");
        q.bindValue(":p", OperatorPasswordHash("456"));
        EXPECT_TRUE(q.exec());
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        PosOptions().AutoCloseMsgBox = false;
    }
    ~TouchLogin() override
    {
        ResetPosOptions(nullptr);
        SetPrompts(nullptr);
    }

    // Answers the next operator check with `id` and `password` typed on its keypad ("" cancels).
    static void TypeAtCheck(const QString &id, const QString &password)
    {
        WhenShown<TOperatorCheckForm>([id, password](TOperatorCheckForm &form) {
            if (id.isEmpty()) {
                ClickAtPointer(form.bt_Cancel);
                return;
            }
            ClickAtPointer(form.PickAccountButton);
            TypeInto(form.ed_UserID, id);
            ClickAtPointer(form.bt_OK); // on to the password
            TypeInto(form.ed_PassWord, password);
            ClickAtPointer(form.bt_OK);
        });
    }
};

} // namespace

TEST_F(TouchLogin, ThePairIsTestedAgainstTheStaffList)
{
    const struct {
        const char *id, *password;
        const char *error;
    } cases[] = {{"0001", "123", ""},
                 {"0002", "456", ""},
                 {"0002", "123", "密码错误!"},
                 {"0003", "123", "用户账号被停用!"},
                 {"0003", "bad", "用户账号被停用!"},
                 {"0004", "123", "用户不存在!"}, // no such rights group
                 {"0099", "", "用户不存在!"},
                 {"0001' or '1'='1", "123", "用户不存在!"}};
    for (const auto &c : cases) {
        const TTouchLoginCheck check = CheckTouchLogin(c.id, c.password);
        EXPECT_EQ(check.Ok, QString(c.error).isEmpty()) << c.id;
        EXPECT_EQ(check.Error, QString::fromUtf8(c.error)) << c.id;
    }
    const TTouchLoginCheck cashier = CheckTouchLogin("0001", "123");
    EXPECT_EQ(cashier.Login.Name, "张三");
    EXPECT_EQ(cashier.Login.Rights, QString(17, '1'));
    EXPECT_EQ(cashier.Login.MaxAgio, Money::FromUnits(8500)); // a ratio, kept exactly
    EXPECT_EQ(cashier.Login.MaxRound, Money::FromInt(100));
}

TEST_F(TouchLogin, ARefusedRightMayBeGrantedAtTheOperatorCheck)
{
    InstallTouchPrompts(TTouchFace::Order);
    TOperator op;
    ConnectTouchOperator(op);
    QStringList shown;
    auto collectBox = [&shown] {
        WhenShown<TTouchMessageBox>([&shown](TTouchMessageBox &box) {
            QStringList texts;
            for (const TMsgRun &run : box.Layout().runs)
                texts << run.text;
            shown << texts.join("|");
            ClickAtPointer(box.bt_OK);
        });
    };

    // The first test logs the waiter in; 开台 is the waiter's own right.
    TypeAtCheck("0002", "456");
    EXPECT_TRUE(op.CanCheckIn());
    EXPECT_EQ(op.ID, "0002");

    const struct {
        const char *what;
        bool checkUser;
        const char *id, *password;
        bool granted;
        QStringList messages;
    } cases[] = {
        {"CheckUser off", false, nullptr, nullptr, false, {"权限不足!"}},
        {"the cashier grants it", true, "0001", "123", true, {}},
        {"the waiter cannot grant it", true, "0002", "456", false, {"权限不足!"}},
        {"a wrong password", true, "0001", "999", false, {"密码错误!"}},
        {"the check cancelled", true, "", "", false, {}},
    };
    for (const auto &c : cases) {
        shown.clear();
        PosOptions().CheckUser = c.checkUser;
        if (c.id)
            TypeAtCheck(c.id, c.password);
        if (!c.messages.isEmpty())
            collectBox(); // after the check closes
        EXPECT_EQ(op.CanFreeDish(), c.granted) << c.what;
        EXPECT_EQ(shown, c.messages) << c.what;
        EXPECT_EQ(op.ID, "0002") << c.what;
        EXPECT_EQ(op.Name, "李四") << c.what;
        QApplication::processEvents();
    }
}

TEST_F(TouchLogin, AKitchenTicketThatDidNotPrintShowsInTheTouchBox)
{
    InstallTouchPrompts(TTouchFace::Quick);
    TPrinterListener unreachable(TPrinterListener::Busy);
    WriteSettingInt("KWComboBox_Hc", 1);
    WriteSetting("KWComboBox_Hc_Dyj", unreachable.Name());
    WriteSettingInt("KWComboBox_Hc_Zt1", 1);
    QString shown;
    WhenShown<TTouchMessageBox>([&shown](TTouchMessageBox &box) {
        for (const TMsgRun &run : box.Layout().runs)
            shown += run.text;
        // The error box, as wide as the point of sale's or wider where the address needs it.
        EXPECT_EQ(box.Kind(), 1);
        EXPECT_GE(box.width(), 389);
        ClickAtPointer(box.bt_OK);
    });
    PrintHurryTicket("A2", "宫保鸡丁", "2", "份", "2", "");
    // The printer's queue reports the failure once its retries are over.
    EXPECT_TRUE(QTest::qWaitFor([&shown] { return !shown.isEmpty(); }, 30000));
    // Line by line: the head naming the ticket, the printer, what to do.
    EXPECT_EQ(shown, "催菜单没有送到厨房：打印失败:打印机 " + unreachable.Name()
                         + " 连接不上，没有送到：宫保鸡丁 2份请告知厨房，或在打印机恢复后再催一次。");
}
