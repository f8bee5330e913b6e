/*
 * The reservation query form: reservations on top, the tables of the clicked one at the lower left
 * and dishes at the lower right. A query fills only the upper grid. Clicking a reservation loads
 * its tables and all its dishes, and clicking a table then narrows the dishes to that table. The
 * views declare the statements and leave :OnlyValid, :dID and :tID open, so each opening has to
 * supply the values its conditions name.
 */
#include "reports/forms/reservationquery.h"

#include "controls/kwdateedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/quickrangebutton.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/formregistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

TGridColumn Hidden(const QString &field, const QString &caption)
{
    // Hidden columns stay in the grid's declaration, which is how TableClicked can ask for tID
    // although nobody sees it.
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
    // With OnlyValid at 1 just the rows in state 0 remain; at 0 the first half is true for every
    // row and the state no longer matters.
    v.Where = QStringLiteral(":OnlyValid = 0 or DestineInfo.dState = 0");
    v.DateColumn = QStringLiteral("DestineInfo.dArriveTime");
    // One text searches four columns: "138" finds a reservation with that sequence in its name,
    // phone, number or memo. The name must equal the one given to AddFilter, or the typed text
    // finds no use in the statement.
    v.Filters << TFilterUse{QStringLiteral("edtCondition"),
                            {QStringLiteral("DestineInfo.dName"), QStringLiteral("DestineInfo.dTel"),
                             QStringLiteral("DestineInfo.dID"), QStringLiteral("DestineInfo.dMemo")}};
    TGridColumn id = TextColumn(QStringLiteral("dID"), QStringLiteral("预订单号"), 120);
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有###0条记录");
    TGridColumn state = TextColumn(QStringLiteral("dState"), QStringLiteral("预订状态"), 60);
    // Only the shown text changes to the state's name; the field itself keeps the number.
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
    // No date column is declared, so the range of the filter bar does not apply: a reservation
    // shows its tables whatever dates are set.
    v.Where = QStringLiteral("tBillID = :dID");
    v.Few = true;
    v.Columns = {TextColumn(QStringLiteral("tTabelID"), QStringLiteral("餐台编号")),
                 TextColumn(QStringLiteral("tRoomID"), QStringLiteral("餐厅编号")),
                 Hidden(QStringLiteral("tID"), "tID"), Hidden(QStringLiteral("tBillID"), QStringLiteral("tBillID"))};
    return v;
}

// The dishes of a reservation (`where` on :dID) or of one of its tables (on :tID).
TReportView ReservedDishesView(const QString &where)
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid3DBTableView1");
    // The inner join takes name, unit and specification from GoodsInfo, so a reserved dish without
    // a row there does not appear.
    v.Select = QStringLiteral("select DestineGoods.gGoodsID, GoodsInfo.gName, GoodsInfo.gUnit, GoodsInfo.gSpec,"
                              " DestineGoods.gGoodsPrice, DestineGoods.gGoodsNum, DestineGoods.gGoodsMoney"
                              " from DestineGoods join GoodsInfo on GoodsInfo.gID = DestineGoods.gGoodsID");
    v.Where = where;
    v.Few = true;
    TGridColumn id = TextColumn(QStringLiteral("gGoodsID"), QStringLiteral("商品编号"));
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有##0条记录");
    // Footers are the row count and the sum of the amounts. The unit price is declared without
    // one, as adding up prices of different dishes says nothing.
    v.Columns = {id,
                 TextColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
                 TextColumn(QStringLiteral("gSpec"), QStringLiteral("规格型号")),
                 MoneyColumn(QStringLiteral("gGoodsPrice"), QStringLiteral("单价"), false),
                 TextColumn(QStringLiteral("gGoodsNum"), QStringLiteral("数量"), 50),
                 MoneyColumn(QStringLiteral("gGoodsMoney"), QStringLiteral("总额"))};
    return v;
}

} // namespace

TReservationQuery::TReservationQuery(QWidget *parent) : TReportForm(QStringLiteral("预订查询"), parent)
{
    // Its own range, no quick ranges, no print and no export.
    btnPrint->hide();
    btnExport->hide();
    SpeedButton1->hide();
    // The label is found by its text, so a different caption in the base form would leave it
    // unchanged here without an error.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->text() == QStringLiteral("日期："))
            label->setText(QStringLiteral("预订时间："));
    // Seconds are shown because the default end of the range, 23:59:59, has them.
    for (QTimeEdit *time : {dtpBeginTime, dtpEndTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The values are matched by position: the four empty ones are the list statement, parent,
    // parent column and hint, then come the width and no query on change. A new member in the
    // middle of TReportFilter would shift them.
    AddFilter({TReportFilter::fkText,
               QStringLiteral("edtCondition"),
               QStringLiteral("查询条件："),
               {},
               {},
               {},
               {},
               140,
               false});
    // The box starts ticked, so the first query leaves out reservations in other states. It is
    // read when a query runs; ticking it does not start one here.
    chkValid = new QCheckBox(QStringLiteral("只显示有效预订"), BitBtn1->parentWidget());
    chkValid->setObjectName(QStringLiteral("chkValid"));
    chkValid->setChecked(true);
    // Inserting at the button's own index places the box just before it.
    FilterLayout->insertWidget(FilterLayout->indexOf(BitBtn1), chkValid);

    // A widget created with a splitter as its parent becomes its next pane, so the order of
    // creation is the order on screen and no adding call is needed.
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
    // The grid starts with the condition for a whole reservation; TableClicked opens it with a
    // statement of its own but the same columns.
    DishesGrid = AddGrid(ReservedDishesView(QStringLiteral("DestineGoods.gBillID = :dID")), dishes, true);
    dishesLayout->addWidget(DishesGrid);
    // Index 1 is the dishes pane, created second. It takes the extra width, the tables pane keeps
    // a stretch of 0.
    lower->setStretchFactor(1, 2);
    Body->addWidget(split);
    // Bound to mouse clicks: moving the current row with the keyboard does not reload the lower
    // grids.
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] { ReservationClicked(); });
    connect(cxGrid2->View(), &QAbstractItemView::clicked, this, [this] { TableClicked(); });
}

void TReservationQuery::FirstShown()
{
    // The clock is read once, so both ends rest on the same day even around midnight. On 31 March
    // the range runs from 1 March 00:00:00 to 31 March 23:59:59.
    const QDate today = CurrentDateTime().date();
    dtpBegin->SetDate(QDateTime(today.addDays(-30), QTime(0, 0)));
    dtpEnd->SetDate(QDateTime(today, QTime(0, 0)));
    dtpBeginTime->setTime(QTime(0, 0, 0));
    dtpEndTime->setTime(QTime(23, 59, 59));
}

void TReservationQuery::RunQuery()
{
    // The value is needed for both states of the box, since the view's condition names the
    // parameter either way.
    OpenGrid(cxGrid1, {{QStringLiteral("OnlyValid"), chkValid->isChecked() ? 1 : 0}});
}

void TReservationQuery::ReservationClicked()
{
    // One id serves both lower grids, so they belong to the same reservation. If the tables fail
    // to open, the dishes are not tried and the error is shown.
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
    // Opened past OpenGrid, because the grid's own view has the condition on the reservation. The
    // view declares neither filters nor a date column, so the empty values and the range texts
    // have no effect on the statement.
    TBoundSql sql = BuildViewSql(ReservedDishesView(QStringLiteral("DestineGoods.gBillTableID = :tID")), Filters, {},
                                 BeginText(), EndText());
    // BuildViewSql does not bind parameters named in a fixed condition, so this must come before
    // the opening.
    sql.Bind(QStringLiteral("tID"), cxGrid2->CurrentValue(QStringLiteral("tID")));
    try {
        DishesGrid->Open(Connection(), sql);
    } catch (const EHallError &e) {
        // Emptied on failure, so the dishes shown before are not taken for those of the table just
        // clicked.
        DishesGrid->Close();
        ShowErrorDlg(e.Text());
    }
}

void RegisterReservationQuery()
{
    // The form is looked up by this text, not by the class name, so whoever opens it must use the
    // same spelling. Each call of the factory makes a new form.
    RegisterFormClass(QStringLiteral("TF_DestineReport"), [] { return new TReservationQuery; });
}
