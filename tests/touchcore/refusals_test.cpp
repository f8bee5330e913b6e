// The terminal's refusals say what happened: a change to a bill another station has settled
// names the settlement (not a missing bill), and a bill whose ordering session is taken tells
// apart another station settling it from one ordering on it.
#include "tests/touchcore/orderfixture.h"

#include "touchcore/ordersettle.h"

#include <QSqlQuery>

class TerminalRefusals : public OrderTest {
protected:
    QString OpenBill(const QString &table)
    {
        EXPECT_TRUE(order->CheckIn(table, 2, "[0001]张三", "", "", 0)) << order->GetLastError().toStdString();
        QString id;
        EXPECT_TRUE(order->GetOpenBillID(table, id, 0));
        EXPECT_TRUE(
            order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "[0001]张三", false, "", 0));
        return id;
    }
};

// Settled at another station: sending dishes, changing the guests or moving the bill name it.
TEST_F(TerminalRefusals, AChangeToABillSettledElsewhereSaysItIsSettled)
{
    const QString id = OpenBill("A1");
    std::unique_ptr<TOrder> cashier = NewStation(QStringLiteral("cashier"));
    for (const TCashierBill &b : ReadCashierBills(*cashier, true)) {
        if (b.BillID != id)
            continue;
        TTenderSet t;
        t.Cash = b.Due;
        ASSERT_TRUE(SettleCashierBill(*cashier, b, t).Outcome.IsDone());
    }
    const std::vector<std::pair<const char *, std::function<bool()>>> changes{
        {"send",
         [&] { return order->AddDish(id, "G003", "", "", Money::FromInt(1), Money::FromInt(-1), "", false, "", 0); }},
        {"guests", [&] { return order->EditGuestQty(id, 2, 3); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(change());
        EXPECT_TRUE(order->GetLastError().endsWith("餐台 [一号桌] 已经结账！")) << order->GetLastError().toStdString();
    }
    // A bill that never was is still not found.
    EXPECT_FALSE(order->EditGuestQty("NOBILL", 2, 3));
    EXPECT_TRUE(order->GetLastError().endsWith("账单未找到!")) << order->GetLastError().toStdString();
}

// The session taken by a settlement that holds the bill's row (as a checkout does) or by an
// ordering screen: the refusal names which.
TEST_F(TerminalRefusals, ATakenSessionNamesSettlingOrOrdering)
{
    const QString id = OpenBill("A1");
    QSqlDatabase other = db->database.open(QStringLiteral("other"));
    QSqlQuery q(other);
    {
        SCOPED_TRACE("settling");
        ASSERT_TRUE(q.exec("begin"));
        ASSERT_TRUE(q.exec("select p_BillSession('" + id + "', 2)"));
        ASSERT_TRUE(q.exec("select bID from BillInfo where bID = '" + id + "' for update"));
        EXPECT_EQ(BillBusyText(order->Connection(), id), "餐台 一号桌 正在其他站点结账或修改，请稍后再试!");
        ASSERT_TRUE(q.exec("rollback"));
    }
    {
        SCOPED_TRACE("ordering");
        TOrderingSession session(other, id);
        ASSERT_TRUE(session.Held());
        EXPECT_EQ(BillBusyText(order->Connection(), id), QStringLiteral("餐台 一号桌 正在其他站点点菜，请稍后再试!"));
        EXPECT_FALSE(TOrderingSession(order->Connection(), id).Held());
    }
}
