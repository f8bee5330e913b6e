/*
 * Lists the credit bills of business clients for a range of whole days and lets the operator mark
 * a selected one as repaid. CreditView describes the statement, filters and columns; RunQuery
 * supplies the one extra parameter from the check box. A repayment goes through RepayClick from
 * the toolbar or the grid's menu and then queries again, so the row shows its new state. Querying
 * and repaying have separate member rights.
 */
#include "members/tallyquery.h"

#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/textutil.h"
#include "members/memberqueryform.h"
#include "service/companies.h"
#include "members/membercolumns.h"
#include "service/memberchanges.h"
#include "members/memberlistpage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Member rights of the credit rows and of their repayment.
constexpr int kQueryRight = 10;
constexpr int kRepayRight = 11;

TReportView CreditView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The flag is turned into a word that RepayClick compares literally, so the two must change
    // together. A null oIsBack is not equal to 0 and therefore reads as repaid.
    v.Select = QStringLiteral("select oDocNo, oClientID, oClientName, oDate, oMoney,"
                              " case when oIsBack = 0 then '否' else '是' end as sback, oBackDate, oUser, oMemo"
                              " from ReckonArrear");
    // With OnlyOpen = 0 the first half holds for all rows and the flag does not matter; with
    // OnlyOpen = 1 only rows with oIsBack = 0 remain.
    v.Where = QStringLiteral(":OnlyOpen = 0 or oIsBack = 0");
    v.DateColumn = QStringLiteral("oDate");
    v.WholeDays = true;
    v.Filters << TFilterUse{kSearchFilterName,
                            {QStringLiteral("oDocNo"), QStringLiteral("oClientID"), QStringLiteral("oClientName"),
                             QStringLiteral("oUser"), QStringLiteral("oMemo")}};
    v.Columns = {
        Counted(TextColumn(QStringLiteral("oDocNo"), QStringLiteral("结账单号"), 120), QStringLiteral("共有##0条记录")),
        TextColumn(QStringLiteral("oClientID"), QStringLiteral("客户编号"), 110),
        TextColumn(QStringLiteral("oClientName"), QStringLiteral("客户名称"), 140),
        TextColumn(QStringLiteral("oDate"), QStringLiteral("欠款日期"), 145),
        MoneyColumn(QStringLiteral("oMoney"), QStringLiteral("欠款金额")),
        TextColumn(QStringLiteral("sback"), QStringLiteral("是否还账"), 60),
        TextColumn(QStringLiteral("oBackDate"), QStringLiteral("还账日期"), 120),
        TextColumn(QStringLiteral("oUser"), QStringLiteral("收款用户")),
        TextColumn(QStringLiteral("oMemo"), QStringLiteral("备注"), 120)};
    v.OrderBy = QStringLiteral("oDate, oDocNo");
    v.Template = QStringLiteral("FrTallyQuery");
    v.Title = QStringLiteral("往来单位挂账查询");
    return v;
}

} // namespace

TTallyQuery::TTallyQuery(QWidget *parent) : TReportForm(QStringLiteral("往来单位挂账查询"), parent)
{
    setObjectName(QStringLiteral("F_QueryTally"));
    // Whole days: dates without times.
    dtpBeginTime->hide();
    dtpEndTime->hide();
    // The label has no member to reach it by, so it is found by its caption; if the base form's
    // caption changes, this loop silently matches nothing.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期："))
            label->setText(QStringLiteral("查询日期"));
    SpeedButton1->setToolTip(QStringLiteral("更多查询"));
    AddFilter(SearchFilter(QStringLiteral("单位编号(名称)查询 ")));
    CheckBox1 = new QCheckBox(QStringLiteral("只显示未还账"), BitBtn1->parentWidget());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The check box goes directly before the query button, at the index the button holds at this
    // moment.
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), CheckBox1);
    // The clicked signal comes from the user and not from setChecked. Going through the button's
    // click() means a disabled button also stops this path.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { BitBtn1->click(); });

    btnRepay = AddToolButton(QStringLiteral("还款"), QStringLiteral("btnRepay"), [this] { RepayClick(); });
    // The repay command leads the toolbar.
    ToolbarLayout->removeWidget(btnRepay);
    // AddToolButton has already placed the button, so it is taken out above before it is inserted
    // at the front.
    ToolbarLayout->insertWidget(0, btnRepay);
    cxGrid1 = AddGrid(CreditView(), this);
    // After "设置显示列".
    auto *repay = new QAction(QStringLiteral("还         款"), cxGrid1->PopupMenu);
    connect(repay, &QAction::triggered, this, [this] { RepayClick(); });
    // Inserts before the action at index 1, that is after the first. If the menu has a single
    // action, value(1) is null and insertAction appends instead.
    cxGrid1->PopupMenu->insertAction(cxGrid1->PopupMenu->actions().value(1), repay);
    Body->addWidget(cxGrid1);

    // Without the right nothing queries: the button, Enter, the check box and the quick ranges
    // all go through the disabled button.
    if (!HasMemberRight(kQueryRight)) {
        BitBtn1->setText(QStringLiteral("未授权"));
        BitBtn1->setEnabled(false);
    }
}

// Today to today.
void TTallyQuery::FirstShown()
{
    // Only the begin date is moved, onto the end date the form already has, which makes the first
    // range a single day.
    dtpBegin->SetDate(dtpEnd->Date());
}

void TTallyQuery::RunQuery()
{
    // The parameter must be passed on each run, because the view's condition always refers to it.
    OpenGrid(cxGrid1, {{QStringLiteral("OnlyOpen"), CheckBox1->isChecked() ? 1 : 0}});
}

QPair<QString, QString> TTallyQuery::PrintRange() const
{
    // The template's period is the two dates.
    return {BeginText().left(10), EndText().left(10)};
}

// Checks the right, then the selection, then the row's state, and asks only when there is
// something to repay.
void TTallyQuery::RepayClick()
{
    if (!MemberActionAllowed(kRepayRight))
        return;
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    // This tests the row as last read, which may be out of date; the result of RepayCredit decides
    // in the end.
    if (cxGrid1->CurrentValue(QStringLiteral("sback")).toString() == QStringLiteral("是"))
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要为您选择的客户还款？")) != prOK)
        return;
    const QString docNo = cxGrid1->CurrentValue(QStringLiteral("oDocNo")).toString().trimmed();
    bool repaid = false;
    try {
        // False means nothing was repaid, without an error; a failure arrives as an exception and
        // leaves the grid as it is.
        repaid = RepayCredit(QSqlDatabase(), docNo, gOperatorName);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    // Repaid meanwhile by another station: nothing more.
    if (repaid)
        Query();
}
