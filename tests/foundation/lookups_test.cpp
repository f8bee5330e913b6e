#include "core/globals.h"
#include "core/lookups.h"
#include "core/pinyin.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/threads.h"

#include <QGuiApplication>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <latch>

namespace {

void Exec(const QString &sql)
{
    TSqlHelper helper;
    helper.SetSql(sql);
    helper.ExecSql();
}

Money Yuan(const char *text)
{
    return Money::FromString(QString::fromLatin1(text));
}

class Lookups : public ::testing::Test {
protected:
    GlobalDatabase global;
};

TEST_F(Lookups, GoodsTypeOfGoodsAndNameOfType)
{
    Exec("insert into GType(tID, tName) values(3, '热菜')");
    Exec("insert into GoodsInfo(gID, gTypeID, gName) values('G01', 3, '宫保鸡丁')");
    EXPECT_EQ(GetGoodsTypeId("G01"), "3");
    EXPECT_EQ(GetGoodsTypeName(GetGoodsTypeId("G01")), "热菜");
    EXPECT_EQ(GetGoodsTypeId("G99"), "");
    EXPECT_EQ(GetGoodsTypeName("4"), "");
    EXPECT_EQ(GetGoodsTypeName("x"), "");
}

TEST_F(Lookups, WaiterOfATableOrElseOfTheLatestBill)
{
    Exec("insert into TableInfo(tID, tName, tPersonnelID) values('01', 'A1', '005'), ('02', 'A2', '')");
    Exec("insert into BillInfo(bID, bWaiter, bInTime) values"
         " ('02', '[009]王五', '2026-12-14 12:00:00'),"
         " ('B1', '[007]张三', '2026-12-14 11:00:00'),"
         " ('B2', '王五', '2026-12-14 11:00:00')");
    EXPECT_EQ(GetWaiterId("01"), "005");
    EXPECT_EQ(GetWaiterId("02"), ""); // a table without waiter never looks at bills
    EXPECT_EQ(GetWaiterId("B1"), "007");
    EXPECT_EQ(GetWaiterId("B2"), ""); // no brackets
    EXPECT_EQ(GetWaiterId("B3"), "");
}

// A member as the program records one: the quick code made from the name, as stored.
void AddMember(const QString &card, const QString &name, const QString &level, const QString &type, const char *balance)
{
    TSqlHelper helper;
    helper.SetSql("insert into Custom(cId, cName, cjm, cMoney, cLevel, cType)"
                  " values(:id, :name, :code, :money, :level, :type)");
    helper.Parameters().ParamByName("id").Value = card;
    helper.Parameters().ParamByName("name").Value = name;
    helper.Parameters().ParamByName("code").Value = PinyinInitials(name);
    helper.Parameters().ParamByName("money").Value = QVariant::fromValue(Yuan(balance));
    helper.Parameters().ParamByName("level").Value = level;
    helper.Parameters().ParamByName("type").Value = type;
    helper.ExecSql();
}

TEST_F(Lookups, MemberBalanceAndSearch)
{
    Exec("insert into ClientLevel(id, slevel) values('001', '金卡')");
    Exec("insert into ClientType(id, sType) values('01', '个人')");
    AddMember("8001", "张三", "001", "01", "123.45");
    AddMember("8002", "李四", "", "", "0");
    AddMember("VIP8003", "Tom王", "", "", "0");
    EXPECT_EQ(GetMemberBalance("8001"), Yuan("123.45"));
    EXPECT_EQ(GetMemberBalance(""), Money());
    EXPECT_EQ(GetMemberBalance("9999"), Money());

    // Whatever the case typed, codes, names and card numbers are found.
    struct Case {
        const char *text;
        QStringList cards;
    };
    const Case cases[] = {
        {"zs", {"8001"}},
        {"ZS", {"8001"}},
        {"Zs", {"8001"}},
        {"s", {"8001", "8002"}},
        {"李", {"8002"}},
        {"tom", {"VIP8003"}},
        {"TOMW", {"VIP8003"}},
        {"vip", {"VIP8003"}},
        {"800", {"8001", "8002", "VIP8003"}},
        {"x", {}},
    };
    TQuery query;
    for (const Case &c : cases) {
        SearchCustomers(query, QString::fromUtf8(c.text));
        QStringList cards;
        for (query.First(); !query.Eof(); query.Next())
            cards << query.FieldByName("cId").AsString();
        cards.sort();
        EXPECT_EQ(cards, c.cards) << c.text;
    }
    SearchCustomers(query, "zs");
    EXPECT_EQ(query.FieldByName("slevel").AsString(), "金卡");
    EXPECT_EQ(query.FieldByName("sType").AsString(), "个人");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Lookups, SystemSetFieldByName)
{
    Exec("update SystemSet set sRate = 7.5");
    TQuery query;
    EXPECT_EQ(OpenSystemSetField(query, "sRate").AsMoney(), Yuan("7.5"));
    EXPECT_THROW(OpenSystemSetField(query, "sRate from SystemSet; delete from SysLog --"), EDatabaseError);
    EXPECT_THROW(OpenSystemSetField(query, "sNoSuchColumn"), EDatabaseError);
}

TEST_F(Lookups, ReturnVoucherByAmountOrByRate)
{
    struct Case {
        int giftUse;
        const char *price;
        const char *money;
        int rateUse;
        const char *rate;
        const char *amount;
        const char *voucher;
    };
    const Case cases[] = {
        {1, "100", "10", 0, "0", "250.00", "20"},     {1, "100", "10", 0, "0", "99.99", "0"},
        {1, "100.90", "10", 0, "0", "200.00", "20"}, // the price counts in whole yuan
        {1, "0", "10", 1, "5", "250.00", "0"},       // no price: nothing, whatever the rate
        {0, "100", "10", 1, "5", "250.00", "12.5"},   {1, "100", "10", 1, "5", "250.00", "12.5"}, // the rate wins
        {0, "100", "10", 1, "3.3", "0.50", "0.0165"}, {0, "100", "10", 0, "5", "250.00", "0"},
    };
    for (const Case &c : cases) {
        Exec(QStringLiteral("update SystemSet set sGiftUse = %1, sGiftPrice = %2, sGiftMoney = %3,"
                            " sRateUse = %4, sRate = %5")
                 .arg(c.giftUse)
                 .arg(c.price, c.money)
                 .arg(c.rateUse)
                 .arg(c.rate));
        EXPECT_EQ(CalcReturnVoucher(Yuan(c.amount)), Yuan(c.voucher)) << c.price << " " << c.rate << " " << c.amount;
    }
}

TEST_F(Lookups, RechargeBonusOfTheBandHoldingTheAmount)
{
    Exec("insert into Member_CdsSds(Money_Sx, Money_Xx, Money_Je) values"
         " (100, 499.99, 20), (500, 1000, 100)");
    const std::pair<const char *, const char *> cases[] = {
        {"100", "20"},  {"499.99", "20"}, {"500", "100"},   {"1000", "100"},
        {"99.99", "0"}, {"499.995", "0"}, {"1000.01", "0"},
    };
    for (const auto &[amount, bonus] : cases)
        EXPECT_EQ(GetRechargeBonus(Yuan(amount)), Yuan(bonus)) << amount;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A widget standing in for the front desk's main window: records the tables it was told of.
class MapWindow : public QWidget {
public:
    QStringList refreshed;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != WM_REFRESHTABLE)
            return QWidget::event(e);
        refreshed << gPendingTables;
        gPendingTables.clear();
        return true;
    }
};

TEST(NotifyTablesChanged, ReachesTheMainWindowBeforeItReturns)
{
    gMainWindow = nullptr;
    gPendingTables.clear();
    NotifyTablesChanged("'01',");
    EXPECT_EQ(gPendingTables, ""); // no main window: nothing happens

    MapWindow window;
    gMainWindow = &window;
    NotifyTablesChanged("'01','02',");
    NotifyTablesChanged("'07',");
    gMainWindow = nullptr;
    EXPECT_EQ(window.refreshed, QStringList({"'01','02',", "'07',"}));
    EXPECT_EQ(int(WM_REFRESHTABLE), QEvent::User + 777);
}

TEST(DatePresets, FromAndToDays)
{
    const QDate wednesday(2026, 12, 16), monday(2026, 12, 14), march1(2024, 3, 1);
    struct Case {
        int preset;
        QDate today;
        QDate from;
        QDate to;
    };
    const Case cases[] = {
        {0, wednesday, wednesday, wednesday},
        {1, march1, {2024, 2, 29}, {2024, 2, 29}},
        {2, march1, {2024, 2, 28}, {2024, 2, 28}},
        {3, wednesday, monday, wednesday},
        {3, monday, monday, monday},
        {4, monday, {2026, 12, 7}, {2026, 12, 13}}, // on a Monday: the whole week before
        {4, QDate(2026, 12, 20), {2026, 12, 7}, {2026, 12, 13}},
        {5, wednesday, {2026, 12, 1}, wednesday},
        {6, march1, {2024, 2, 1}, {2024, 2, 29}},
        {6, QDate(2026, 1, 15), {2025, 12, 1}, {2025, 12, 31}},
        {7, wednesday, {2000, 1, 1}, wednesday},
    };
    for (const Case &c : cases) {
        const auto range = DatePresetRange(c.preset, c.today);
        ASSERT_TRUE(range) << c.preset;
        EXPECT_EQ(range->first, c.from) << c.preset << " " << c.today.toString().toStdString();
        EXPECT_EQ(range->second, c.to) << c.preset << " " << c.today.toString().toStdString();
    }
    EXPECT_FALSE(DatePresetRange(8, wednesday));
    EXPECT_FALSE(DatePresetRange(-1, wednesday));
}

// The single-login slot: held by the connection that took it, until that connection ends.
class LoginSlot : public ::testing::Test {
protected:
    LoginSlot() { gDbName = "Tavrin_Cy"; }

    // The slot may take a moment to free after a connection ends: the server releases it when
    // the session's process exits.
    bool FreeWithin(const QString &key, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 20) {
            if (IsLoginSlotFree(key))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    GlobalDatabase global;
};

TEST_F(LoginSlot, TwoProgramsRacingNeverBothGetASlot)
{
    constexpr int kSlots = 40;
    const TConnectionSettings settings = global.Settings();
    QSet<int> won[2];
    QString failures[2];
    std::latch bothDone(2); // a program that ends early would free its slots for the other
    auto slot = [](int i) { return QStringLiteral("Tavrin_CyFrnt%1").arg(i, 4, 10, QChar('0')); };
    RunOnThreads(2, [&](int index) {
        const QString name = QStringLiteral("program_%1").arg(index);
        try {
            QSqlDatabase db = OpenConnection(settings, name);
            for (int i = 0; i < kSlots; ++i)
                if (IsLoginSlotFreeOn(db, slot(i)))
                    won[index].insert(i);
            // Each program keeps what it won while its connection lives.
            for (int i : std::as_const(won[index]))
                if (!IsLoginSlotFreeOn(db, slot(i)))
                    failures[index] += QStringLiteral("lost %1 ").arg(i);
        } catch (const std::exception &e) {
            failures[index] = QString::fromStdString(e.what());
        }
        bothDone.arrive_and_wait();
        CloseConnection(name);
    });

    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_TRUE((won[0] & won[1]).isEmpty());
    EXPECT_EQ((won[0] | won[1]).size(), kSlots);
    // Both programs have ended: every slot is free again.
    EXPECT_TRUE(FreeWithin("Frnt0000", 2000));
    EXPECT_TRUE(FreeWithin(QStringLiteral("Frnt%1").arg(kSlots - 1, 4, 10, QChar('0')), 2000));
}

TEST_F(LoginSlot, SlotsArePerProgramAndOperatorAndFreeWhenTheConnectionIsLost)
{
    QSqlDatabase other = global.database.open();
    EXPECT_TRUE(IsLoginSlotFreeOn(other, "Tavrin_CyFrnt0001"));
    EXPECT_FALSE(IsLoginSlotFree("Frnt0001"));
    EXPECT_TRUE(IsLoginSlotFree("Frnt0002"));                   // another operator
    EXPECT_TRUE(IsLoginSlotFree("Back0001"));                   // the same operator at another program
    EXPECT_TRUE(IsLoginSlotFreeOn(other, "Tavrin_CyFrnt0001")); // the holder may log in again

    // The holder's connection is lost (its server process ends).
    TQuery pid(other);
    pid.SQL = QStringList{"select pg_backend_pid()"};
    pid.Open();
    TQuery kill;
    kill.SQL = QStringList{"select pg_terminate_backend(:pid)"};
    kill.Parameters().ParamByName("pid").Value = pid.Fields(0).AsInteger();
    kill.Open();
    EXPECT_TRUE(FreeWithin("Frnt0001", 2000));
    // The holder's next statement finds its connection gone: the data layer opens it again and
    // the slot reads as held (the station that found it free took it), or, when the loss is not
    // yet seen, the server's error. Never the lost holder's old grant.
    try {
        EXPECT_FALSE(IsLoginSlotFreeOn(other, "Tavrin_CyFrnt0001"));
    } catch (const EHallError &) {
    }
}

} // namespace
