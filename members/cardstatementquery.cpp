/*
 * Lists members in a left grid and, in a right grid, the stored-value movements of the member
 * chosen there. Each grid is described by a view holding its select, filters, order and columns,
 * and the cId of the left row ties the two together. A query opens the members first and then
 * reads the movements for the current row. The search text narrows the members, the kind filter
 * the movements, and a change of kind reads the right grid again without reopening the left one.
 */
#include "members/cardstatementquery.h"

#include "controls/kwcombobox.h"
#include "members/membercolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Both the filter's key and the combo's name: the moves view refers to it, the constructor
// registers the filter under it and fetches the combo by it.
const QString kMoveKind = QStringLiteral("cmbMoveKind");

// The member right of the query.
constexpr int kStatementRight = 18;

TReportView StatementMembersView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select cId, cName, cMoney from Custom");
    // One search text is matched against all six columns, though the grid shows just the first two
    // of them.
    v.Filters << TFilterUse{kSearchFilterName,
                            {QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("cjm"),
                             QStringLiteral("cMobileTel"), QStringLiteral("cTel"), QStringLiteral("cCardID")}};
    v.Columns = {
        Counted(TextColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 100), QStringLiteral("共有##0条记录")),
        TextColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 90),
        MoneyColumn(QStringLiteral("cMoney"), QStringLiteral("卡内余额"))};
    v.OrderBy = QStringLiteral("cId");
    return v;
}

// One member's movements: consumptions at what the bill received, top-ups at what was put on
// the card, transfers out and in. Every movement is a row of its own, two alike in every column
// too (two equal top-ups of one day are two); a member's rows follow their date texts (a
// top-up's day sorts before the minutes of that day).
TReportView StatementMovesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    // The column names come from the first branch, so the others need the same order of columns.
    // The wrapping select makes cMemo, a literal in each branch, a column that a condition outside
    // can test. Amounts carry no added sign: a transfer of 100 is 100 for the giver under '转出' and
    // 100 for the receiver under '转入'. Consumptions and top-ups need a Custom row for the name,
    // while transfers carry their own names.
    v.Select = QStringLiteral(
        "select * from ("
        "select ReckonBF.bMebID as cMebId, Custom.cName, ReckonBF.bDate as cDate, ReckonBF.bIncomeM as cMoney,"
        " ReckonBF.bUser as cOperator, '消费' as cMemo"
        " from ReckonBF join Custom on Custom.cId = ReckonBF.bMebID where ReckonBF.bMebID = :cId"
        " union all select AppendMInfo.aMebID, Custom.cName, AppendMInfo.aDate, AppendMInfo.aMoneyAppe, AppendMInfo.aAdmin,"
        " '充值' from AppendMInfo join Custom on Custom.cId = AppendMInfo.aMebID where AppendMInfo.aMebID = :cId"
        " union all select tOutMebID, tOutMebName, tDate, tMoney, tAdmin, '转出' from TransferInfo where tOutMebID = :cId"
        " union all select tInMebID, tInMebName, tDate, tMoney, tAdmin, '转入' from TransferInfo where tInMebID = :cId"
        ") as moves");
    // The values offered for this filter in the constructor repeat the literals of the select
    // ('消费', '充值', '转出', '转入'); change one and the other must follow.
    v.Filters << TFilterUse{kMoveKind, {QStringLiteral("cMemo")}};
    // A statement holds one cMebId, so in effect the date text orders it, and the kind settles
    // equal dates.
    v.OrderBy = QStringLiteral("cMebId, cDate, cMemo");
    v.Few = true;
    v.Columns = {Counted(TextColumn(QStringLiteral("cMebId"), QStringLiteral("会员编号"), 100),
                         QStringLiteral("共有###0条记录")),
                 TextColumn(QStringLiteral("cName"), QStringLiteral("会员姓名"), 90),
                 TextColumn(QStringLiteral("cDate"), QStringLiteral("日期"), 130),
                 MoneyColumn(QStringLiteral("cMoney"), QStringLiteral("金额")),
                 TextColumn(QStringLiteral("cOperator"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("cMemo"), QStringLiteral("备注"), 60)};
    v.Template = QStringLiteral("FrMemCheckAcc");
    v.Title = QStringLiteral("储值卡变动查询");
    return v;
}

} // namespace

TCardStatementQuery::TCardStatementQuery(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("储值卡变动查询"), QStringLiteral("F_MemberMoneyCheck"), kStatementRight, false,
                       parent)
{
    AddFilter(SearchFilter(QStringLiteral("查询条件")));
    auto *split = new QSplitter(Qt::Horizontal, this);
    cxGrid1 = AddGrid(StatementMembersView(), split, true);
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *kindBar = new QHBoxLayout;
    kindBar->addWidget(new QLabel(QStringLiteral("储值变动明细"), right));
    kindBar->addStretch();
    rightLayout->addLayout(kindBar);
    // The kind of movement sits above the movements; a change reads them again.
    AddFilter(FixedFilter(kMoveKind, QStringLiteral("显示："), QStringLiteral("全部记录"),
                          {{QStringLiteral("会员消费"), QStringLiteral("消费")},
                           {QStringLiteral("会员充值"), QStringLiteral("充值")},
                           {QStringLiteral("储值卡转出"), QStringLiteral("转出")},
                           {QStringLiteral("储值卡转入"), QStringLiteral("转入")}}));
    TKWComboBox *kind = Combo(kMoveKind);
    // AddFilter has put the caption directly before its combo, so the caption is the item at one
    // less. It is fetched before either widget is removed, because a removal shifts the positions.
    const int at = FilterLayout->indexOf(kind);
    QWidget *caption = FilterLayout->itemAt(at - 1)->widget();
    FilterLayout->removeWidget(caption);
    FilterLayout->removeWidget(kind);
    // Removing a widget from a layout leaves its parent unchanged; both must become children of
    // the right pane to be placed there.
    caption->setParent(right);
    kind->setParent(right);
    // The bar holds the title at 0 and the stretch at 1. Inserting at 1 and then at 2 gives title,
    // caption, combo, stretch, which keeps the three together at the left.
    kindBar->insertWidget(1, caption);
    kindBar->insertWidget(2, kind);
    cxGrid2 = AddGrid(StatementMovesView(), right);
    rightLayout->addWidget(cxGrid2);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    Body->addWidget(split);
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    connect(kind, &TKWCustomComboBox::OnChange, this,
            [this] { ReadDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")}); });
}

void TCardStatementQuery::RunMemberQuery()
{
    // The order matters: the detail takes its cId from the current row of cxGrid1, which has to be
    // open by then. The focus goes to the members last, so that the keyboard is ready to choose
    // another one.
    OpenGrid(cxGrid1);
    ReadDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    cxGrid1->View()->setFocus();
}
