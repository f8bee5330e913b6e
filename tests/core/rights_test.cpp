// Operator rights: one character per right, "admin" (without the blanks around it) passes
// everything, and each test reads its own global rights string.
#include "core/globals.h"
#include "core/rights.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(HasRight, PositionsOperatorAndString)
{
    const struct {
        const char *operatorName;
        const char *rights;
        int position;
        bool granted;
    } cases[] = {
        {"clerk", "101", 1, true},
        {"clerk", "101", 2, false},
        {"clerk", "101", 3, true},
        {"clerk", "101", 4, false}, // one past the end
        {"clerk", "101", 0, false},
        {"clerk", "101", -1, false},
        {"clerk", "", 1, false},
        {"clerk", "1 1", 2, false}, // a blank left by a short stored string
        {"clerk", "1x1", 2, false},
        {"admin", "", 1, true},
        {"admin", "000", 2, true},
        {"admin", "", 0, true},
        {"Admin", "", 1, false},
        {"Admin", "0", 1, false},
        {"", "1", 1, true},
        // A stored name read as every login reads it: the blanks around it (a tab, a full-width
        // space) are not part of it, a character that is no blank is.
        {"admin ", "", 1, true},
        {"admin\t", "0", 1, true},
        {"\u3000admin", "", 1, true},
        {"admin\u200B", "", 1, false},
        {"ad min", "", 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.operatorName) + " '" + c.rights + "' " + std::to_string(c.position));
        EXPECT_EQ(HasRight(QString::fromUtf8(c.operatorName), QString::fromLatin1(c.rights), c.position), c.granted);
    }
}

class OperatorRights : public ::testing::Test {
protected:
    void TearDown() override
    {
        gOperatorName.clear();
        gRightsFront.clear();
        gRightsMember.clear();
        gRightsReport.clear();
    }

    // Stores the group's strings as the login does: without the area's own character.
    static void Login(const QString &name, const QString &power1, const QString &power2, const QString &power4)
    {
        gOperatorName = name;
        gRightsFront = power1.mid(1);
        gRightsMember = power2.mid(1);
        gRightsReport = power4.mid(1);
    }
};

TEST_F(OperatorRights, EachTestReadsItsOwnString)
{
    Login(QStringLiteral("clerk"), QStringLiteral("11"), QStringLiteral("101"), QStringLiteral("1001"));
    const struct {
        bool (*test)(int);
        int position;
        bool granted;
    } cases[] = {
        {HasFrontRight, 1, true},   {HasFrontRight, 2, false},  {HasMemberRight, 1, false}, {HasMemberRight, 2, true},
        {HasMemberRight, 3, false}, {HasReportRight, 2, false}, {HasReportRight, 3, true},  {HasReportRight, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(c.test(c.position), c.granted);
    }
}

TEST_F(OperatorRights, AdminPassesWithEmptyStrings)
{
    Login(QStringLiteral("admin"), QString(), QString(), QString());
    EXPECT_TRUE(HasFrontRight(FrontRight::UndoSettlement));
    EXPECT_TRUE(HasMemberRight(MemberRight::DeleteMember));
    EXPECT_TRUE(HasReportRight(ReportRight::HandOvers));
}

// A stored string grants a right by its character k + 1: the group below may open tables
// (stored character 10), give dishes (20) and undo settlements (24), and nothing else.
TEST_F(OperatorRights, NamedPositionsFollowTheStoredLayout)
{
    QString power1(27, QLatin1Char('0'));
    power1[0] = power1[10 - 1] = power1[20 - 1] = power1[24 - 1] = QLatin1Char('1');
    QString power2(19, QLatin1Char('0'));
    power2[16 - 1] = QLatin1Char('1');
    QString power4(35, QLatin1Char('0'));
    power4[35 - 1] = QLatin1Char('1');
    Login(QStringLiteral("clerk"), power1, power2, power4);

    EXPECT_TRUE(HasFrontRight(FrontRight::OpenTable));
    EXPECT_TRUE(HasFrontRight(FrontRight::GiftDish));
    EXPECT_TRUE(HasFrontRight(FrontRight::UndoSettlement));
    EXPECT_FALSE(HasFrontRight(FrontRight::AddDishes));
    EXPECT_FALSE(HasFrontRight(FrontRight::SendSms));
    EXPECT_FALSE(HasFrontRight(FrontRight::SendSms + 1));
    EXPECT_TRUE(HasMemberRight(MemberRight::MemberOptions));
    EXPECT_FALSE(HasMemberRight(MemberRight::StoredValueQuery));
    EXPECT_TRUE(HasReportRight(ReportRight::HandOvers));
    EXPECT_FALSE(HasReportRight(ReportRight::LiveBusiness));
}

} // namespace
