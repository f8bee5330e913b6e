/*
 * Lists the settlements of a period above the lines of the selected one, prints the settled lines,
 * reprints a receipt and undoes a settlement. SettlementsView and LinesView feed the two grids,
 * joined by LinkDetail over bDocNo; PrintView is a separate statement that no grid shows. Toolbar
 * and popup menu lead to the same two click methods, which read the current row of the upper grid.
 * The place given at registration is kept in the form and used only when an undo is asked for.
 */
#include "reports/forms/settledbillquery.h"

#include "reports/forms/undosettlement.h"
#include "devices/receipts.h"
#include "foundation/formregistry.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "reports/forms/placefilters.h"
#include "core/settlementfigures.h"
#include "core/settlementjoins.h"
#include "core/staffnames.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The names tie a filter control added in the constructor to the conditions of the views; both
// sides must use the same constant.
const QString kBillFilter = QStringLiteral("edtBillNo");
const QString kUserFilter = QStringLiteral("KWCmbUser");

// Shared by the settlements grid and the print, so both narrow alike by room, table and operator.
// A statement using it must have BillInfo and ReckonBF in its joins. In the settlements grid a
// sale without a bill has a null room and table, so choosing either leaves it out.
QList<TFilterUse> CombosOnBill()
{
    return {{kRoomFilter, {QStringLiteral("BillInfo.bRoomID")}},
            {kTableFilter, {QStringLiteral("BillInfo.bTableID")}},
            // A sale without a bill was opened by the operator who sold it; a bill names its
            // operator by number or as "[number]name", by the program that opened it.
            {kUserFilter, {StaffIdSql(QStringLiteral("coalesce(BillInfo.bUser, ReckonBF.bUser)"))}}};
}

TReportView SettlementsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // One row per settlement: of a linked group only its first bill (its master; the lowest bill
    // when the master is gone), in the settlements' number order; a sale without a bill (the
    // fast-food counter's) with no room or table. Distinct rows, grouped rather than "distinct":
    // the settlement's own columns follow its number, and the rows are grouped in that order, so
    // the order costs no sort of its own. 应收 and 优惠 mean the same whichever program settled.
    v.Select =
        QStringLiteral(
            "select ReckonBF.bDocNo, ReckonBF.bDate, BillInfo.bRoomName, BillInfo.bTableName,"
            " %1 as bConsumeM, ReckonBF.bIncomeM, ReckonBF.bDeposit, ReckonBF.bCash,"
            " ReckonBF.bICCard, ReckonBF.bTicket, ReckonBF.bZfb, ReckonBF.bWx, ReckonBF.bSignDoc, ReckonBF.bArrear,"
            " ReckonBF.bBankCard, ReckonBF.bOther, ReckonBF.bTruncM, %2 as bDeductM, ReckonBF.bMebID,"
            " ReckonBF.bUser, ReckonBF.bMemo from ReckonBF")
            .arg(SettlementConsumeSql(), SettlementDeductSql())
        + FirstBillJoin() + QStringLiteral(" left join BillInfo on BillInfo.bID = FirstBill.bID");
    // The room and table names come from another table than the number, so they have to be grouped
    // too; dropping them makes the select invalid.
    v.GroupBy = QStringLiteral("ReckonBF.bDocNo, BillInfo.bRoomName, BillInfo.bTableName");
    v.OrderBy = QStringLiteral("ReckonBF.bDocNo");
    // The grid goes by settlement time, the print by opening time. A bill opened on the 1st at
    // 23:30 and settled on the 2nd at 00:20 belongs to the 2nd here and to the 1st in PrintView.
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WideRows = true;
    v.Filters << TFilterUse{kBillFilter,
                            {QStringLiteral("ReckonBF.bDocNo"), QStringLiteral("BillInfo.bTableName"),
                             QStringLiteral("ReckonBF.bMemo")}}
              << CombosOnBill();
    // ReprintClick, UndoSettlementClick and the link to the lines read bDocNo or bDate from the
    // current row by these field names, so renaming one here breaks them.
    v.Columns = {TextColumn(QStringLiteral("bDocNo"), QStringLiteral("单据编号"), 120),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                 TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台")),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("应收金额")),
                 MoneyColumn(QStringLiteral("bIncomeM"), QStringLiteral("实收金额")),
                 // The deposit the settlement used, beside the cash that moved (negative when
                 // the deposit's rest went back): the tenders of a row add up to its takings.
                 MoneyColumn(QStringLiteral("bDeposit"), QStringLiteral("押金抵扣")),
                 MoneyColumn(QStringLiteral("bCash"), QStringLiteral("现金")),
                 MoneyColumn(QStringLiteral("bICCard"), QStringLiteral("储值卡")),
                 MoneyColumn(QStringLiteral("bTicket"), QStringLiteral("代金券")),
                 MoneyColumn(QStringLiteral("bZfb"), QStringLiteral("支付宝")),
                 MoneyColumn(QStringLiteral("bWx"), QStringLiteral("微信")),
                 MoneyColumn(QStringLiteral("bSignDoc"), QStringLiteral("经理签单")),
                 MoneyColumn(QStringLiteral("bArrear"), QStringLiteral("客户挂账")),
                 MoneyColumn(QStringLiteral("bBankCard"), QStringLiteral("银行卡")),
                 MoneyColumn(QStringLiteral("bOther"), QStringLiteral("其它付款")),
                 MoneyColumn(QStringLiteral("bTruncM"), QStringLiteral("抹零金额")),
                 MoneyColumn(QStringLiteral("bDeductM"), QStringLiteral("优惠金额")),
                 TextColumn(QStringLiteral("bMebID"), QStringLiteral("会员编号")),
                 TextColumn(QStringLiteral("bUser"), QStringLiteral("操作员")),
                 TextColumn(QStringLiteral("bMemo"), QStringLiteral("备注"), 120)};
    return v;
}

TReportView LinesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    // The amount uses the price after reduction: 3 portions listed at 20.00 and reduced to 18.00
    // come to 54.00, not 60.00.
    v.Select = QStringLiteral("select dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
                              " dGoodsNum * dAgioPrice as dGoodsMoney, dBillID from ReckonDT");
    // :bDocNo is filled from the selected settlement; its name must equal the key passed to
    // LinkDetail in the constructor.
    v.Where = QStringLiteral("dDocNo = :bDocNo");
    // Built as a plain text column with the sum footer set by hand, so the quantities are totalled
    // without being treated as money.
    TGridColumn quantity = TextColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量"));
    quantity.Footer = TGridColumn::fkSum;
    v.Columns = {TextColumn(QStringLiteral("dGoodsID"), QStringLiteral("商品编号")),
                 TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("dGoodsPrice"), QStringLiteral("单价"), false),
                 MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("折后单价"), false),
                 quantity,
                 MoneyColumn(QStringLiteral("dGoodsMoney"), QStringLiteral("金额")),
                 TextColumn(QStringLiteral("dBillID"), QStringLiteral("开单号"), 120)};
    return v;
}

// One row per settled line under the bill it was ordered on (a linked group's line once, at
// its own table), selected by that bill's opening time.
TReportView PrintView()
{
    TReportView v;
    // The settlement's own figures repeat on each of its lines: a settlement of 3 lines with
    // 100.00 in cash gives 3 rows that each carry 100.00. A template must show such figures once
    // per bDocNo and not sum them over the rows. The lines are joined inner, so a settlement
    // without lines yields no row.
    v.Select =
        QStringLiteral(
            "select ReckonBF.bDocNo, ReckonBF.bDate, %1 as bConsumeM, ReckonBF.bIncomeM, ReckonBF.bTruncM,"
            " %2 as bDeductM, ReckonBF.bDeposit, ReckonBF.bCash, ReckonBF.bICCard, ReckonBF.bTicket,"
            " ReckonBF.bBankCard, ReckonBF.bArrear, ReckonBF.bSignDoc, ReckonBF.bOther, ReckonBF.bInvoice,"
            " ReckonBF.bMebID, ReckonBF.bPOSID, ReckonBF.bUser, ReckonDT.dGoodsID, ReckonDT.dGoodsName,"
            " ReckonDT.dGoodsUnit, ReckonDT.dGoodsPrice, ReckonDT.dAgioPrice, ReckonDT.dGoodsNum, ReckonDT.dBillID,"
            " ReckonDT.dGoodsNum * ReckonDT.dAgioPrice as dGoodsMoney, BillInfo.bRoomID, BillInfo.bRoomName,"
            " BillInfo.bTableID, BillInfo.bTableName"
            " from ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo")
            .arg(SettlementConsumeSql(), SettlementDeductSql())
        + LineBillJoin();
    // A sale without a bill opened when it was settled.
    v.DateColumn = QStringLiteral("coalesce(BillInfo.bInTime, ReckonBF.bDate)");
    v.Filters << TFilterUse{kBillFilter, {QStringLiteral("ReckonBF.bDocNo")}} << CombosOnBill();
    // Only fields of the line and its bill are listed as columns, though the select also carries
    // the tenders for the template.
    v.Columns = {TextColumn(QStringLiteral("bDocNo"), QStringLiteral("单据编号"), 120),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                 TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台")),
                 TextColumn(QStringLiteral("dGoodsName"), QStringLiteral("商品名称"), 140),
                 TextColumn(QStringLiteral("dGoodsUnit"), QStringLiteral("单位"), 50),
                 MoneyColumn(QStringLiteral("dAgioPrice"), QStringLiteral("折后单价"), false),
                 TextColumn(QStringLiteral("dGoodsNum"), QStringLiteral("销售数量")),
                 MoneyColumn(QStringLiteral("dGoodsMoney"), QStringLiteral("金额"))};
    v.Template = QStringLiteral("FrReckonBillQueryPrint");
    v.Title = QStringLiteral("结帐单明细");
    return v;
}

} // namespace

TSettledBillQuery::TSettledBillQuery(TUndoPlace place, QWidget *parent)
    : TReportForm(QStringLiteral("结帐单查询"), parent), m_place(place)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, false, true));
    // The combo shows the name and carries the staff number, which is what the operator condition
    // compares. Only staff with pState 1 are offered.
    AddFilter({TReportFilter::fkCombo,
               kUserFilter,
               QStringLiteral("操作员："),
               QStringLiteral("select pName, pID from PersonnelInfo where pState = 1"),
               {},
               {},
               {},
               100,
               true});
    AddFilter({TReportFilter::fkText,
               kBillFilter,
               QStringLiteral("单据号："),
               {},
               {},
               {},
               QStringLiteral("可以输入单据号或POS机编号或餐厅或餐台或开单人或服务员"),
               140,
               false});

    btnReprint = AddToolButton(QStringLiteral("补打小票"), QStringLiteral("btnReprint"), [this] { ReprintClick(); });
    btnUndo = AddToolButton(QStringLiteral("反结账"), QStringLiteral("btnUndo"), [this] { UndoSettlementClick(); });

    // A widget created with a splitter as its parent becomes a pane of it at once, so the order of
    // creation puts the settlements above and the lines below.
    auto *split = new QSplitter(Qt::Vertical, this);
    cxGrid1 = AddGrid(SettlementsView(), split);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(new QLabel(QStringLiteral("结帐明细："), lower));
    cxGrid2 = AddGrid(LinesView(), lower, true);
    lowerLayout->addWidget(cxGrid2);
    Body->addWidget(split);
    // The same actions as the two toolbar buttons, within reach of the row they act on.
    cxGrid1->PopupMenu->addAction(QStringLiteral("补 打 小 票"), this, [this] { ReprintClick(); });
    cxGrid1->PopupMenu->addAction(QStringLiteral("反   结   账"), this, [this] { UndoSettlementClick(); });

    // Must come after both grids exist. The key is at once a column of the upper grid and the
    // parameter of LinesView.
    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("bDocNo")});
}

// Read from PrintView so that the template's name stays beside the statement whose fields it
// prints.
QString TSettledBillQuery::PrintTemplate() const
{
    return PrintView().Template;
}

// Prints by the filters and period set in the form, not by the selected settlement.
TBoundSql TSettledBillQuery::PrintSql() const
{
    return BuildViewSql(PrintView(), Filters, FilterValues(), BeginText(), EndText());
}

void TSettledBillQuery::ReprintClick()
{
    // With an empty grid or no current row there is no number to print, so the click does nothing.
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    PrintCheckoutReceipt(cxGrid1->CurrentValue(QStringLiteral("bDocNo")).toString(), QStringLiteral("0.00"),
                         QStringLiteral("补打结账单"));
}

// Unlike the reprint, it goes on without a selected row: UndoSettlementAsked then gets an empty
// number and date.
void TSettledBillQuery::UndoSettlementClick()
{
    const bool chosen = cxGrid1->HasRows() && cxGrid1->CurrentRow() >= 0;
    // The query runs again only when the call returns true, so that the grid reflects the undone
    // settlement; otherwise the rows stay as they were.
    if (UndoSettlementAsked(chosen ? cxGrid1->CurrentValue(QStringLiteral("bDocNo")).toString() : QString(),
                            chosen ? cxGrid1->CurrentValue(QStringLiteral("bDate")).toString() : QString(), m_place))
        Query();
}

// The place is captured by value because the factory runs later, when the parameter no longer
// exists.
void RegisterReckonBillQuery(TUndoPlace place)
{
    RegisterFormClass(QStringLiteral("TF_ReckonBillQuery"), [place] { return new TSettledBillQuery(place); });
}

// The two grid views are left out, as they name no template.
QList<TReportView> ReckonBillQueryPrints()
{
    return {PrintView()};
}
