/*
 * Describes a report over the transfer records and shows it on a member query page. TransferView
 * gives the statement, the searched columns, the grid columns and the print template, and the
 * constructor adds the search filter and hands the description to the grid. Nothing here changes
 * data.
 */
#include "members/membertransferquery.h"

#include "members/membercolumns.h"

namespace {

// The member right of the query.
constexpr int kTransferRight = 17;

// The pieces are tied together by field name: a column shown, searched, sorted or used for the
// date range must exist under the same name in TransferInfo, and the shown ones must also be in
// the select list.
TReportView TransferView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select tOutMebID, tOutMebName, tInMebID, tInMebName, tDate, tMoney, tAdmin, tComputerID"
                              " from TransferInfo");
    // Stamped to the minute: the bounds have no seconds, so the begin day's first minute counts.
    v.DateColumn = QStringLiteral("tDate");
    // One search text serves six columns, so a member is found both as payer and as receiver, by
    // number or name.
    v.Filters << TFilterUse{kSearchFilterName,
                            {QStringLiteral("tOutMebID"), QStringLiteral("tOutMebName"), QStringLiteral("tInMebID"),
                             QStringLiteral("tInMebName"), QStringLiteral("tAdmin"), QStringLiteral("tComputerID")}};
    v.Columns = {Counted(TextColumn(QStringLiteral("tOutMebID"), QStringLiteral("转出会员编号"), 100),
                         QStringLiteral("共有##0条记录")),
                 TextColumn(QStringLiteral("tOutMebName"), QStringLiteral("转出会员名称"), 90),
                 TextColumn(QStringLiteral("tInMebID"), QStringLiteral("转入会员编号"), 100),
                 TextColumn(QStringLiteral("tInMebName"), QStringLiteral("转入会员名称"), 90),
                 TextColumn(QStringLiteral("tDate"), QStringLiteral("转账日期"), 130),
                 MoneyColumn(QStringLiteral("tMoney"), QStringLiteral("转账金额")),
                 TextColumn(QStringLiteral("tAdmin"), QStringLiteral("经办人")),
                 TextColumn(QStringLiteral("tComputerID"), QStringLiteral("操作机器编号"), 90)};
    v.OrderBy = QStringLiteral("tDate");
    v.Template = QStringLiteral("FrMemTransfer");
    v.Title = QStringLiteral("会员转账查询");
    return v;
}

} // namespace

// The base form receives the right that guards this query; what remains is the search filter and
// the grid.
TMemberTransferQuery::TMemberTransferQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员转账查询"), QStringLiteral("F_MemberAccount"), kTransferRight, true, parent)
{
    AddFilter(SearchFilter());
    cxGrid1 = AddGrid(TransferView(), this);
    Body->addWidget(cxGrid1);
}
