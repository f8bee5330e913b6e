/*
 * Lists the members whose remaining points lie in a chosen range, shows the current member's
 * exchanges below, and books new ones. RunMemberQuery opens the upper grid and then reads the
 * lower one and the label for its current row; later row changes refresh both. ExchangeClick reads
 * the goods on offer and fills a TPointsExchangeDialog from the current row. The dialog's Save
 * checks and books the exchange, after which the list is queried again and the same member looked
 * up in it.
 */
#include "members/memberpointsform.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "members/membercolumns.h"
#include "members/memberlistpage.h"
#include "service/memberchanges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The member right of the exchange.
constexpr int kExchangeRight = 8;

QLabel *ValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(120);
    return label;
}

// The members with their points; their exchanges.
TReportView PointsView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid1DBTableView1");
    // The outer joins keep a member whose level or type has no entry, with an empty text in its
    // place. A card state other than 0 or 1, null included, shows as "停用". ShowMember and
    // ExchangeClick read cId, cName, cLastInteg and cUseInteg back by these field names.
    v.Select = QStringLiteral(
        "select c.cId, c.cName, c.cjm, c.cType, c.cLevel, c.cMobileTel, c.cSum, c.cLastInteg, c.cUseInteg,"
        " c.cDateBegin, c.cUpToDate, coalesce(t.sType, '') as sType, coalesce(l.slevel, '') as slevel,"
        " case c.cCardStat when 0 then '正常' when 1 then '挂失' else '停用' end as sState"
        " from Custom c left outer join ClientLevel l on c.cLevel = l.id"
        " left outer join ClientType t on c.cType = t.id");
    // Both bounds are included: with 0 and 10000 a member with 10000 points is listed and one with
    // 10001 is not. A null cLastInteg matches no range. RunMemberQuery supplies the two values
    // under these names.
    v.Where = QStringLiteral("c.cLastInteg between :low and :high");
    // The names must equal those of the filters the form adds: "KWComboBox1" for the level and
    // kSearchFilterName, which is "KWEdit1", for the search text.
    v.Filters << TFilterUse{QStringLiteral("KWComboBox1"), {QStringLiteral("c.cLevel")}}
              << TFilterUse{QStringLiteral("KWEdit1"),
                            {QStringLiteral("c.cId"), QStringLiteral("c.cName"), QStringLiteral("c.cjm")}};
    v.OrderBy = QStringLiteral("c.cId");
    v.Columns = {
        Counted(GridColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 100), QStringLiteral("共有##0条记录")),
        GridColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 100),
        GridColumn(QStringLiteral("cDateBegin"), QStringLiteral("会员开卡日期"), 100),
        GridColumn(QStringLiteral("cUpToDate"), QStringLiteral("会员截止日期"), 100),
        GridColumn(QStringLiteral("sType"), QStringLiteral("会员类型"), 80),
        GridColumn(QStringLiteral("slevel"), QStringLiteral("会员级别"), 80),
        GridColumn(QStringLiteral("sState"), QStringLiteral("会员状态"), 70),
        GridColumn(QStringLiteral("cMobileTel"), QStringLiteral("联系手机"), 100),
        Summed(GridColumn(QStringLiteral("cSum"), QStringLiteral("消费总额"), 90, true, true)),
        GridColumn(QStringLiteral("cLastInteg"), QStringLiteral("剩余积分"), 80),
        GridColumn(QStringLiteral("cUseInteg"), QStringLiteral("已使用积分"), 80),
        GridColumn(QStringLiteral("cjm"), QStringLiteral("简码"), 60, false),
        GridColumn(QStringLiteral("cType"), QStringLiteral("类型编号"), 60, false),
        GridColumn(QStringLiteral("cLevel"), QStringLiteral("级别编号"), 60, false)};
    v.Template = QStringLiteral("FrMemIntegral");
    v.Title = QStringLiteral("会员积分兑换");
    return v;
}

TReportView ExchangesView()
{
    TReportView v;
    v.Name = QStringLiteral("cxGrid2DBTableView1");
    v.Select = QStringLiteral("select cID, cName, cDate, cIntegral, cMemo, cAdmin, cMemberID from ChangeInfo");
    // The parameter bears the name of the members' key field, which the form passes to LinkDetail
    // and ReadDetail.
    v.Where = QStringLiteral("cMemberID = :cId");
    v.OrderBy = QStringLiteral("cID");
    v.Few = true;
    v.Columns = {
        Counted(GridColumn(QStringLiteral("cID"), QStringLiteral("单号"), 120), QStringLiteral("共有##0条记录")),
        GridColumn(QStringLiteral("cName"), QStringLiteral("兑换物品"), 120),
        GridColumn(QStringLiteral("cDate"), QStringLiteral("兑换日期"), 90),
        GridColumn(QStringLiteral("cIntegral"), QStringLiteral("抵扣积分"), 70),
        GridColumn(QStringLiteral("cMemo"), QStringLiteral("备注"), 150),
        GridColumn(QStringLiteral("cAdmin"), QStringLiteral("操作员"), 80),
        GridColumn(QStringLiteral("cMemberID"), QStringLiteral("会员编号"), 80, false)};
    return v;
}

} // namespace

TPointsExchangeDialog::TPointsExchangeDialog(const QList<TExchangeGoods> &goods, QWidget *parent)
    : TEditDialog(QStringLiteral("积分兑换"), parent)
{
    setObjectName(QStringLiteral("F_AddChange"));
    lblCardNo = ValueLabel(this);
    lblName = ValueLabel(this);
    lblPointsLeft = ValueLabel(this);
    lblPointsUsed = ValueLabel(this);
    AddField(QStringLiteral("会员编号："), lblCardNo);
    AddField(QStringLiteral("会员姓名："), lblName);
    AddField(QStringLiteral("剩余积分："), lblPointsLeft);
    AddField(QStringLiteral("已用积分："), lblPointsUsed);
    KWComboBox1 = new TKWComboBox(this);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWComboBox1->SetStyle(csDropDownList);
    // The points travel behind the "&" as the item's extra value, and `propose` reads them back
    // through ItemEx: goods "A" at 200 points become "A&200" and propose 200.
    for (const TExchangeGoods &g : goods)
        KWComboBox1->AddItemEx(g.Name + QLatin1Char('&') + QString::number(g.Points));
    AddField(QStringLiteral("兑换物品"), KWComboBox1);
    KWIntEdit1 = new TKWIntEdit(this);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetShowButton(false);
    AddField(QStringLiteral("抵扣积分"), KWIntEdit1);
    KWDateEdit1 = new TKWDateEdit(this);
    KWDateEdit1->setObjectName(QStringLiteral("KWDateEdit1"));
    // Only the day counts: the time starts at midnight, and Save takes just the date.
    KWDateEdit1->SetDate(QDateTime(CurrentDateTime().date(), QTime()));
    AddField(QStringLiteral("兑换日期"), KWDateEdit1);
    KWMemo1 = new TKWMemo(this);
    KWMemo1->setObjectName(QStringLiteral("KWMemo1"));
    KWMemo1->setFixedHeight(60);
    AddField(QStringLiteral("备    注"), KWMemo1);
    SetEnterOrder({KWComboBox1, KWIntEdit1, KWDateEdit1, KWMemo1});
    // Choosing goods proposes its points; the person may still change the figure.
    const auto propose = [this] { KWIntEdit1->SetValue(KWComboBox1->ItemEx(KWComboBox1->ItemIndex()).toInt()); };
    connect(KWComboBox1, &QComboBox::currentIndexChanged, this, propose);
    KWComboBox1->SetItemIndex(0);
    // The signal fires only when the index changes. The first item may already be current, so the
    // first proposal is made by hand.
    propose();
    KWComboBox1->setFocus();
}

bool TPointsExchangeDialog::Save()
{
    // The member's number, name and points are taken from the labels, so whoever opens the dialog
    // must fill these before exec. A points text that is no whole number counts as 0.
    TExchange e;
    e.CardNo = lblCardNo->text();
    e.MemberName = lblName->text();
    e.PointsLeft = lblPointsLeft->text().toInt();
    e.Goods = KWComboBox1->Text();
    e.Points = KWIntEdit1->Value();
    e.Date = KWDateEdit1->Date().date();
    e.Memo = KWMemo1->toPlainText();
    const QString refusal = ExchangeRefusal(e);
    // Too few points gets a plain message, while another refusal goes through Refuse with the
    // points edit as its target.
    if (refusal == kTooFewPoints) {
        ShowMessageBox(refusal, QString());
        return false;
    }
    if (!refusal.isEmpty())
        return Refuse(KWIntEdit1, refusal);
    // Booking can still refuse after the check above has passed. A refusal appears as a message
    // and another failure as an error; both end in false, with the entries left as typed.
    try {
        BookExchange(QSqlDatabase(), e);
        return true;
    } catch (const EExchangeRefused &x) {
        ShowMessageBox(x.Text(), QString());
    } catch (const EHallError &x) {
        ShowErrorDlg(x.Text());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

TMemberPointsForm::TMemberPointsForm(QWidget *parent)
    : TMemberQueryForm(QStringLiteral("会员积分兑换"), QStringLiteral("F_ChangeIntegral"), -1, false, parent)
{
    // The range edits belong beside the query button, so they take its parent. The base was given
    // no right and no dates: the query is open, and only the exchange tests a right.
    QWidget *bar = BitBtn1->parentWidget();
    KWIntEdit1 = new TKWIntEdit(bar);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetValue(0);
    KWIntEdit2 = new TKWIntEdit(bar);
    KWIntEdit2->setObjectName(QStringLiteral("KWIntEdit2"));
    KWIntEdit2->SetValue(10000);
    // Counting `at` up keeps the four widgets in the listed order and in front of the button: with
    // the button at 3 they take 3 to 6 and it moves to 7.
    int at = FilterLayout->indexOf(BitBtn1);
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("积分范围"), bar), KWIntEdit1,
                                                       new QLabel(QStringLiteral("到"), bar), KWIntEdit2})
        FilterLayout->insertWidget(at++, w);
    TReportFilter level;
    level.Name = QStringLiteral("KWComboBox1");
    level.Caption = QStringLiteral("会员级别");
    level.AllText = QStringLiteral("所有级别");
    // The text comes first and the key second, as in FixedFilter; the key is what c.cLevel is
    // compared with.
    level.ListSql = QStringLiteral("select slevel, id from ClientLevel order by id");
    level.Requery = true;
    AddFilter(level);
    AddFilter(SearchFilter());

    auto *split = new QSplitter(Qt::Vertical, this);
    cxGrid1 = AddGrid(PointsView(), split);
    auto *lower = new QWidget(split);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(lower);
    Label1->setObjectName(QStringLiteral("Label1"));
    lowerLayout->addWidget(Label1);
    cxGrid2 = AddGrid(ExchangesView(), lower, true);
    lowerLayout->addWidget(cxGrid2);
    Body->addWidget(split);

    btnExchange = AddToolButton(QStringLiteral("积分兑换"), QStringLiteral("btnExchange"), [this] { ExchangeClick(); });
    // The exchange sits first in the toolbar, and after the chooser in the members' menu.
    ToolbarLayout->removeWidget(btnExchange);
    ToolbarLayout->insertWidget(0, btnExchange);
    auto *exchange = new QAction(QStringLiteral("积分兑换"), cxGrid1->PopupMenu);
    connect(exchange, &QAction::triggered, this, [this] { ExchangeClick(); });
    // With fewer than two entries in the menu, value(1) is null and insertAction appends the
    // action at the end.
    cxGrid1->PopupMenu->insertAction(cxGrid1->PopupMenu->actions().value(1), exchange);

    LinkDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    // The connection is to the selection model the view has now, so the grid must exist first, and
    // a replaced selection model would need a new connection.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowMember(); });
}

void TMemberPointsForm::RunMemberQuery()
{
    // The order matters: the detail and the label both read the upper grid's current row, which
    // exists only once that grid is open.
    OpenGrid(cxGrid1, {{QStringLiteral("low"), KWIntEdit1->Value()}, {QStringLiteral("high"), KWIntEdit2->Value()}});
    ReadDetail(cxGrid1, cxGrid2, {QStringLiteral("cId")});
    ShowMember();
}

void TMemberPointsForm::FirstShown()
{
    // The base sets the dates before the first query runs.
    TMemberQueryForm::FirstShown();
    Query();
}

void TMemberPointsForm::ShowMember()
{
    // An empty result has no current row, and the label must not go on naming the member shown
    // before.
    if (cxGrid1->CurrentRow() < 0) {
        Label1->clear();
        return;
    }
    Label1->setText(QStringLiteral("会员：") + cxGrid1->CurrentText(QStringLiteral("cName"))
                    + QStringLiteral("相关兑换信息。 剩余积分：") + cxGrid1->CurrentText(QStringLiteral("cLastInteg")));
}

void TMemberPointsForm::ExchangeClick()
{
    // The tool button and the menu entry both lead here, so this one test of the right covers
    // both.
    if (!MemberActionAllowed(kExchangeRight) || !cxGrid1->HasRows() || cxGrid1->CurrentRow() < 0)
        return;
    QList<TExchangeGoods> goods;
    // The goods are read anew at each click, so the dialog offers those current at that moment.
    if (!ReportingFailure([&] { goods = ExchangeGoodsOnOffer(); }))
        return;
    // The dialog needs at least one item, because it selects the first and proposes its points.
    if (goods.isEmpty()) {
        ShowTipBox(QStringLiteral("还没有可兑换的商品，请先设置兑换商品！"));
        return;
    }
    TPointsExchangeDialog dialog(goods, this);
    // Copied before the dialog opens: the query below refills the grid, and the number is then
    // needed to find the member again.
    const QString cardNo = cxGrid1->CurrentText(QStringLiteral("cId"));
    dialog.lblCardNo->setText(cardNo);
    dialog.lblName->setText(cxGrid1->CurrentText(QStringLiteral("cName")));
    dialog.lblPointsLeft->setText(cxGrid1->CurrentText(QStringLiteral("cLastInteg")));
    dialog.lblPointsUsed->setText(cxGrid1->CurrentText(QStringLiteral("cUseInteg")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new query shows the figures as stored now. Should the points left have dropped out of
    // the range, say to 400 with a lower bound of 500, the member is no longer among the rows to
    // return to.
    Query();
    cxGrid1->GoToRow(QStringLiteral("cId"), cardNo);
}
