#include "reports/forms/staffsalessummary.h"

#include "foundation/formregistry.h"

namespace {

const QString kSellerFilter = QStringLiteral("cmbSeller");

// Bills, guests and takings by the number of the bill's operator (from the bills summed per day
// and operator, the range's partial days raw), reservations by their taker; the range is
// :BeginDate to :EndDate, the staff member :seller (empty: all). The takings (bIncomeM) are what
// came in other than on account; what went on account is beside them, and the two make what the
// bills came to after their reductions.
TReportView SellerView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayUser");
    v.SummaryKeys = {QStringLiteral("sUser")};
    v.Select = QStringLiteral(
        "select w.id as bUser, PersonnelInfo.pName, sum(w.BillNum) as BillNum, sum(w.GuestNum) as GuestNum,"
        " sum(w.IncomeSum + w.ArrearSum) as IncomeSum, sum(w.IncomeSum) as PaymentSum, sum(w.ArrearSum) as ArrearSum,"
        " sum(w.DestineNum) as DestineNum, sum(w.CancelDestineNum) as CancelDestineNum"
        " from (select s.sUser as id, s.sBills as BillNum, s.sGuests as GuestNum, s.sIncome as IncomeSum,"
        "        s.sArrear as ArrearSum, 0 as DestineNum, 0 as CancelDestineNum"
        "       from summed as s where :seller = '' or s.sUser = :seller"
        "      union all"
        "       select dAdmin, 0, 0, 0, 0, count(dID), count(case when dState = 1 then 1 end)"
        "       from DestineInfo"
        "       where dNowDate between :BeginDate and :EndDate and (:seller = '' or dAdmin = :seller)"
        "       group by dAdmin) as w"
        " join PersonnelInfo on PersonnelInfo.pID = w.id");
    v.GroupBy = QStringLiteral("w.id, PersonnelInfo.pName order by w.id");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bUser"), QStringLiteral("编号")),
                 TextColumn(QStringLiteral("pName"), QStringLiteral("员工姓名")),
                 SummedColumn(QStringLiteral("BillNum"), QStringLiteral("帐单数"), 70),
                 SummedColumn(QStringLiteral("GuestNum"), QStringLiteral("客人数"), 70),
                 MoneyColumn(QStringLiteral("IncomeSum"), QStringLiteral("折后金额")),
                 MoneyColumn(QStringLiteral("PaymentSum"), QStringLiteral("现金结算")),
                 MoneyColumn(QStringLiteral("ArrearSum"), QStringLiteral("挂账结算")),
                 SummedColumn(QStringLiteral("DestineNum"), QStringLiteral("订台数"), 70),
                 SummedColumn(QStringLiteral("CancelDestineNum"), QStringLiteral("退订数"), 70)};
    v.Template = QStringLiteral("FrSellerWorkStati");
    v.Title = QStringLiteral("员工业绩汇总");
    return v;
}

} // namespace

TStaffSalesSummary::TStaffSalesSummary(QWidget *parent) : TReportForm(QStringLiteral("员工业绩汇总"), parent)
{
    AddFilter({TReportFilter::fkCombo,
               kSellerFilter,
               QStringLiteral("员工姓名："),
               QStringLiteral("select pName, pID from PersonnelInfo where pState = 1 order by pID"),
               {},
               {},
               {},
               110,
               true,
               true});
    Body->addWidget(AddGrid(SellerView(), this));
}

void TStaffSalesSummary::RunQuery()
{
    // A chosen staff member's id, or the text typed in the combo taken as an id.
    const TFilterValues values = FilterValues();
    OpenGrid(Grids.first(),
             {{QStringLiteral("BeginDate"), BeginText()},
              {QStringLiteral("EndDate"), EndText()},
              {QStringLiteral("seller"), values.value(kSellerFilter, values.value(TypedFilterKey(kSellerFilter)))}});
}

void RegisterStaffSalesSummary()
{
    RegisterFormClass(QStringLiteral("TF_SellerWorkStati"), [] { return new TStaffSalesSummary; });
}

QList<TReportView> StaffSalesSummaryPrints()
{
    return {SellerView()};
}
