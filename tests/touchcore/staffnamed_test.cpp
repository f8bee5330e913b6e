// Staff whom only the touch terminal's rows name. The terminal writes the bare number: the
// waiter typed when the dishes are sent into the bill, its lines and the settled lines; the
// operator who changes a line into the line (the settled line after) and the log row. The staff delete keeps each of
// them stopped, and the number is never given to someone new, not even after an older
// program's deletion took the staff row.
#include "office/core/staffdata.h"
#include "tests/touchcore/orderfixture.h"
#include "touchcore/ordersettle.h"

class StaffNamedAtTheTerminal : public OrderTest {};

TEST_F(StaffNamedAtTheTerminal, IsKeptStoppedAndItsNumberRefused)
{
    Exec("insert into PersonnelInfo (pID, pName, pState) values ('0007', '钱七', 1), ('0008', '孙八', 1)");
    // 钱七 waits on A1: he opens it and his two beers go out under the number typed.
    ASSERT_TRUE(order->CheckIn("A1", 2, "0007", "", "", 0)) << order->GetLastError().toStdString();
    QString bill;
    ASSERT_TRUE(order->GetOpenBillID("A1", bill, 0));
    QList<int> lines;
    ASSERT_TRUE(
        order->AddDish(bill, "G002", "", "", Money::FromInt(2), Money::FromInt(-1), "0007", false, "", 0, &lines));
    ASSERT_EQ(lines.size(), 1);
    // 孙八, logged in at the second terminal, makes the beer 8.00; 张三 takes 16.00 at the first.
    const std::unique_ptr<TOrder> second = NewStation(QStringLiteral("act_Second"));
    second->SetSession(QStringLiteral("触摸屏"), QStringLiteral("02"), QStringLiteral("二号机"), QStringLiteral("0008"),
                       QStringLiteral("孙八"));
    ASSERT_TRUE(second->EditDishPrice(bill, lines[0], Money::FromInt(8))) << second->GetLastError().toStdString();
    TCashierBill row;
    for (const TCashierBill &b : ReadCashierBills(*order, true))
        if (b.BillID == bill)
            row = b;
    ASSERT_EQ(row.Due, Money::FromInt(16));
    TTenderSet tenders;
    tenders.Cash = Money::FromInt(16);
    ASSERT_TRUE(SettleCashierBill(*order, row, tenders).Outcome.IsDone());
    // The forms the terminal wrote them in (the settlement took the bill's lines into its own).
    EXPECT_EQ(Text("select concat_ws('|', b.bWaiter, r.dWaiter, r.dUser) from BillInfo b"
                   " join ReckonDT r on r.dBillID = b.bID where b.bID = '"
                   + bill + "'"),
              "0007|0007|0008");
    EXPECT_EQ(Text("select string_agg(distinct sAdmin, ',') from SysLog where sAdmin in ('0007', '0008')"), "0008");

    const struct {
        const char *id;
        const char *traces;
    } staff[] = {{"0007", "账单、结账记录"}, {"0008", "结账记录、操作日志"}};
    for (const auto &s : staff) {
        SCOPED_TRACE(s.id);
        const QString id = QString::fromLatin1(s.id);
        EXPECT_EQ(StaffTraces(id, Global()), QString::fromUtf8(s.traces));
        EXPECT_EQ(DeleteStaff(id, Global()), TStaffDelete::Stopped);
        EXPECT_EQ(Text("select pState from PersonnelInfo where pID = '" + id + "'"), "0");
        EXPECT_TRUE(StaffNumberUsed(id, Global()));
        // An older program deleted the row outright: the records still hold the number, which
        // the staff form refuses to a newcomer by these words.
        Exec("delete from PersonnelInfo where pID = '" + id + "'");
        EXPECT_EQ(StaffTraces(id, Global()), QString::fromUtf8(s.traces));
    }
    // A number only inside the ones the rows hold names nobody.
    EXPECT_EQ(StaffTraces(QStringLiteral("007"), Global()), "");
}
