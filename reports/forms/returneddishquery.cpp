/*
 * Shows the returned dish lines of a period in one grid and prints the same rows. CancelView
 * describes the statement, its columns and its print template; the form's constructor hands it to
 * AddGrid, and ReturnedDishQueryPrints gives out a freshly built copy, so screen and print can't
 * drift apart. The form adds nothing to the base's query run: the filter box and the view are tied
 * together only by the name in kGoodsFilter.
 */
#include "reports/forms/returneddishquery.h"

#include "core/staffnames.h"
#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"

namespace {

const QString kGoodsFilter = QStringLiteral("edtGoodsID");

TReportView CancelView()
{
    // cSumMoney is worked out per line in the statement and not stored: 2 portions at 18.00 give
    // 36.00.
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Who ordered and who returned as "[number]name": the front desk names the returner so, the
    // terminal by the bare number.
    v.Select = QStringLiteral("select cDate, cGoodsID, cGoodsName, cGoodsUnit, cGoodsPrice, cGoodsNum,"
                              " cGoodsNum * cGoodsPrice as cSumMoney, %1 as cAddFormPerson,"
                              " %2 as cCancelFormPerson, cWhys from BillCancel")
                   .arg(StaffTextSql(QStringLiteral("cAddMan")), StaffTextSql(QStringLiteral("cUser")));
    v.DateColumn = QStringLiteral("cDate");
    // The key must be the name the filter box was added under; the typed text is matched on the
    // goods number and name alone.
    v.Filters << TFilterUse{kGoodsFilter, {QStringLiteral("cGoodsID"), QStringLiteral("cGoodsName")}};
    // Each field name here has to be a column name or alias of the select above, such as
    // cAddFormPerson.
    v.Columns = {TextColumn(QStringLiteral("cDate"), QStringLiteral("日期"), 130),
                 TextColumn(QStringLiteral("cGoodsID"), QStringLiteral("项目编号")),
                 TextColumn(QStringLiteral("cGoodsName"), QStringLiteral("项目名称"), 140),
                 TextColumn(QStringLiteral("cGoodsUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("cGoodsPrice"), QStringLiteral("价格"), false),
                 SummedColumn(QStringLiteral("cGoodsNum"), QStringLiteral("数量"), 50),
                 MoneyColumn(QStringLiteral("cSumMoney"), QStringLiteral("合计")),
                 TextColumn(QStringLiteral("cAddFormPerson"), QStringLiteral("加单人")),
                 TextColumn(QStringLiteral("cCancelFormPerson"), QStringLiteral("退单人")),
                 TextColumn(QStringLiteral("cWhys"), QStringLiteral("原因"), 120)};
    v.Template = QStringLiteral("FrCancelBill");
    v.Title = QStringLiteral("退菜查询");
    return v;
}

} // namespace

TReturnedDishQuery::TReturnedDishQuery(QWidget *parent) : TReportForm(QStringLiteral("退菜查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kGoodsFilter,
               QStringLiteral("项目编号："),
               {},
               {},
               {},
               QStringLiteral("可以输入项目编号或项目名称或加单人或退单人或原因"),
               140,
               false});
    Body->addWidget(AddGrid(CancelView(), this));
}

void RegisterReturnedDishQuery()
{
    RegisterFormClass(QStringLiteral("TF_CancelFormStati"), [] { return new TReturnedDishQuery; });
}

QList<TReportView> ReturnedDishQueryPrints()
{
    return {CancelView()};
}
