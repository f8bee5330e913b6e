/*
 * Lists signed settlements of a period with cashier, signatory and amounts, in one grid that
 * SignView describes. SignedBillQueryPrints returns that same view, so the printed rows follow the
 * screen's statement. One text box, tied to the view by kSignCondition, narrows the rows.
 */
#include "reports/forms/signedbillquery.h"

#include "controls/kwdateedit.h"
#include "foundation/formregistry.h"

namespace {

const QString kSignCondition = QStringLiteral("KWEdtCashier");

TReportView SignView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The settlement is joined inner, since the cashier is known only through its bUser: a
    // signature whose settlement no longer exists is not listed. The staff record is joined left,
    // so a cashier without one still leaves the row, with an empty name instead of null.
    v.Select = QStringLiteral(
        "select ReckonSign.sDate, coalesce(PersonnelInfo.pName, '') as sCashier, ReckonSign.sUser as sSignatory,"
        " ReckonSign.sDocNo, ReckonSign.sBillMoney, ReckonSign.sSignMoney, ReckonSign.sMemo"
        " from ReckonSign join ReckonBF on ReckonBF.bDocNo = ReckonSign.sDocNo"
        " left join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser");
    v.DateColumn = QStringLiteral("ReckonSign.sDate");
    v.Filters << TFilterUse{kSignCondition,
                            {QStringLiteral("PersonnelInfo.pName"), QStringLiteral("ReckonSign.sMemo"),
                             QStringLiteral("ReckonSign.sDocNo")}};
    v.Columns = {TextColumn(QStringLiteral("sDate"), QStringLiteral("签单时间"), 130),
                 TextColumn(QStringLiteral("sCashier"), QStringLiteral("收银员")),
                 TextColumn(QStringLiteral("sSignatory"), QStringLiteral("签单人")),
                 TextColumn(QStringLiteral("sDocNo"), QStringLiteral("单据编号"), 120),
                 MoneyColumn(QStringLiteral("sBillMoney"), QStringLiteral("应付金额")),
                 MoneyColumn(QStringLiteral("sSignMoney"), QStringLiteral("签单金额")),
                 TextColumn(QStringLiteral("sMemo"), QStringLiteral("备注"), 120)};
    v.Template = QStringLiteral("FrSignBill");
    v.Title = QStringLiteral("签单查询");
    return v;
}

} // namespace

TSignedBillQuery::TSignedBillQuery(QWidget *parent) : TReportForm(QStringLiteral("签单查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kSignCondition,
               QStringLiteral("查询条件："),
               {},
               {},
               {},
               QStringLiteral("可以输入收银员或签单人或单据编号或签单备注"),
               140,
               false});
    Body->addWidget(AddGrid(SignView(), this));
}

void TSignedBillQuery::showEvent(QShowEvent *event)
{
    // The base goes first, so that the focus set afterwards is the one that stays. This happens at
    // each showing, not just the first.
    TReportForm::showEvent(event);
    dtpBegin->setFocus();
}

void RegisterSignedBillQuery()
{
    RegisterFormClass(QStringLiteral("TF_SignFormStati"), [] { return new TSignedBillQuery; });
}

QList<TReportView> SignedBillQueryPrints()
{
    return {SignView()};
}
