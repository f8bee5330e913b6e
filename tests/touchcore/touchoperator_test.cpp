// The operator's touch rights: the log-in on demand, the padding of the rights string, the grant
// by a second operator and the one message of a refusal.
#include "touchcore/touchoperator.h"

#include "core/prompts.h"
#include "tests/support/gtestqt.h"
#include "touchcore/posoptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises how TOperator decides a touch right, with the log-in, the change notice and the
// refusal replaced by callbacks that a test can script and count. One queue of prepared log-ins
// feeds OnLogin, so it serves both the operator's own log-in and the second operator who may grant
// a right. Refusals go to the recorded prompts, so a test can check the answer, the message and
// the number of log-ins together. The options are made anew for each test on an empty temporary
// folder.
class TouchRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        // An empty queue hands back a default TOperatorLogin, which is how these tests play a
        // cancelled log-in.
        op.OnLogin = [this] {
            ++logins;
            return answers.isEmpty() ? TOperatorLogin() : answers.takeFirst();
        };
        op.OnChange = [this] { ++changes; };
        // The window's face of a refusal: an error through the prompts.
        op.OnRefused = [](const QString &refusal) { Prompts().Message(TPromptKind::Error, refusal, QString()); };
    }
    // gtest calls this before the members are destroyed, so the options are reset while their
    // folder still exists.
    void TearDown() override { ResetPosOptions(nullptr); }

    static TOperatorLogin Login(const QString &id, const QString &rights)
    {
        // Money units are ten-thousandths, so 8000 is 0.80. The two limits differ so that a mix-up
        // of the fields would show.
        return TOperatorLogin{id, "操作员" + id, rights, Money::FromUnits(8000), Money::FromInt(50)};
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TOperator op;
    QList<TOperatorLogin> answers;
    int logins = 0;
    int changes = 0;
};

} // namespace

TEST_F(TouchRights, TheRightsStringDecidesWithoutASecondOperator)
{
    PosOptions().CheckUser = false;
    // 55 zeros put the "1" at index 55, and right n is read at index n: right 55 is granted and
    // right 56 finds a "0".
    const QString sixty = QString(55, '0') + "1" + QString(4, '0');
    const struct {
        const char *what;
        QString rights;
        int n;
        bool granted;
    } cases[] = {
        {"the filler past a short string", "1", 5, false},
        {"the group's own character is not right 1", "1", 1, false},
        {"right 1 is the second character", "01", 1, true},
        {"right 16, 消单", "0" + QString(15, '0') + "1", TouchRight::CancelBill, true},
        {"a string longer than 51 characters", sixty, 55, true},
        {"the next place of that string", sixty, 56, false},
    };
    for (const auto &c : cases) {
        prompts.Clear();
        // With an ID set the operator counts as logged in, so HasRight judges the string without
        // calling OnLogin.
        op.ID = "0001";
        op.Rights = c.rights;
        EXPECT_EQ(op.HasRight(c.n), c.granted) << c.what;
        EXPECT_EQ(prompts.Texts(), c.granted ? QStringList() : QStringList{"权限不足!"}) << c.what;
        if (!c.granted) {
            EXPECT_EQ(prompts.Entries().first().kind, TPromptKind::Error);
        }
    }
    EXPECT_EQ(logins, 0);
}

TEST_F(TouchRights, TheFirstTestLogsInAndACancelledLoginSaysNothing)
{
    EXPECT_FALSE(op.CanCheckIn()); // nobody answers the log-in
    EXPECT_TRUE(prompts.Entries().isEmpty());
    EXPECT_EQ(logins, 1);

    // The character at index 1 is the only right given, and it is enough for CanCheckIn.
    answers << Login("0002", "01");
    EXPECT_TRUE(op.CanCheckIn());
    EXPECT_EQ(op.ID, "0002");
    EXPECT_EQ(op.Name, "操作员0002");
    EXPECT_EQ(op.MaxAgio, Money::FromUnits(8000));
    EXPECT_EQ(op.MaxRound, Money::FromInt(50));
    EXPECT_EQ(logins, 2);
    EXPECT_GE(changes, 1);
    // The queue is empty again, so another log-in here would be a cancelled one and the answer
    // false.
    EXPECT_TRUE(op.CanCheckIn()); // no second log-in
    EXPECT_EQ(logins, 2);

    op.Logout();
    EXPECT_TRUE(op.ID.isEmpty());
    EXPECT_TRUE(op.Name.isEmpty());
    EXPECT_TRUE(op.Rights.isEmpty());
    EXPECT_EQ(op.MaxRound, Money());
}

TEST_F(TouchRights, ASecondOperatorMayGrantWhenCheckUserIsOn)
{
    const struct {
        const char *what;
        bool checkUser;
        QList<TOperatorLogin> authoriser;
        bool granted;
        QStringList messages;
        // How often OnLogin must be called: not at all with CheckUser off, otherwise once for the
        // second operator.
        int logins;
    } cases[] = {
        {"CheckUser off: refused at once", false, {Login("0009", "0" + QString(16, '1'))}, false, {"权限不足!"}, 0},
        {"granted by an operator with the right", true, {Login("0009", "0" + QString(16, '1'))}, true, {}, 1},
        {"an operator without the right", true, {Login("0008", "0")}, false, {"权限不足!"}, 1},
        {"the authorisation cancelled", true, {}, false, {}, 1},
    };
    for (const auto &c : cases) {
        prompts.Clear();
        logins = 0;
        PosOptions().CheckUser = c.checkUser;
        op.ID = "0002";
        op.Name = "张三";
        // "0" holds only the group's own character and no right, so the operator's own test fails
        // and the outcome rests on the authoriser.
        op.Rights = "0";
        // Replaces the whole queue: the CheckUser off case leaves its log-in unused, and the next
        // case must not find it.
        answers = c.authoriser;
        EXPECT_EQ(op.CanFreeDish(), c.granted) << c.what;
        EXPECT_EQ(prompts.Texts(), c.messages) << c.what;
        EXPECT_EQ(logins, c.logins) << c.what;
        EXPECT_EQ(op.ID, "0002") << c.what; // the authoriser does not replace the operator
        EXPECT_EQ(op.Rights, "0") << c.what;
    }
}

TEST_F(TouchRights, MergingIsNeverGrantedAndTheGuestCountAlways)
{
    op.ID = "0001";
    // Fills indexes 0 to 50 with "1", so the refusal to merge cannot come from a missing right.
    op.Rights = QString(51, '1');
    EXPECT_FALSE(op.CanMergeTable());
    // Logged out on purpose: a method that tested a right would ask for a log-in and raise the
    // counter. The empty prompts at the end also cover the merge, which is refused without a
    // message.
    op.Logout();
    EXPECT_TRUE(op.CanEditGuestQty());
    EXPECT_TRUE(op.CanPrintChangeWork());
    EXPECT_TRUE(op.CanPrintDayClosing());
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}
