#include "reports/forms/cashiertakingsquery.h"

#include "core/settlementjoins.h"
#include "foundation/formregistry.h"
#include "reports/forms/takingsviews.h"

#include <QTabWidget>

namespace {

const QString kCondition = QStringLiteral("KWEdtBillId");

// The `value`s of a settlement's bills as one text, in the order of `order`, or with `distinct`
// each value once in its own order. Most settlements have one bill, whose value is taken as it
// is: only a linked group's values are sorted, not every settlement's one.
QString BillsText(const QString &value, const QString &order, bool distinct = false)
{
    const QString joined =
        distinct
            ? QStringLiteral("(select string_agg(distinct u.v, ',') from unnest(array_agg(%1)) as u(v))").arg(value)
            : QStringLiteral("(select string_agg(u.v, ',' order by u.k) from unnest(array_agg(%1), array_agg(%2))"
                             " as u(v, k))")
                  .arg(value, order);
    return QStringLiteral("case when count(*) = 1 then min(%1) else %2 end").arg(value, joined);
}

// The reservations' deposits taken in the range and not yet carried into a bill (DestineInfo's
// dMoney2, a booking cancelled or expired with its deposit still held too), under the desk that
// took them, when they were taken: the drawer holds them from then on. When the table opens the
// money becomes its bill's deposit row (Foregift), stamped with the same moment and desk and
// this part drops to 0 in the same transaction, so the money is listed once, on the same day and
// station, whatever happens later.
const QString kBookingDeposits =
    QStringLiteral("DestineInfo.dMoney2 <> 0 and DestineInfo.dNowDate between :BeginDate and :EndDate");

// One row per settlement in number order: a linked group's bills are listed in it, its money
// counted once, under the station that took it, the deposit it used under "押金抵扣". Then one row
// per table deposit taken in the range (Foregift), under the station whose drawer took it, its
// amount under "收取押金": a deposit used at another till is in the drawer that took it. Then one
// row per reservation deposit still held (kBookingDeposits), its amount under "收取订金", the
// booking's number and tables in the bill's and table's columns.
TReportView CashDetailView()
{
    const QString bill = kBillNo;
    const QString settlements =
        QStringLiteral("select 0 as rowKind, ReckonBF.bDocNo as docNo, %1 as bID, %4 as bPosID, %2 as rName,"
                       " %3 as tName, ReckonBF.bDate, PersonnelInfo.pName, ReckonBF.bUser, PersonnelInfo.pJM, ")
            .arg(BillsText(bill, bill), BillsText(QStringLiteral("RoomInfo.rName"), QString(), true),
                 BillsText(QStringLiteral("TableInfo.tName"), bill),
                 TakingStation(QStringLiteral("min(BillInfo.bPosID)")))
        + TenderFields() + QStringLiteral(", 0 as bForegift, 0 as bDestMoney") + kBillJoins
        + QStringLiteral(" where ReckonBF.bDate between :BeginDate and :EndDate"
                         " group by ReckonBF.bDocNo, PersonnelInfo.pID");
    const QString deposits =
        QStringLiteral("select 1, '', Foregift.FBID, Foregift.FPosID, coalesce(RoomInfo.rName, ''),"
                       " coalesce(TableInfo.tName, ''), Foregift.FDate, coalesce(PersonnelInfo.pName, Foregift.FAdmin),"
                       " Foregift.FAdmin, coalesce(PersonnelInfo.pJM, ''), ")
        + NoTenderFields()
        + QStringLiteral(", Foregift.FForegift, 0 from Foregift left join BillInfo on BillInfo.bID = Foregift.FBID"
                         " left join RoomInfo on RoomInfo.rID = BillInfo.bRoomID"
                         " left join TableInfo on TableInfo.tID = BillInfo.bTableID"
                         " left join PersonnelInfo on PersonnelInfo.pID = Foregift.FAdmin"
                         " where Foregift.FDate between :BeginDate and :EndDate");
    const QString bookings =
        QStringLiteral("select 2, '', DestineInfo.dID, DestineInfo.dPosID, '', coalesce((select string_agg(t.tName, ','"
                       " order by t.tID) from DestineTable dt join TableInfo t on t.tID = dt.tTabelID"
                       " where dt.tBillID = DestineInfo.dID), ''), DestineInfo.dNowDate,"
                       " coalesce(PersonnelInfo.pName, DestineInfo.dAdmin), DestineInfo.dAdmin,"
                       " coalesce(PersonnelInfo.pJM, ''), ")
        + NoTenderFields()
        + QStringLiteral(", 0, DestineInfo.dMoney2 from DestineInfo"
                         " left join PersonnelInfo on PersonnelInfo.pID = DestineInfo.dAdmin where ")
        + kBookingDeposits;
    TReportView v = TakingsView(QStringLiteral("cxGrid1DBTableView1"),
                                QStringLiteral("select * from (") + settlements + QStringLiteral(" union all ")
                                    + deposits + QStringLiteral(" union all ") + bookings + QStringLiteral(") as r"),
                                {},
                                QList<TGridColumn>{TextColumn(QStringLiteral("bID"), QStringLiteral("单据编号"), 120),
                                                   TextColumn(QStringLiteral("bPosID"), QStringLiteral("收银点编号")),
                                                   TextColumn(QStringLiteral("rName"), QStringLiteral("餐厅")),
                                                   TextColumn(QStringLiteral("tName"), QStringLiteral("餐台")),
                                                   TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                                                   TextColumn(QStringLiteral("pName"), QStringLiteral("收银员"))}
                                        + TenderColumns(false, QStringLiteral("挂账"), true)
                                    << DepositsTakenColumn(QStringLiteral("bForegift"))
                                    << BookingDepositsTakenColumn(QStringLiteral("bDestMoney")),
                                QStringLiteral("FrGatherCash"), QStringLiteral("收银明细"));
    // Each part reads its own range (the settlements before they are grouped); the range of the
    // rows binds it.
    v.DateColumn = QStringLiteral("r.bDate");
    v.Few = false; // a row per settlement: as many as the bills
    v.OrderBy = QStringLiteral("r.rowKind, r.docNo, r.bDate, r.bID");
    v.Filters << TFilterUse{kCondition,
                            {QStringLiteral("r.bID"), QStringLiteral("r.bPosID"), QStringLiteral("r.rName"),
                             QStringLiteral("r.tName"), QStringLiteral("r.bUser"), QStringLiteral("r.pName"),
                             QStringLiteral("r.pJM")}};
    return v;
}

// The takings per cash point (the station that took each settlement's money) from the
// settlements summed per day and cash point, the range's partial days raw: a year reads a few
// thousand day rows. Beside them the table deposits and the reservation deposits each station
// took in the range (as the detail lists them), read raw: they are few, one at most per bill or
// booking.
TReportView CashPointView()
{
    TReportView v =
        TakingsView(QStringLiteral("cxGrid2DBTableView1"),
                    QStringLiteral("select sPosID as bPosID, ") + TenderSums(QStringLiteral("coalesce(s.s%1, 0)"))
                        + QStringLiteral(", coalesce(f.sForegift, 0) as bForegiftSum,"
                                         " coalesce(d.sDestMoney, 0) as bDestMoneySum from summed as s full join"
                                         " (select Foregift.FPosID as sPosID, sum(Foregift.FForegift) as sForegift"
                                         " from Foregift where Foregift.FDate between :BeginDate and :EndDate"
                                         " group by Foregift.FPosID) as f using (sPosID) full join"
                                         " (select DestineInfo.dPosID as sPosID, sum(DestineInfo.dMoney2) as sDestMoney"
                                         " from DestineInfo where ")
                        + kBookingDeposits + QStringLiteral(" group by DestineInfo.dPosID) as d using (sPosID)"),
                    {},
                    QList<TGridColumn>{TextColumn(QStringLiteral("bPosID"), QStringLiteral("收银点编号"))}
                            + TenderColumns(true, QStringLiteral("客户挂账"), false)
                        << DepositsTakenColumn(QStringLiteral("bForegiftSum"))
                        << BookingDepositsTakenColumn(QStringLiteral("bDestMoneySum")),
                    QStringLiteral("FrGatherCashPosStati"), QStringLiteral("按收银点汇总"));
    v.DateColumn.clear();
    v.SummaryTable = QStringLiteral("SumDayPos");
    v.SummaryKeys = {QStringLiteral("sPosID")};
    v.Filters << TFilterUse{kCondition, {QStringLiteral("sPosID")}};
    v.OrderBy = QStringLiteral("sPosID");
    v.Few = true;
    return v;
}

TReportView CashierView()
{
    TGridColumn count = TextColumn(QStringLiteral("ReckonCount"), QStringLiteral("笔数"), 50);
    count.Footer = TGridColumn::fkSum;
    TReportView v = TakingsView(
        QStringLiteral("cxGrid3DBTableView1"),
        QStringLiteral("select ReckonBF.bUser, PersonnelInfo.pName, count(*) as ReckonCount, ") + TenderSums()
            + QStringLiteral(" from ReckonBF join PersonnelInfo on PersonnelInfo.pID = ReckonBF.bUser"),
        QStringLiteral("ReckonBF.bUser, PersonnelInfo.pName"),
        QList<TGridColumn>{TextColumn(QStringLiteral("pName"), QStringLiteral("收银员")), count}
            + TenderColumns(true, QStringLiteral("客户挂账"), true),
        QStringLiteral("FrGatherCashReceiStati"), QStringLiteral("按收银员汇总"));
    v.Filters << TFilterUse{
        kCondition,
        {QStringLiteral("ReckonBF.bUser"), QStringLiteral("PersonnelInfo.pName"), QStringLiteral("PersonnelInfo.pJM")}};
    return v;
}

} // namespace

TCashierTakingsQuery::TCashierTakingsQuery(QWidget *parent) : TReportForm(QStringLiteral("收银查询"), parent)
{
    AddFilter({TReportFilter::fkText,
               kCondition,
               QStringLiteral("查询条件："),
               {},
               {},
               {},
               QStringLiteral("可以输入单据编号或POS编号或餐厅或餐台或收银员"),
               140,
               false});
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    for (const TReportView &view : {CashDetailView(), CashPointView(), CashierView()})
        cxPageControl1->addTab(AddGrid(view, cxPageControl1), view.Title);
    Body->addWidget(cxPageControl1);
}

TReportGrid *TCashierTakingsQuery::ActiveGrid() const
{
    return Grids.value(cxPageControl1->currentIndex());
}

void RegisterCashierTakingsQuery()
{
    RegisterFormClass(QStringLiteral("TF_GatherCashStati"), [] { return new TCashierTakingsQuery; });
}

QList<TReportView> CashierTakingsQueryPrints()
{
    return {CashDetailView(), CashPointView(), CashierView()};
}
