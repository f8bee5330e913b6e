/*
 * Builds the report view for business per room, or per room and table, from one description. The
 * summary keys decide which columns "summed" offers, and the select, joins, grouping, filters and
 * grid columns are then built on them. The table variant extends the room variant step by step.
 */
#include "reports/forms/placebusinessview.h"

TReportView PlaceBusinessView(bool tables)
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = QStringList{QStringLiteral("sRoomID")};
    QString place = QStringLiteral("summed.sRoomID as RoomID, RoomInfo.rName as RoomName");
    // An inner join: sums whose room has no row in RoomInfo don't appear.
    QString from = QStringLiteral(" from summed join RoomInfo on RoomInfo.rID = summed.sRoomID");
    v.GroupBy = QStringLiteral("summed.sRoomID, RoomInfo.rName");
    v.Filters << TFilterUse{QStringLiteral("cmbRoom"),
                            {QStringLiteral("summed.sRoomID"), QStringLiteral("RoomInfo.rName")}};
    v.Columns = {TextColumn(QStringLiteral("RoomName"), QStringLiteral("餐厅"))};
    // These additions belong together. The key makes sTableID available in "summed", the join
    // supplies the name, and the grouping must repeat both selected columns, or the database would
    // refuse them beside the sums.
    if (tables) {
        v.SummaryKeys << QStringLiteral("sTableID");
        place += QStringLiteral(", summed.sTableID as TableID, TableInfo.tName as TableName");
        from += QStringLiteral(" join TableInfo on TableInfo.tID = summed.sTableID");
        v.GroupBy += QStringLiteral(", summed.sTableID, TableInfo.tName");
        v.Filters << TFilterUse{QStringLiteral("cmbTable"),
                                {QStringLiteral("summed.sTableID"), QStringLiteral("TableInfo.tName")}};
        v.Columns << TextColumn(QStringLiteral("TableName"), QStringLiteral("餐台"));
    }
    // The pieces are joined only here, after the table variant has extended them. The grouping
    // stays out of the text and travels in v.GroupBy.
    v.Select = QStringLiteral("select ") + place
               + QStringLiteral(", sum(summed.sBills) as OpenBillNum, sum(summed.sGuests) as ManNumSum,"
                                " sum(summed.sConsume) as ConsumeMoneySum, sum(summed.sDeduct) as DeductMoneySum,"
                                " sum(summed.sIncome) as IncomeMoneySum")
               + from;
    v.Few = true;
    v.Columns << TextColumn(QStringLiteral("OpenBillNum"), QStringLiteral("开台数"), 60)
              << TextColumn(QStringLiteral("ManNumSum"), QStringLiteral("就餐人数"), 60)
              << MoneyColumn(QStringLiteral("ConsumeMoneySum"), QStringLiteral("消费合计"), false)
              << MoneyColumn(QStringLiteral("DeductMoneySum"), QStringLiteral("折扣合计"), false)
              << MoneyColumn(QStringLiteral("IncomeMoneySum"), QStringLiteral("实收合计"), false);
    v.Template = tables ? QStringLiteral("FrTableBusinessAnalysis") : QStringLiteral("FrRoomBusinessAnalysis");
    v.Title = tables ? QStringLiteral("餐台营业分析") : QStringLiteral("餐厅营业分析");
    return v;
}
