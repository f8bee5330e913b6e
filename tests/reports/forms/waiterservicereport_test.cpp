// "值台服务生服务情况": the active waiters with a bill settled in the range, past days read from
// the day summary and today from the bills, matched by "[" + id + "]" + name or, as the touch
// terminal writes it, the bare number, and the bills of the current waiter.
#include "tests/reports/forms/salesfixture.h"

#include "reports/forms/waiterservicereport.h"

namespace {

TEST(WaiterServiceReport, ListsTheActiveWaitersOfTheRangeByTheirBillText)
{
    SalesDatabase db; // 张三 on 05-13 (and 04-20, 05-16), 李四 on 05-14
    db.Exec("insert into PersonnelInfo (pID, pName, pJM, pState) values ('0003', '王五', 'ww', 1)");
    db.Settlement("ZD06", "K9", "2024-05-15 10:00:00", "2024-05-15 09:00:00", "02", "B1", "[0003]王五"); // today
    TWaiterServiceReport form;
    form.show();
    const struct {
        const char *what;
        const char *change;
        QStringList waiters;
    } cases[] = {
        {"the range", "", {"0001", "0002", "0003"}},
        {"a renamed waiter's bills drop out",
         "update PersonnelInfo set pName = '李小四' where pID = '0002'",
         {"0001", "0003"}},
        {"a waiter who left", "update PersonnelInfo set pState = 0 where pID = '0001'", {"0003"}},
        {"a bill at a table no longer there", "delete from TableInfo where tID = 'B1'", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.change)
            db.Exec(c.change);
        Click(form.BitBtn1);
        EXPECT_EQ(GridValues(form.cxGridWaiter, "pID"), c.waiters);
        if (c.waiters.isEmpty())
            continue;
        // The first waiter's bills follow at once.
        const QStringList bills = GridValues(form.cxGridBill, "bDocNo");
        EXPECT_EQ(bills, c.waiters.first() == "0001" ? QStringList{"ZD01"} : QStringList{"ZD06"});
    }
    EXPECT_TRUE(db.prompts.Texts().isEmpty()) << db.prompts.Texts().join("|").toStdString();
}

// The touch terminal names a bill's waiter by the bare number: he is listed with that bill, on a
// past day (read from the day summary) as on today.
TEST(WaiterServiceReport, AWaiterTheTerminalNamesByNumberIsListedWithHisBills)
{
    SalesDatabase db;
    db.Exec("insert into PersonnelInfo (pID, pName, pJM, pState) values ('0007', '钱七', 'qq', 1)");
    db.Settlement("ZD08", "K8", "2024-05-14 12:00:00", "2024-05-14 11:00:00", "02", "B1", "0007");
    db.Settlement("ZD09", "K9", "2024-05-15 10:00:00", "2024-05-15 09:00:00", "02", "B1", "0007"); // today
    TWaiterServiceReport form;
    form.show();
    Click(form.BitBtn1);
    EXPECT_TRUE(GridValues(form.cxGridWaiter, "pID").contains("0007"));
    ClickRow(form.cxGridWaiter, "pID", "0007");
    QStringList bills = GridValues(form.cxGridBill, "bDocNo");
    bills.sort();
    EXPECT_EQ(bills, (QStringList{"ZD08", "ZD09"}));
}

} // namespace

namespace {

// A linked pair served by one waiter: both bills are listed, the settlement's consumption on the
// master bill only, so the waiter's bills add up to it once.
TEST(WaiterServiceReport, ALinkedGroupsConsumptionCountsOnceAmongTheWaitersBills)
{
    SettlementDatabase db;
    db.Exec("insert into PersonnelInfo (pID, pName, pJM, pState) values ('0003', '王五', 'ww', 1)");
    TSettlementRow group = Row("ZD07", "2024-05-15 10:00:00");
    group.Consume = "250";
    group.Bills = {Bill("M9", "02", "B1", "M9"), Bill("D9", "01", "A1", "M9")};
    db.Settle(group);
    db.Exec("update BillInfo set bWaiter = '[0003]王五' where bID in ('M9', 'D9')");
    TWaiterServiceReport form;
    form.show();
    Click(form.BitBtn1);
    ClickRow(form.cxGridWaiter, "pID", "0003");
    const QStringList tables = GridValues(form.cxGridBill, "tName"), money = GridValues(form.cxGridBill, "bConsumeM");
    QStringList rows;
    for (int r = 0; r < tables.size(); ++r)
        rows << tables[r] + " " + money.value(r);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"A1台 0.00", "B1台 250.00"}));
}

} // namespace
