/*
 * Lists one operator's settlements in three linked grids: the settlements of a period, the bills
 * of the current settlement, and the goods lines of the current bill. Query fills the first,
 * ShowBills the second and ShowLines the third; each step ends by refreshing the one below it, and
 * a change of current row starts the chain at its own level. The period and the column list are
 * shared with OpenTodaysSettlements, which serves callers outside the form. The undo reloads the
 * whole chain when it has been carried out.
 */
#include "desk/checkout/settledbillsform.h"
#include "core/settlementfigures.h"
#include "foundation/formregistry.h"
#include "foundation/helpform.h"
#include "controls/kwtimeedit.h"
#include "core/searchtext.h"

#include "controls/kwdateedit.h"
#include "controls/lookups/quickrangebutton.h"
#include "service/billguard.h"
#include "desk/reservations/destinegrid.h"
#include "reports/forms/undosettlement.h"
#include "core/globals.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// 应收 and 优惠 as every listing reads them, whichever program settled.
const QString kSettlementColumns =
    QStringLiteral(
        "select r.bDate, r.bDocNo, p.pName, %1 as bConsumeM, r.bIncomeM, r.bCash, r.bICCard, r.bTicket, r.bSignDoc, "
        "r.bArrear, r.bBankCard, r.bOther, r.bTruncM, %2 as bDeductM, r.bZfb, r.bWx from ReckonBF r "
        "join PersonnelInfo p on p.pID = r.bUser where r.bUser = :user and r.bDate between :a1 and :a2")
        .arg(SettlementConsumeSql(QStringLiteral("r")), SettlementDeductSql(QStringLiteral("r")));

// Settlement times are kept to the minute: the bounds are minutes, the upper one takes the
// whole of its minute.
TParameterMaps Period(const QDateTime &from, const QDateTime &to)
{
    // The keys match :user, :a1 and :a2 in kSettlementColumns. The format drops any seconds before
    // \":59\" is added to the upper bound, so an end of 21:15 reaches 21:15:59 and a start of
    // 08:30 takes in all of 08:30.
    return {{QStringLiteral("user"), gOperatorId},
            {QStringLiteral("a1"), from.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {QStringLiteral("a2"), to.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(":59")}};
}

TGridColumn Column(const char *field, const char *caption, int width, bool money = false)
{
    // Captions are Chinese literals and must be read as UTF-8; fromLatin1 would garble them. It is
    // enough for the field names, which are plain ASCII.
    return DestineColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width, money ? 1 : 0);
}

} // namespace

void OpenTodaysSettlements(TQuery &query)
{
    // The day is read once, so both bounds belong to the same date even when the call falls at
    // midnight.
    const QDate today = CurrentDateTime().date();
    // Newest first here, while the form's own query lists the oldest first.
    TSqlHelper().OpenQueryParams(query, kSettlementColumns + QStringLiteral(" order by r.bDate desc"),
                                 Period(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59))));
}

TSettledBillsForm::TSettledBillsForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_UnDoReckon"));
    setWindowTitle(QStringLiteral("账单查询"));
    setFixedSize(960, 640);
    auto *label = new QLabel(QStringLiteral("查询日期："), this);
    label->setGeometry(8, 10, 70, 24);
    const QDate today = CurrentDateTime().date();
    KWDtBegin = new TKWCustomDateEdit(this);
    KWDtBegin->setGeometry(78, 10, 100, 24);
    // The period starts as the first of the current month at 00:00 up to today at 23:59, which
    // also covers a settlement of today opened through ShowSettledBill.
    KWDtBegin->SetDate(QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)));
    TimeBegin = new TKWTimeEdit(QTime(0, 0), this);
    TimeBegin->setGeometry(180, 10, 60, 24);
    label = new QLabel(QStringLiteral("至"), this);
    label->setGeometry(246, 10, 16, 24);
    KWDtEnd = new TKWCustomDateEdit(this);
    KWDtEnd->setGeometry(264, 10, 100, 24);
    KWDtEnd->SetDate(QDateTime(today, QTime(0, 0)));
    TimeEnd = new TKWTimeEdit(QTime(23, 59), this);
    TimeEnd->setGeometry(366, 10, 60, 24);
    // Minutes are the finest step shown, matching the bounds that Period builds.
    for (QTimeEdit *t : {TimeBegin, TimeEnd})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    label = new QLabel(QStringLiteral("结账单号"), this);
    label->setGeometry(436, 10, 60, 24);
    BillNoEdit = new QLineEdit(this);
    BillNoEdit->setObjectName(QStringLiteral("KWEdit1"));
    BillNoEdit->setGeometry(496, 10, 130, 24);
    QueryButton = new QPushButton(QStringLiteral("查询"), this);
    QueryButton->setGeometry(634, 8, 60, 28);
    btnMore = new TQuickRangeButton(KWDtBegin, KWDtEnd, QueryButton, this);
    btnMore->setText(QStringLiteral("更多查询"));
    btnMore->setGeometry(698, 8, 76, 28);
    UndoButton = new QPushButton(QStringLiteral("反结账"), this);
    UndoButton->setGeometry(800, 8, 70, 28);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    btnClose->setGeometry(876, 8, 70, 28);

    // ShowBills and the undo read bDocNo from this grid, and the undo reads bDate as well, so both
    // fields must stay among the columns.
    QReckonInfo = NewDestineGrid(this, QStringLiteral("QReckonInfo"),
                                 {Column("bDate", "结账时间", 120), Column("bDocNo", "结账单号", 120),
                                  Column("pName", "收银员", 70), Column("bConsumeM", "应收金额", 75, true),
                                  Column("bIncomeM", "实收金额", 75, true), Column("bCash", "现金", 65, true),
                                  Column("bICCard", "储值卡", 65, true), Column("bTicket", "代金券", 65, true),
                                  Column("bSignDoc", "经理签单", 65, true), Column("bArrear", "客户挂账", 65, true),
                                  Column("bBankCard", "银行卡", 65, true), Column("bOther", "其它付款", 65, true),
                                  Column("bTruncM", "抹零金额", 65, true), Column("bDeductM", "优惠金额", 65, true),
                                  Column("bZfb", "支付宝", 65, true), Column("bWx", "微信", 65, true)});
    QReckonInfo->setGeometry(8, 44, 944, 300);
    label = new QLabel(QStringLiteral("结账单餐台信息"), this);
    label->setGeometry(8, 350, 300, 20);
    // The hidden bID is the key by which ShowLines finds the goods lines of a bill.
    Qtablei = NewDestineGrid(this, QStringLiteral("Qtablei"),
                             {HiddenColumn(QStringLiteral("bDocNo"), QStringLiteral("bDocNo"), 100),
                              HiddenColumn(QStringLiteral("bID"), QStringLiteral("bID"), 100),
                              Column("bRoomName", "餐厅", 80), Column("bTableName", "餐台", 80),
                              Column("bManNum", "人数", 50), Column("bInTime", "进店时间", 120),
                              HiddenColumn(QStringLiteral("bRoomID"), QStringLiteral("bRoomID"), 60),
                              HiddenColumn(QStringLiteral("bTableID"), QStringLiteral("bTableID"), 60)});
    Qtablei->setGeometry(8, 372, 380, 260);
    label = new QLabel(QStringLiteral("相关结账单餐台消费明细"), this);
    label->setGeometry(396, 350, 300, 20);
    QDetail = NewDestineGrid(this, QStringLiteral("QDetail"),
                             {HiddenColumn(QStringLiteral("dBillID"), QStringLiteral("dBillID"), 100),
                              Column("dGoodsID", "商品编号", 80), Column("dGoodsName", "商品名称", 160),
                              Column("dGoodsUnit", "单位", 50), Column("dGoodsNum", "数量", 60),
                              Column("dAgioPrice", "折后单价", 80, true)});
    QDetail->setGeometry(396, 372, 556, 260);

    // Each grid chooses its columns from its menu; the settlements' menu also undoes.
    pm_Reckon = new QMenu(this);
    pm_Reckon->setObjectName(QStringLiteral("pm_Reckon"));
    pm_Reckon->addAction(QStringLiteral("反   结   账"), this, &TSettledBillsForm::UndoSettlementClick);
    pm_Reckon->addSeparator();
    // The settlements grid extends pm_Reckon, which already holds the undo, and the other two get
    // menus of their own. The lambdas copy the grid and menu pointers, because the loop variables
    // are gone by the time a menu is opened.
    for (THouseGrid *grid : {QReckonInfo, Qtablei, QDetail}) {
        QMenu *menu = grid == QReckonInfo ? pm_Reckon : new QMenu(this);
        menu->addAction(QStringLiteral("设置显示列"), this, [grid] { ChooseGridColumns(grid); });
        grid->View()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid->View(), &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint &at) { menu->popup(grid->View()->viewport()->mapToGlobal(at)); });
    }

    connect(QueryButton, &QPushButton::clicked, this, &TSettledBillsForm::Query);
    connect(BillNoEdit, &QLineEdit::returnPressed, this, &TSettledBillsForm::Query);
    connect(UndoButton, &QPushButton::clicked, this, &TSettledBillsForm::UndoSettlementClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Moving to another settlement reloads its bills and, through ShowBills, the lines; moving to
    // another bill reloads the lines alone.
    OnCurrentRow(QReckonInfo, [this] { ShowBills(); });
    OnCurrentRow(Qtablei, [this] { ShowLines(); });
    // Runs last because the grids it prepares must already exist; done() saves their layouts
    // again.
    PrepareGrids(this);
}

void TSettledBillsForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // A number set before the form is shown, as ShowSettledBill does, is searched at once. Without
    // one the grids stay unfilled until the user asks, so opening the form costs no query.
    if (!BillNoEdit->text().trimmed().isEmpty())
        Query();
}

void TSettledBillsForm::done(int result)
{
    // QDialog ends accept and reject through done, so the layouts are saved whichever way the form
    // is closed, while the grids still exist.
    SaveGridLayouts(this);
    TBaseForm::done(result);
}

void TSettledBillsForm::Query()
{
    TParameterMaps params = Period(QDateTime(KWDtBegin->Date().date(), TimeBegin->time()),
                                   QDateTime(KWDtEnd->Date().date(), TimeEnd->time()));
    // The condition is joined with \"and\", so the number narrows the period rather than replacing
    // it: a settlement outside the chosen dates is not found by its number. It must be a complete
    // condition even when the field is empty.
    const QString match = SearchCondition({{QStringLiteral("r.bDocNo")}, {}}, BillNoEdit->text(), params);
    TQuery rows;
    try {
        // The join in kSettlementColumns is an inner one, so a settlement whose operator has no
        // row in PersonnelInfo is not listed.
        TSqlHelper().OpenQueryParams(
            rows, kSettlementColumns + QStringLiteral(" and ") + match + QStringLiteral(" order by r.bDate"), params);
    } catch (const EHallError &e) {
        // On failure all three grids keep the rows of the last successful query.
        ShowErrorDlg(e.Text());
        return;
    }
    ShowRows(QReckonInfo, rows);
    // Called outright and not left to the row change, so that the lower grids are brought into
    // line even when the result is empty and there is no row to move to.
    ShowBills();
}

void TSettledBillsForm::ShowBills()
{
    // Open bills have no settlement number: with no settlement chosen nothing is listed.
    TQuery rows;
    // The number is compared with the empty string inside the query, so an empty one matches no
    // bill even though open bills carry an empty number themselves.
    TSqlHelper().OpenQueryParams(
        rows,
        QStringLiteral("select bDocNo, bID, bRoomName, bTableName, bManNum, bInTime, bRoomID, bTableID "
                       "from BillInfo where bDocNo = :doc and :doc <> '' order by bID"),
        {{QStringLiteral("doc"), QReckonInfo->CurrentValue(QStringLiteral("bDocNo")).toString()}});
    ShowRows(Qtablei, rows);
    // The lines still belong to the bill shown before; they are reloaded for the new current bill.
    ShowLines();
}

void TSettledBillsForm::ShowLines()
{
    TQuery rows;
    // The bill's own bID selects the lines, not the settlement number, so a settlement of several
    // tables shows one table's goods at a time.
    TSqlHelper().OpenQueryParams(
        rows,
        QStringLiteral("select dBillID, dGoodsID, dGoodsName, dGoodsUnit, dGoodsNum, dAgioPrice "
                       "from ReckonDT where dBillID = :bill order by dID"),
        {{QStringLiteral("bill"), Qtablei->CurrentValue(QStringLiteral("bID")).toString()}});
    ShowRows(QDetail, rows);
}

void TSettledBillsForm::UndoSettlementClick()
{
    // The time goes along with the number. The list is read again when the undo reports success;
    // otherwise the rows and the current position stay as they are.
    if (UndoSettlementAsked(QReckonInfo->CurrentValue(QStringLiteral("bDocNo")).toString(),
                            QReckonInfo->CurrentValue(QStringLiteral("bDate")).toString(), TUndoPlace::FrontDesk))
        Query();
}

void ShowSettledBill(const QString &docNo)
{
    // The number has to be set before exec, because showEvent reads it to start the search. The
    // form lives on the stack and is gone when the modal loop ends.
    TSettledBillsForm form(MainWindowWidget());
    form.BillNoEdit->setText(docNo);
    form.exec();
}

void RegisterSettledBillForms()
{
    // The factory makes a form without a parent, so its lifetime is up to whoever asks for it. The
    // string is the key for the lookup and differs from the C++ class name.
    RegisterFormClass(QStringLiteral("TF_UnDoReckon"), [] { return new TSettledBillsForm; });
    RegisterHelpForm();
}
