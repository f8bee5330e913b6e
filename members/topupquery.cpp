/*
 * Shows the top-ups of a range of days in one grid and prints a receipt again from its current
 * row. TopUpView describes the query, the search and the columns, and RunMemberQuery supplies the
 * two days. The reprint reads the grid instead of the top-up table, so whatever the receipt needs
 * must be a column of the view.
 */
#include "members/topupquery.h"

#include "core/lookups.h"
#include "core/prompts.h"
#include "devices/receipts.h"
#include "members/membercolumns.h"

#include <QMenu>

namespace {

TReportView TopUpView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // This is an inner join, so a top-up whose member number no longer has a row in Custom does
    // not appear in the list.
    v.Select = QStringLiteral(
        "select AppendMInfo.aDate, AppendMInfo.aMebID, Custom.cName, AppendMInfo.aMoneyAppe, AppendMInfo.aMoneyFact,"
        " AppendMInfo.aCompID, AppendMInfo.aAdmin, AppendMInfo.aClientName, Custom.cTel"
        " from AppendMInfo join Custom on AppendMInfo.aMebID = Custom.cId");
    // Top-ups are stamped with their day alone.
    v.Where = QStringLiteral("AppendMInfo.aDate between :FirstDay and :LastDay");
    v.Filters << TFilterUse{kSearchFilterName,
                            {QStringLiteral("AppendMInfo.aMebID"), QStringLiteral("Custom.cName"),
                             QStringLiteral("Custom.cjm"), QStringLiteral("AppendMInfo.aCompID"),
                             QStringLiteral("AppendMInfo.aAdmin")}};
    // The phone is hidden but must stay among the columns, because ReprintClick takes it from the
    // grid for the receipt.
    TGridColumn phone = TextColumn(QStringLiteral("cTel"), QStringLiteral("固定电话"), 90);
    phone.Visible = false;
    v.Columns = {
        Counted(TextColumn(QStringLiteral("aDate"), QStringLiteral("充值日期"), 90), QStringLiteral("共有##0条记录")),
        TextColumn(QStringLiteral("aMebID"), QStringLiteral("会员编号"), 100),
        TextColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 90),
        MoneyColumn(QStringLiteral("aMoneyAppe"), QStringLiteral("充值金额")),
        MoneyColumn(QStringLiteral("aMoneyFact"), QStringLiteral("实收金额")),
        TextColumn(QStringLiteral("aCompID"), QStringLiteral("充值所在机器"), 90),
        TextColumn(QStringLiteral("aAdmin"), QStringLiteral("操作员")),
        TextColumn(QStringLiteral("aClientName"), QStringLiteral("所在店名称"), 100),
        phone};
    // As aDate holds only the day, the id gives top-ups of the same day a fixed order.
    v.OrderBy = QStringLiteral("AppendMInfo.aDate, AppendMInfo.id");
    v.Template = QStringLiteral("FrMemDeposit");
    v.Title = QStringLiteral("会员充值查询");
    return v;
}

} // namespace

TTopUpQuery::TTopUpQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员充值查询"), QStringLiteral("F_MoneyJl"), -1, true, parent)
{
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(TopUpView(), this);
    Body->addWidget(cxGrid1);
    cxGrid1->PopupMenu->addAction(QStringLiteral("补 打 小 票"), this, [this] { ReprintClick(); });
}

void TTopUpQuery::RunMemberQuery()
{
    // The names must match the placeholders :FirstDay and :LastDay in the view's condition. Both
    // days belong to the range, since between includes its ends.
    OpenGrid(cxGrid1, {{QStringLiteral("FirstDay"), FirstDay()}, {QStringLiteral("LastDay"), LastDay()}});
    cxGrid1->View()->setFocus();
}

void TTopUpQuery::ReprintClick()
{
    // The menu can be opened over an empty grid or without a current row, and then there is
    // nothing to print.
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    // The date and the operator come from the row, so the receipt names those of the top-up and
    // not of the reprint.
    TMemberMoney_Print receipt;
    receipt.CardNo = cxGrid1->CurrentText(QStringLiteral("aMebID"));
    receipt.MemberName = cxGrid1->CurrentText(QStringLiteral("cName"));
    receipt.Phone = cxGrid1->CurrentText(QStringLiteral("cTel"));
    receipt.Date = cxGrid1->CurrentText(QStringLiteral("aDate"));
    receipt.Operator = cxGrid1->CurrentText(QStringLiteral("aAdmin"));
    // The grid lists the credited amount before the received one, so the two are easily swapped.
    // For 100 paid and 120 credited, aMoneyFact holds 100 and aMoneyAppe 120.
    receipt.Received = Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("aMoneyFact")));
    receipt.Stored = Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("aMoneyAppe")));
    try {
        // The balance of today, not the one after that top-up.
        receipt.Balance = GetMemberBalance(receipt.CardNo);
        // Printing comes after the balance in the same try, so no receipt is printed when the
        // balance cannot be read.
        PrintTopUpReceipt(receipt);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}
