/*
 * Shows the spend per guest by day and room in one grid, with the averages worked out in the SQL.
 * AverageView describes the whole report, and both the grid and PerGuestSpendQueryPrints take it,
 * so screen and print cannot drift apart.
 */
#include "reports/forms/perguestspendquery.h"

#include "foundation/formregistry.h"
#include "reports/forms/placefilters.h"

namespace {

// The average divides the sums and is not a mean of averages: rows of 300 for 10 guests and 100
// for 2 give 400 / 12 = 33.3333, not 40.
TReportView AverageView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = QStringList{QStringLiteral("sDay"), QStringLiteral("sRoomID")};
    // A day and room whose bills have no guests has no spend per guest: 0.
    v.Select = QStringLiteral(
        "select summed.sDay as bDate, RoomInfo.rName as bName, sum(summed.sConsume) as bSumMoney,"
        " sum(summed.sBills) as bBillNum, sum(summed.sGuests) as bManNum,"
        " case when sum(summed.sGuests) = 0 then 0 else round(sum(summed.sConsume) / sum(summed.sGuests), 4) end"
        " as bAverConsu from summed join RoomInfo on RoomInfo.rID = summed.sRoomID");
    v.Filters << TFilterUse{kRoomFilter, {QStringLiteral("summed.sRoomID")}};
    // The room number keeps two rooms of the same name apart; the name is listed because the
    // select shows it without an aggregate.
    v.GroupBy = QStringLiteral("summed.sDay, summed.sRoomID, RoomInfo.rName");
    v.OrderBy = QStringLiteral("summed.sDay, summed.sRoomID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("bDate"), QStringLiteral("时段"), 90),
                 TextColumn(QStringLiteral("bName"), QStringLiteral("餐厅")),
                 MoneyColumn(QStringLiteral("bSumMoney"), QStringLiteral("总金额")),
                 SummedColumn(QStringLiteral("bBillNum"), QStringLiteral("单数")),
                 SummedColumn(QStringLiteral("bManNum"), QStringLiteral("人数")),
                 MoneyColumn(QStringLiteral("bAverConsu"), QStringLiteral("人均消费"), false)};
    v.Template = QStringLiteral("FrAverageConsume");
    v.Title = QStringLiteral("人均消费查询");
    return v;
}

} // namespace

TPerGuestSpendQuery::TPerGuestSpendQuery(QWidget *parent) : TReportForm(QStringLiteral("人均消费查询"), parent)
{
    // The filter carries the key that AverageView ties to summed.sRoomID.
    AddFilter(RoomFilter(kRoomFilter, false, true));
    cxGrid1 = AddGrid(AverageView(), this);
    Body->addWidget(cxGrid1);
}

void RegisterPerGuestSpendQuery()
{
    RegisterFormClass(QStringLiteral("TF_AverageConsumeStati"), [] { return new TPerGuestSpendQuery; });
}

QList<TReportView> PerGuestSpendQueryPrints()
{
    return {AverageView()};
}
