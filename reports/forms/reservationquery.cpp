#include "reports/forms/reservationquery.h"

#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "reports/forms/placefilters.h"
#include "core/settlementjoins.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSplitter>
#include <QTimeEdit>

namespace {

const QString kRoomFilter = QStringLiteral("KWCmbRoomInfo");
const QString kTableFilter = QStringLiteral("KWCmbTableInfo");

// ---- 预订查询 ----

TGridColumn Hidden(const QString &field, const QString &caption)
{
    TGridColumn c = TextColumn(field, caption);
    c.Visible = false;
    return c;
}

TReportView ReservationsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.Select = QStringLiteral("select DestineInfo.dID, DestineInfo.dName, DestineInfo.dTel, DestineInfo.dState,"
                              " DestineInfo.dArriveTime, DestineInfo.dSaveTimes, DestineInfo.dMoney,"
                                " DestineInfo.dPersonNum, DestineInfo.dCriterion, DestineInfo.dMemo,"
                                " DestineInfo.dPeriodTimeID, DestineInfo.dCancelTime, DestineInfo.dAutoCancel,"
                                " DestineInfo.dDate, DestineInfo.dTime from DestineInfo");
    v.Where = QStringLiteral(":OnlyValid = 0 or DestineInfo.dState = 0");
    v.DateColumn = QStringLiteral("DestineInfo.dArriveTime");
    v.Filters << TFilterUse{QStringLiteral("edtCondition"),
                            {QStringLiteral("DestineInfo.dName"), QStringLiteral("DestineInfo.dTel"),
                             QStringLiteral("DestineInfo.dID"), QStringLiteral("DestineInfo.dMemo")}};
    TGridColumn id = TextColumn(QStringLiteral("dID"), QStringLiteral("预订单号"), 120);
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有###0条记录");
    TGridColumn state = TextColumn(QStringLiteral("dState"), QStringLiteral("预订状态"), 60);
    state.DisplayText = [](const QVariant &state) { return ReservationStateName(state.toInt()); };
    v.Columns = {id,
                 TextColumn(QStringLiteral("dName"), QStringLiteral("客户姓名")),
                 TextColumn(QStringLiteral("dTel"), QStringLiteral("联系手机"), 100),
                 state,
                 TextColumn(QStringLiteral("dArriveTime"), QStringLiteral("预订时间"), 130),
                 TextColumn(QStringLiteral("dSaveTimes"), QStringLiteral("保留时长(分钟)")),
                 MoneyColumn(QStringLiteral("dMoney"), QStringLiteral("预订押金")),
                 TextColumn(QStringLiteral("dPersonNum"), QStringLiteral("消费人数")),
                 TextColumn(QStringLiteral("dCriterion"), QStringLiteral("餐台标准(人/餐台)")),
                 TextColumn(QStringLiteral("dMemo"), QStringLiteral("备注"), 120),
                 Hidden(QStringLiteral("dPeriodTimeID"), QStringLiteral("预订时段编号")),
                 Hidden(QStringLiteral("dCancelTime"), QStringLiteral("预订取消时间")),
                 Hidden(QStringLiteral("dAutoCancel"), QStringLiteral("是否过期自动取消")),
                 Hidden(QStringLiteral("dDate"), QStringLiteral("预订日期")),
                 Hidden(QStringLiteral("dTime"), QStringLiteral("dTime"))};
    return v;
}

TReportView ReservedTablesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select tTabelID, tRoomID, tID, tBillID from DestineTable");
    v.Where = QStringLiteral("tBillID = :dID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("tTabelID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("tRoomID"), QStringLiteral("餐厅编号")), Hidden(QStringLiteral("tID"), "tID"),
                 Hidden(QStringLiteral("tBillID"), QStringLiteral("tBillID"))};
    return v;
}

// The dishes of a reservation (`where` on :dID) or of one of its tables (on :tID).
TReportView ReservedDishesView(const QString &where)
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid3DBTableView1");
    v.Select = QStringLiteral("select DestineGoods.gGoodsID, GoodsInfo.gName, GoodsInfo.gUnit, GoodsInfo.gSpec,"
                              " DestineGoods.gGoodsPrice, DestineGoods.gGoodsNum, DestineGoods.gGoodsMoney"
                              " from DestineGoods join GoodsInfo on GoodsInfo.gID = DestineGoods.gGoodsID");
    v.Where = where;
    v.Few = true;
    TGridColumn id = TextColumn(QStringLiteral("gGoodsID"), QStringLiteral("商品编号"));
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有##0条记录");
    v.Columns = {id,
                 TextColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
                 TextColumn(QStringLiteral("gSpec"), QStringLiteral("规格型号")),
                 MoneyColumn(QStringLiteral("gGoodsPrice"), QStringLiteral("单价"), false),
                 TextColumn(QStringLiteral("gGoodsNum"), QStringLiteral("数量"), 50),
                 MoneyColumn(QStringLiteral("gGoodsMoney"), QStringLiteral("总额"))};
    return v;
}

// ---- 人均消费查询 ----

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

// ---- 客户消费查询 ----

TReportView ClientView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // A row per bill, a linked group's money on its master bill: the footers count it once. The
    // member is the one of the settlement that was paid, whichever program took it.
    v.Select = QStringLiteral("select coalesce(Custom.cName, '') as bName, ReckonBF.bDate, BillInfo.bID, %1 as bConsumeM,"
                              " %2 as bIncomeM, %3 as bOweMoney, %4 as bDeductM, ReckonBF.bUser, ReckonBF.bMemo"
                              " from BillInfo join ReckonBF on ReckonBF.bDocNo = BillInfo.bDocNo"
                              " left join Custom on ReckonBF.bMebID <> '' and Custom.cId = ReckonBF.bMebID")
                   .arg(OnFirstBill(QStringLiteral("ReckonBF.bConsumeM")), OnFirstBill(QStringLiteral("ReckonBF.bIncomeM")),
                        OnFirstBill(QStringLiteral(
                            "ReckonBF.bConsumeM - ReckonBF.bIncomeM - coalesce(ReckonBF.bDeductM, 0)")),
                        OnFirstBill(QStringLiteral("coalesce(ReckonBF.bDeductM, 0)")));
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.Filters << TFilterUse{QStringLiteral("KWEdtClientName"),
                            {QStringLiteral("Custom.cName"), QStringLiteral("ReckonBF.bMemo"), QStringLiteral("Custom.cId"),
                             QStringLiteral("Custom.cjm")}};
    v.Columns = {TextColumn(QStringLiteral("bName"), QStringLiteral("客户名称")),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("日期"), 130),
                 TextColumn(QStringLiteral("bID"), QStringLiteral("单号"), 120),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("应收金额"), false),
                 MoneyColumn(QStringLiteral("bIncomeM"), QStringLiteral("实收金额"), false),
                 MoneyColumn(QStringLiteral("bOweMoney"), QStringLiteral("欠款金额"), false),
                 MoneyColumn(QStringLiteral("bDeductM"), QStringLiteral("优惠金额"), false),
                 TextColumn(QStringLiteral("bUser"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
    v.Template = QStringLiteral("FrClientConsumeGather");
    v.Title = QStringLiteral("客户消费查询");
    v.WideRows = true;
    return v;
}

// ---- 翻台率统计 ----

TReportView TurnoverView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // Withdrawn openings and opened bills alike, per room and table; a table that no longer
    // exists drops out.
    v.Select = QStringLiteral(
        "select TableInfo.tRoomID, TableInfo.tID, TableInfo.tName, sum(openings.Guests) as ManNumSum,"
        " count(*) as RollbackTableNum"
        " from (select wRoomID as RoomID, wTableID as TableID, wManNum as Guests, wInTime as OpenedAt"
        "       from WithdrawTableMain"
        "       union all select bRoomID, bTableID, bManNum, bInTime from BillInfo) as openings"
        " join TableInfo on TableInfo.tID = openings.TableID");
    v.DateColumn = QStringLiteral("openings.OpenedAt");
    v.Filters << TFilterUse{kRoomFilter, {QStringLiteral("TableInfo.tRoomID")}}
              << TFilterUse{kTableFilter, {QStringLiteral("TableInfo.tID"), QStringLiteral("TableInfo.tName")}};
    v.GroupBy = QStringLiteral("openings.RoomID, TableInfo.tRoomID, TableInfo.tID, TableInfo.tName");
    v.OrderBy = QStringLiteral("TableInfo.tRoomID, TableInfo.tID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("tID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("tName"), QStringLiteral("餐台名称")),
                 TextColumn(QStringLiteral("ManNumSum"), QStringLiteral("人数"), 60),
                 TextColumn(QStringLiteral("RollbackTableNum"), QStringLiteral("翻台次数"), 60)};
    v.Template = QStringLiteral("FrRollbackTableDegree");
    v.Title = QStringLiteral("翻台率统计");
    return v;
}

// ---- 餐台营业分析, 餐厅营业分析 ----

// Bills, guests and money per room (and table) of the settled bills: a linked group's
// settlement counts once for each of its bills.
TReportView BusinessView(bool tables)
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    v.SummaryTable = QStringLiteral("SumDayBill");
    v.SummaryKeys = QStringList{QStringLiteral("sRoomID")};
    QString place = QStringLiteral("summed.sRoomID as RoomID, RoomInfo.rName as RoomName");
    QString from = QStringLiteral(" from summed join RoomInfo on RoomInfo.rID = summed.sRoomID");
    v.GroupBy = QStringLiteral("summed.sRoomID, RoomInfo.rName");
    v.Filters << TFilterUse{QStringLiteral("cmbRoom"), {QStringLiteral("summed.sRoomID"), QStringLiteral("RoomInfo.rName")}};
    v.Columns = {TextColumn(QStringLiteral("RoomName"), QStringLiteral("餐厅"))};
    if (tables) {
        v.SummaryKeys << QStringLiteral("sTableID");
        place += QStringLiteral(", summed.sTableID as TableID, TableInfo.tName as TableName");
        from += QStringLiteral(" join TableInfo on TableInfo.tID = summed.sTableID");
        v.GroupBy += QStringLiteral(", summed.sTableID, TableInfo.tName");
        v.Filters << TFilterUse{QStringLiteral("cmbTable"),
                                {QStringLiteral("summed.sTableID"), QStringLiteral("TableInfo.tName")}};
        v.Columns << TextColumn(QStringLiteral("TableName"), QStringLiteral("餐台"));
    }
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

} // namespace

TReservationQuery::TReservationQuery(QWidget *parent) : TReportForm(QStringLiteral("预订查询"), parent)
{
    // Its own range, no quick ranges, no print and no export.
    btnPrint->hide();
    btnExport->hide();
    SpeedButton1->hide();
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期："))
            label->setText(QStringLiteral("预订时间："));
    for (QTimeEdit *time : {dtpBeginTime, dtpEndTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    AddFilter({TReportFilter::fkText, QStringLiteral("edtCondition"), QStringLiteral("查询条件："), {}, {}, {}, {}, 140,
               false});
    chkValid = new QCheckBox(QStringLiteral("只显示有效预订"), BitBtn1->parentWidget());
    chkValid->setObjectName(QStringLiteral("chkValid"));
    chkValid->setChecked(true);
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), chkValid);

    auto *split = new QSplitter(Qt::Vertical, this);
    cxGrid1 = AddGrid(ReservationsView(), split, true);
    auto *lower = new QSplitter(Qt::Horizontal, split);
    auto *tables = new QWidget(lower);
    auto *tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    tablesLayout->addWidget(new QLabel(QStringLiteral("预订餐台信息"), tables));
    cxGrid2 = AddGrid(ReservedTablesView(), tables, true);
    tablesLayout->addWidget(cxGrid2);
    auto *dishes = new QWidget(lower);
    auto *dishesLayout = new QVBoxLayout(dishes);
    dishesLayout->setContentsMargins(0, 0, 0, 0);
    dishesLayout->addWidget(new QLabel(QStringLiteral("相关餐台预订商品详细"), dishes));
    DishesGrid = AddGrid(ReservedDishesView(QStringLiteral("DestineGoods.gBillID = :dID")), dishes, true);
    dishesLayout->addWidget(DishesGrid);
    lower->setStretchFactor(1, 2);
    Body->addWidget(split);
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] { ReservationClicked(); });
    connect(cxGrid2->View(), &QAbstractItemView::clicked, this, [this] { TableClicked(); });
}

void TReservationQuery::FirstShown()
{
    const QDate today = CurrentDateTime().date();
    dtpBegin->SetDate(QDateTime(today.addDays(-30), QTime(0, 0)));
    dtpEnd->SetDate(QDateTime(today, QTime(0, 0)));
    dtpBeginTime->setTime(QTime(0, 0, 0));
    dtpEndTime->setTime(QTime(23, 59, 59));
}

void TReservationQuery::RunQuery()
{
    OpenGrid(cxGrid1, {{QStringLiteral("OnlyValid"), chkValid->isChecked() ? 1 : 0}});
}

void TReservationQuery::ReservationClicked()
{
    const QVariant id = cxGrid1->CurrentValue(QStringLiteral("dID"));
    try {
        OpenGrid(cxGrid2, {{QStringLiteral("dID"), id}});
        OpenGrid(DishesGrid, {{QStringLiteral("dID"), id}});
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TReservationQuery::TableClicked()
{
    TBoundSql sql = BuildViewSql(ReservedDishesView(QStringLiteral("DestineGoods.gBillTableID = :tID")), Filters, {},
                                 BeginText(), EndText());
    sql.Bind(QStringLiteral("tID"), cxGrid2->CurrentValue(QStringLiteral("tID")));
    try {
        DishesGrid->Open(Connection(), sql);
    } catch (const EHallError &e) {
        DishesGrid->Close();
        ShowErrorDlg(e.Text());
    }
}

TPerGuestSpendQuery::TPerGuestSpendQuery(QWidget *parent) : TReportForm(QStringLiteral("人均消费查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter, false, true));
    cxGrid1 = AddGrid(AverageView(), this);
    Body->addWidget(cxGrid1);
}

TCustomerSpendQuery::TCustomerSpendQuery(QWidget *parent) : TReportForm(QStringLiteral("客户消费查询"), parent)
{
    AddFilter({TReportFilter::fkText, QStringLiteral("KWEdtClientName"), QStringLiteral("客户名称："), {}, {}, {},
               QStringLiteral("可以输入客户名称"), 140, false});
    cxGrid1 = AddGrid(ClientView(), this);
    Body->addWidget(cxGrid1);
}

TTableTurnoverReport::TTableTurnoverReport(QWidget *parent) : TReportForm(QStringLiteral("翻台率统计"), parent)
{
    AddFilter(RoomFilter(kRoomFilter, true));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, true));
    cxGrid1 = AddGrid(TurnoverView(), this);
    Body->addWidget(cxGrid1);
}

TTableBusinessReport::TTableBusinessReport(QWidget *parent)
    : TReportForm(QStringLiteral("餐台营业分析"), parent)
{
    AddFilter(RoomFilter(QStringLiteral("cmbRoom"), true));
    AddFilter(TableFilter(QStringLiteral("cmbTable"), QStringLiteral("cmbRoom"), true, true));
    cxGrid1 = AddGrid(BusinessView(true), this);
    Body->addWidget(cxGrid1);
}

TRoomBusinessReport::TRoomBusinessReport(QWidget *parent)
    : TReportForm(QStringLiteral("餐厅营业分析"), parent)
{
    AddFilter(RoomFilter(QStringLiteral("cmbRoom"), true));
    cxGrid1 = AddGrid(BusinessView(false), this);
    Body->addWidget(cxGrid1);
}

void RegisterPlaceQueries()
{
    RegisterFormClass(QStringLiteral("TF_DestineReport"), [] { return new TReservationQuery; });
    RegisterFormClass(QStringLiteral("TF_AverageConsumeStati"), [] { return new TPerGuestSpendQuery; });
    RegisterFormClass(QStringLiteral("TF_ClientSellStati"), [] { return new TCustomerSpendQuery; });
    RegisterFormClass(QStringLiteral("TF_RollbackTableDegree"), [] { return new TTableTurnoverReport; });
    RegisterFormClass(QStringLiteral("TF_TableBusinessAnalysis"), [] { return new TTableBusinessReport; });
    RegisterFormClass(QStringLiteral("TF_RoomBusinessAnalysis"), [] { return new TRoomBusinessReport; });
}

QList<TReportView> PlaceQueryPrints()
{
    return {AverageView(), ClientView(), TurnoverView(), BusinessView(true), BusinessView(false)};
}
