#include "reports/forms/settledbillquery.h"

#include "devices/receipts.h"
#include "foundation/formregistry.h"
#include "foundation/outcomebox.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "reports/forms/reportservices.h"
#include "reports/forms/handoverquery.h"
#include "reports/forms/placefilters.h"
#include "core/settlementjoins.h"
#include "service/settlementundo.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString kBillFilter = QStringLiteral("edtBillNo");
const QString kUserFilter = QStringLiteral("KWCmbUser");

QList<TFilterUse> CombosOnBill()
{
    return {{kRoomFilter, {QStringLiteral("BillInfo.bRoomID")}},
            {kTableFilter, {QStringLiteral("BillInfo.bTableID")}},
            // A sale without a bill was opened by the operator who sold it.
            {kUserFilter, {QStringLiteral("coalesce(BillInfo.bUser, ReckonBF.bUser)")}}};
}

TReportView SettlementsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // One row per settlement: of a linked group only its master bill, in the settlements' number
    // order; a sale without a bill (the fast-food counter's) with no room or table. Distinct
    // rows, grouped rather than "distinct": the settlement's own columns follow its number, and
    // the rows are grouped in that order, so the order costs no sort of its own.
    v.Select = QStringLiteral(
        "select ReckonBF.bDocNo, ReckonBF.bDate, BillInfo.bRoomName, BillInfo.bTableName,"
        " ReckonBF.bConsumeM + ReckonBF.bTruncM as bConsumeM, ReckonBF.bIncomeM, ReckonBF.bDeposit, ReckonBF.bCash,"
        " ReckonBF.bICCard, ReckonBF.bTicket, ReckonBF.bZfb, ReckonBF.bWx, ReckonBF.bSignDoc, ReckonBF.bArrear,"
        " ReckonBF.bBankCard, ReckonBF.bOther, ReckonBF.bTruncM, ReckonBF.bDeductM, ReckonBF.bMebID,"
        " ReckonBF.bUser, ReckonBF.bMemo"
        " from ReckonBF left join BillInfo on BillInfo.bDocNo = ReckonBF.bDocNo"
        " and (BillInfo.bID = BillInfo.bMDocNo or BillInfo.bMDocNo = '')");
    v.GroupBy = QStringLiteral("ReckonBF.bDocNo, BillInfo.bRoomName, BillInfo.bTableName");
    v.OrderBy = QStringLiteral("ReckonBF.bDocNo");
    v.DateColumn = QStringLiteral("ReckonBF.bDate");
    v.WideRows = true;
    v.Filters << TFilterUse{kBillFilter,
                            {QStringLiteral("ReckonBF.bDocNo"), QStringLiteral("BillInfo.bTableName"),
                             QStringLiteral("ReckonBF.bMemo")}}
              << CombosOnBill();
    v.Columns = {TextColumn(QStringLiteral("bDocNo"), QStringLiteral("单据编号"), 120),
                 TextColumn(QStringLiteral("bDate"), QStringLiteral("结账时间"), 130),
                 TextColumn(QStringLiteral("bRoomName"), QStringLiteral("餐厅")),
                 TextColumn(QStringLiteral("bTableName"), QStringLiteral("餐台")),
                 MoneyColumn(QStringLiteral("bConsumeM"), QStringLiteral("应收金额")),
                 MoneyColumn(QStringLiteral("bIncomeM"), QStringLiteral("实收金额")),
                 // The deposit the settlement used, beside the cash that moved (negative when
                 // the deposit's rest went back): the tenders of a row add up to its takings.
                 MoneyColumn(QStringLiteral("bDeposit"), QStringLiteral("押金")),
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
    v.Select = QStringLiteral("select dGoodsID, dGoodsName, dGoodsUnit, dGoodsPrice, dAgioPrice, dGoodsNum,"
                              " dGoodsNum * dAgioPrice as dGoodsMoney, dBillID from ReckonDT");
    v.Where = QStringLiteral("dDocNo = :bDocNo");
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
    v.Select =
        QStringLiteral(
            "select ReckonBF.bDocNo, ReckonBF.bDate, ReckonBF.bConsumeM, ReckonBF.bIncomeM, ReckonBF.bTruncM,"
            " ReckonBF.bDeductM, ReckonBF.bDeposit, ReckonBF.bCash, ReckonBF.bICCard, ReckonBF.bTicket,"
            " ReckonBF.bBankCard, ReckonBF.bArrear, ReckonBF.bSignDoc, ReckonBF.bOther, ReckonBF.bInvoice,"
            " ReckonBF.bMebID, ReckonBF.bPOSID, ReckonBF.bUser, ReckonDT.dGoodsID, ReckonDT.dGoodsName,"
            " ReckonDT.dGoodsUnit, ReckonDT.dGoodsPrice, ReckonDT.dAgioPrice, ReckonDT.dGoodsNum, ReckonDT.dBillID,"
            " ReckonDT.dGoodsNum * ReckonDT.dAgioPrice as dGoodsMoney, BillInfo.bRoomID, BillInfo.bRoomName,"
            " BillInfo.bTableID, BillInfo.bTableName"
            " from ReckonBF join ReckonDT on ReckonDT.dDocNo = ReckonBF.bDocNo")
        + LineBillJoin();
    // A sale without a bill opened when it was settled.
    v.DateColumn = QStringLiteral("coalesce(BillInfo.bInTime, ReckonBF.bDate)");
    v.Filters << TFilterUse{kBillFilter, {QStringLiteral("ReckonBF.bDocNo")}} << CombosOnBill();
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

int UndoReckonBill(const QString &docNo, const QStringList &billIds, const QStringList &tableIds)
{
    const TUndoResult result = UndoReckonBillOn(docNo, billIds, tableIds);
    ShowOutcome(result.Outcome);
    if (!result.Outcome.IsDone())
        return -1;
    QString quoted;
    for (const QString &table : tableIds)
        quoted += QLatin1Char('\'') + table.trimmed() + QStringLiteral("',");
    NotifyTablesChanged(quoted);
    return 1;
}

TUndoReckonCheck CheckUndoReckonBill(const QString &docNo, const QString &settledAt, const QDate &today)
{
    TUndoReckonCheck check;
    if (settledAt.left(10) != today.toString(QStringLiteral("yyyy-MM-dd"))) {
        check.Refusal = QStringLiteral("反结账只能操作当天的账单！");
        return check;
    }
    TQuery bills;
    TSqlHelper().OpenQueryParams(bills,
                                 QStringLiteral("select bTableID, bRoomID, bRoomName, bTableName, bID,"
                                                " exists (select 1 from TableInfo where tRoomID = BillInfo.bRoomID"
                                                "         and tID = BillInfo.bTableID and tState = 0) as TableFree"
                                                " from BillInfo where bDocNo = :DocNo"),
                                 {TParameterMap(QStringLiteral("DocNo"), docNo)});
    QStringList busy;
    for (bills.First(); !bills.Eof(); bills.Next()) {
        const QString name = bills.FieldByName(QStringLiteral("bRoomName")).AsString().trimmed() + QStringLiteral("--")
                             + bills.FieldByName(QStringLiteral("bTableName")).AsString().trimmed();
        check.TableNames << name;
        if (!bills.FieldByName(QStringLiteral("TableFree")).AsBoolean())
            busy << name;
        check.Bills << bills.FieldByName(QStringLiteral("bID")).AsString().trimmed();
        check.Tables << bills.FieldByName(QStringLiteral("bTableID")).AsString().trimmed();
    }
    // A fast-food sale is a settlement of no bill: there is no table to open it on again.
    if (check.Bills.isEmpty()) {
        check.Refusal = QStringLiteral("结账单[%1]是快餐销售，没有可以反结账的餐台账单！").arg(docNo.trimmed());
        return check;
    }
    if (!busy.isEmpty()) {
        check.Refusal = TablesBusyText(busy);
        return check;
    }
    // The day close's time is kept for the last close only.
    TQuery counted;
    TSqlHelper().OpenQueryParams(
        counted,
        QStringLiteral("select ") + HandOverProgramSql(QStringLiteral("h.bZt"))
            + QStringLiteral(", coalesce(p.pName, h.bUser), h.bDate, r.bDayClose is not null, "
                             "case when r.bDayClose = v.DayClosingNo then trim(v.DayClosing) else '' end "
                             "from ReckonBF r left join HandOver h on h.bID = r.bHandOver "
                             "left join PersonnelInfo p on p.pID = h.bUser "
                             "left join (select DayClosingNo, DayClosing from SystemVer limit 1) v on true "
                             "where r.bDocNo = :DocNo"),
        {TParameterMap(QStringLiteral("DocNo"), docNo)});
    QStringList on;
    if (!counted.IsEmpty() && !counted.Fields(2).IsNull())
        on << QStringLiteral("[%1]收银员[%2]于[%3]的交班")
                  .arg(counted.Fields(0).AsString(), counted.Fields(1).AsString().trimmed(),
                       counted.Fields(2).AsString().trimmed());
    if (!counted.IsEmpty() && counted.Fields(3).AsBoolean()) {
        const QString at = counted.Fields(4).AsString();
        on << (at.isEmpty() ? QStringLiteral("日结") : QStringLiteral("[%1]的日结").arg(at));
    }
    if (!on.isEmpty())
        check.CountedBy = QStringLiteral("该结账单已计入") + on.join(QStringLiteral("和"))
                          + QStringLiteral("，反结账将在您的本班冲减其收款。");
    return check;
}

QString UndoReckonQuestion(const QString &docNo, const TUndoReckonCheck &check)
{
    QString question = QStringLiteral("确认要对结账单[%1]（餐台[%2]）进行反结账吗？")
                           .arg(docNo.trimmed(), check.TableNames.join(QLatin1Char(',')));
    if (!check.CountedBy.isEmpty())
        question += QLatin1Char('\n') + check.CountedBy;
    return question;
}

TSettledBillQuery::TSettledBillQuery(QWidget *parent) : TReportForm(QStringLiteral("结帐单查询"), parent)
{
    AddFilter(RoomFilter(kRoomFilter));
    AddFilter(TableFilter(kTableFilter, kRoomFilter, false, true));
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

    auto *split = new QSplitter(Qt::Vertical, this);
    cxGrid1 = AddGrid(SettlementsView(), split);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(new QLabel(QStringLiteral("结帐明细："), lower));
    cxGrid2 = AddGrid(LinesView(), lower, true);
    lowerLayout->addWidget(cxGrid2);
    Body->addWidget(split);
    cxGrid1->PopupMenu->addAction(QStringLiteral("补 打 小 票"), this, [this] { ReprintClick(); });
    cxGrid1->PopupMenu->addAction(QStringLiteral("反   结   账"), this, [this] { UndoSettlementClick(); });

    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("bDocNo")});
}

QString TSettledBillQuery::PrintTemplate() const
{
    return PrintView().Template;
}

TBoundSql TSettledBillQuery::PrintSql() const
{
    return BuildViewSql(PrintView(), Filters, FilterValues(), BeginText(), EndText());
}

void TSettledBillQuery::ReprintClick()
{
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    PrintCheckoutReceipt(cxGrid1->CurrentValue(QStringLiteral("bDocNo")).toString(), QStringLiteral("0.00"),
                         QStringLiteral("补打结账单"));
}

void TSettledBillQuery::UndoSettlementClick()
{
    if (!HasFrontRight(FrontRight::UndoSettlement)) {
        ShowTipBox(kRightsRefusedText);
        return;
    }
    if (!cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0) {
        ShowTipBox(QStringLiteral("无可以反结账的账单！"));
        return;
    }
    const QString docNo = cxGrid1->CurrentValue(QStringLiteral("bDocNo")).toString().trimmed();
    TUndoReckonCheck check;
    try {
        check = CheckUndoReckonBill(docNo, cxGrid1->CurrentValue(QStringLiteral("bDate")).toString(),
                                    CurrentDateTime().date());
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("反结账时发生错误!原因:") + e.Text());
        return;
    }
    if (!check.Refusal.isEmpty()) {
        ShowWarningDlg(check.Refusal);
        return;
    }
    if (!ReportServices().UndoReckonBill) {
        ShowTipBox(NotAvailableText(QStringLiteral("反结账")));
        return;
    }
    if (ShowConfirmDlg(UndoReckonQuestion(docNo, check)) != prOK)
        return;
    if (ReportServices().UndoReckonBill(docNo, check.Bills, check.Tables) >= 1)
        Query();
}

void RegisterReckonBillQuery()
{
    RegisterFormClass(QStringLiteral("TF_ReckonBillQuery"), [] { return new TSettledBillQuery; });
}

QList<TReportView> ReckonBillQueryPrints()
{
    return {PrintView()};
}
