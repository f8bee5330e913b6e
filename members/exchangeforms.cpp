/*
 * Lets members exchange points for goods: one page keeps the goods with their price in points,
 * another lists members with their past exchanges, and a dialog between them enters one exchange.
 * On the member page a click shows that member's exchanges, and ExchangeClick opens the dialog
 * with the goods on offer. The dialog's labels are filled from the current row by the caller, and
 * Save reads them back as data, so they must be set before the dialog is shown. Changing goods and
 * booking exchanges are each tied to a member right, tested before anything else.
 */
#include "members/exchangeforms.h"

#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumedits.h"
#include "controls/kwpngbutton.h"
#include "controls/lookups/lookupfillers.h"
#include "foundation/globals.h"
#include "foundation/prompts.h"
#include "foundation/textutil.h"
#include "office/namedialog.h"
#include "office/officesql.h"
#include "reports/dmreports.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Member rights: the exchange, the exchange goods.
constexpr int kExchangeRight = 8;
constexpr int kGoodsRight = 14;

// The label starts empty and gets its text from the caller later; the minimum width keeps room for
// it in the meantime.
QLabel *ValueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setMinimumWidth(120);
    return label;
}

} // namespace

TF_ExchangeGoods::TF_ExchangeGoods(QWidget *parent)
    : TMemberListPage(QStringLiteral("兑换商品"), QStringLiteral("F_ExchangeGoods.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_ExchangeGoods"));
    TGridColumn id = GridColumn(QStringLiteral("eId"), QStringLiteral("兑换商品编号"), 100);
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有##0条记录");
    cxGrid1->SetColumns({id, GridColumn(QStringLiteral("eGoodsName"), QStringLiteral("兑换商品名称"), 200),
                         GridColumn(QStringLiteral("eIntegral"), QStringLiteral("所需积分"), 90)});
}

void TF_ExchangeGoods::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select eId, eGoodsName, eIntegral from ExchangeGoods order by eId"));
}

void TF_ExchangeGoods::AddClick()
{
    if (!MemberActionAllowed(kGoodsRight))
        return;
    TF_AddMebType dialog(this);
    // The dialog is told its task by number: 41 here, 42 in EditClick, which also hands over the
    // id and the present values.
    dialog.EditMode = 41;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TF_ExchangeGoods::EditClick()
{
    // The right is tested before the row, so it is asked for even when the list is empty.
    if (!MemberActionAllowed(kGoodsRight) || !HasRow())
        return;
    TF_AddMebType dialog(this);
    dialog.EditMode = 42;
    dialog.EditId = Current(QStringLiteral("eId"));
    dialog.KWEdit1->setText(Current(QStringLiteral("eGoodsName")));
    dialog.KWIntEdit1->setText(Current(QStringLiteral("eIntegral")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Reload();
    // The id is taken from the dialog, because Reload may have changed which row is current.
    Locate(QStringLiteral("eId"), dialog.EditId);
}

// Removes the goods from the offer only after prOK; other answers leave it. Past exchanges keep
// their goods name on the member page, since ShowExchanges reads it from ChangeInfo without
// joining ExchangeGoods.
void TF_ExchangeGoods::DeleteClick()
{
    if (!MemberActionAllowed(kGoodsRight) || !HasRow())
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的兑换商品吗？")) != prOK)
        return;
    if (ReportingFailure([this] {
            ExecParams(QSqlDatabase(), QStringLiteral("delete from ExchangeGoods where eId = :id"),
                       {{QStringLiteral("id"), Current(QStringLiteral("eId"))}});
        }))
        Reload();
}

// ---------------------------------------------------------------------------------------------

TF_AddChange::TF_AddChange(const QList<TExchangeGoods> &goods, QWidget *parent)
    : TF_EditDialog(QStringLiteral("积分兑换"), parent)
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
    // Each entry carries its price behind the '&': goods Cup at 50 points are added as "Cup&50".
    // The propose step below reads the price back through ItemEx.
    for (const TExchangeGoods &g : goods)
        KWComboBox1->AddItemEx(g.Name + QLatin1Char('&') + QString::number(g.Points));
    AddField(QStringLiteral("兑换物品"), KWComboBox1);
    KWIntEdit1 = new TKWIntEdit(this);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetShowButton(false);
    AddField(QStringLiteral("抵扣积分"), KWIntEdit1);
    KWDateEdit1 = new TKWDateEdit(this);
    KWDateEdit1->setObjectName(QStringLiteral("KWDateEdit1"));
    // A valid date with a null time gives midnight in Qt, so the field starts at today without a
    // time of day. Save uses only the date part.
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
    // Qt makes the first item added to an empty combo current, so the index may already be 0 and
    // no change signal comes. The direct call to propose fills in the points of the first goods in
    // that case too.
    KWComboBox1->SetItemIndex(0);
    propose();
    KWComboBox1->setFocus();
}

// Collects the entry, has it checked, and then books it. True is returned only after BookExchange
// has come back without throwing.
bool TF_AddChange::Save()
{
    TExchange e;
    e.CardNo = lblCardNo->text();
    e.MemberName = lblName->text();
    // Read from the label's text, so this is the balance the list showed when the dialog was
    // opened. Text that is not a number counts as 0.
    e.PointsLeft = lblPointsLeft->text().toInt();
    e.Goods = KWComboBox1->Text();
    e.Points = KWIntEdit1->Value();
    e.Date = KWDateEdit1->Date().date();
    e.Memo = KWMemo1->toPlainText();
    const QString refusal = ExchangeRefusal(e);
    // Too few points is told in a plain message. The other refusals go through Refuse, together
    // with the points field.
    if (refusal == kTooFewPoints) {
        ShowMessageBox(refusal, QString());
        return false;
    }
    if (!refusal.isEmpty())
        return Refuse(KWIntEdit1, refusal);
    // Passing the check above does not settle it: BookExchange can still refuse, which is shown as
    // a message, while a database failure is shown as an error. Both end in the return of false
    // below.
    try {
        BookExchange(QSqlDatabase(), e);
        return true;
    } catch (const EExchangeRefused &x) {
        ShowMessageBox(x.Text(), QString());
    } catch (const EDatabaseError &x) {
        ShowErrorDlg(x.Text());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

TF_ChangeIntegral::TF_ChangeIntegral(QWidget *parent)
    : TMemberListPage(QStringLiteral("会员积分兑换"), QStringLiteral("F_ChangeIntegral.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_ChangeIntegral"));
    // This view only exchanges: the list's add, modify, delete and refresh are not its own.
    for (TKWPNGButton *b : {KWPNGButton1, KWPNGButton2, KWPNGButton3, KWPNGButton4})
        b->setVisible(false);
    // The action to keep is recognised by its caption, so the text here must stay equal to the one
    // used in the menu. Actions put into the menu after this loop are not hidden by it.
    for (QAction *a : PopupMenu1->actions())
        if (a->text() != QStringLiteral("设置显示列"))
            a->setVisible(false);
    btnExchange = AddCommand(QStringLiteral("积分兑换"), QStringLiteral("btnExchange"), QStringLiteral("积分兑换"),
                             [this] { ExchangeClick(); });
    // Runs the list's query again for the report, so the print follows the filter fields as they
    // stand now, even if the list has not been reloaded since they were changed. The export below
    // works from the grid instead.
    btnPrint = AddCommand(QStringLiteral("打印"), QStringLiteral("btnPrint"), QStringLiteral("打      印"), [this] {
        if (!HasRow())
            return;
        try {
            TQuery query;
            OpenRows(query);
            PreviewReport(QDir(gAppPath).filePath(QStringLiteral("report/FrMemIntegral.fr3")), query);
        } catch (...) {
            // Printing is a convenience here: its failures are not reported.
        }
    });
    btnExport = AddCommand(QStringLiteral("导出"), QStringLiteral("btnExport"), QStringLiteral("导      出"),
                           [this] { ExportGridToXls(cxGrid1, this); });

    auto *filters = new QHBoxLayout;
    KWIntEdit1 = new TKWIntEdit(this);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetValue(0);
    KWIntEdit2 = new TKWIntEdit(this);
    KWIntEdit2->setObjectName(QStringLiteral("KWIntEdit2"));
    KWIntEdit2->SetValue(10000);
    KWComboBox1 = new TKWComboBox(this);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWComboBox1->SetStyle(csDropDownList);
    KWComboBox1->AddItemEx(QStringLiteral("所有级别"));
    // Gives the first entry, all levels, an empty value of its own, so that the extra values line
    // up with the entries before the levels are filled in behind it.
    KWComboBox1->ItemsEx() = QStringList{QString()};
    ReportingFailure([this] { FillMemberLevelCombo(KWComboBox1); });
    // Set before OnChange is connected further down, so this first choice does not trigger a
    // Reload from the half-built page.
    KWComboBox1->SetItemIndex(0);
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    auto *search = new QPushButton(QStringLiteral("查询"), this);
    search->setObjectName(QStringLiteral("btnQuery"));
    // Qt makes push buttons inside a dialog auto-default, and Enter could then press this one.
    // Enter in the search field has its own handler below.
    search->setAutoDefault(false);
    filters->addWidget(new QLabel(QStringLiteral("积分范围"), this));
    filters->addWidget(KWIntEdit1);
    filters->addWidget(new QLabel(QStringLiteral("到"), this));
    filters->addWidget(KWIntEdit2);
    filters->addWidget(new QLabel(QStringLiteral("会员级别"), this));
    filters->addWidget(KWComboBox1);
    filters->addWidget(new QLabel(QStringLiteral("会员编号(名称)查询 "), this));
    filters->addWidget(KWEdit1, 1);
    filters->addWidget(search);
    Body->insertLayout(1, filters);

    TGridColumn id = GridColumn(QStringLiteral("cId"), QStringLiteral("会员编号"), 100);
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有##0条记录");
    TGridColumn sum = GridColumn(QStringLiteral("cSum"), QStringLiteral("消费总额"), 90, true, true);
    sum.Footer = TGridColumn::fkSum;
    cxGrid1->SetColumns({id, GridColumn(QStringLiteral("cName"), QStringLiteral("会员名称"), 100),
                         GridColumn(QStringLiteral("cDateBegin"), QStringLiteral("会员开卡日期"), 100),
                         GridColumn(QStringLiteral("cUpToDate"), QStringLiteral("会员截止日期"), 100),
                         GridColumn(QStringLiteral("sType"), QStringLiteral("会员类型"), 80),
                         GridColumn(QStringLiteral("slevel"), QStringLiteral("会员级别"), 80),
                         GridColumn(QStringLiteral("sState"), QStringLiteral("会员状态"), 70),
                         GridColumn(QStringLiteral("cMobileTel"), QStringLiteral("联系手机"), 100), sum,
                         GridColumn(QStringLiteral("cLastInteg"), QStringLiteral("剩余积分"), 80),
                         GridColumn(QStringLiteral("cUseInteg"), QStringLiteral("已使用积分"), 80),
                         GridColumn(QStringLiteral("cjm"), QStringLiteral("简码"), 60, false),
                         GridColumn(QStringLiteral("cType"), QStringLiteral("类型编号"), 60, false),
                         GridColumn(QStringLiteral("cLevel"), QStringLiteral("级别编号"), 60, false)});

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Body->addWidget(Label1);
    cxGrid2 = new THouseGrid(this);
    cxGrid2->setObjectName(QStringLiteral("F_ChangeIntegral.cxGrid2"));
    TGridColumn doc = GridColumn(QStringLiteral("cID"), QStringLiteral("单号"), 120);
    doc.Footer = TGridColumn::fkCount;
    doc.CountFormat = QStringLiteral("共有##0条记录");
    cxGrid2->SetColumns({doc, GridColumn(QStringLiteral("cName"), QStringLiteral("兑换物品"), 120),
                         GridColumn(QStringLiteral("cDate"), QStringLiteral("兑换日期"), 90),
                         GridColumn(QStringLiteral("cIntegral"), QStringLiteral("抵扣积分"), 70),
                         GridColumn(QStringLiteral("cMemo"), QStringLiteral("备注"), 150),
                         GridColumn(QStringLiteral("cAdmin"), QStringLiteral("操作员"), 80),
                         GridColumn(QStringLiteral("cMemberID"), QStringLiteral("会员编号"), 80, false)});
    Body->addWidget(cxGrid2, 1);
    // The lower grid needs a menu of its own, as PopupMenu1 serves the upper list. The grid is its
    // parent and deletes it.
    auto *columns = new QMenu(cxGrid2);
    columns->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(cxGrid2); });
    // An item view reports the clicked point in viewport coordinates, hence the mapping through
    // viewport() rather than the view itself.
    cxGrid2->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid2->View(), &QWidget::customContextMenuRequested, this,
            [this, columns](const QPoint &at) { columns->popup(cxGrid2->View()->viewport()->mapToGlobal(at)); });

    RunOnEnter(KWEdit1, [this] { Reload(); });
    connect(search, &QPushButton::clicked, this, [this] { Reload(); });
    connect(KWComboBox1, &TKWCustomComboBox::OnChange, this, [this] { Reload(); });
    // Connected to clicks, not to changes of the current row: moving by keyboard or reloading does
    // not refresh the lower grid through this. ExchangeClick therefore calls ShowExchanges itself.
    connect(cxGrid1->View(), &QAbstractItemView::clicked, this, [this] { ShowExchanges(); });
}

// Builds the member query from the filter fields as they are at the time of the call; both the
// list and the print use it.
void TF_ChangeIntegral::OpenRows(TQuery &query)
{
    // The outer joins and coalesce keep a member whose level or type is not found, with an empty
    // text in that column. Card state 0 and 1 have their own words; other values, null included,
    // fall to the else.
    QString sql = QStringLiteral(
        "select c.cId, c.cName, c.cjm, c.cType, c.cLevel, c.cMobileTel, c.cSum, c.cLastInteg, c.cUseInteg,"
        " c.cDateBegin, c.cUpToDate, coalesce(t.sType, '') as sType, coalesce(l.slevel, '') as slevel,"
        " case c.cCardStat when 0 then '正常' when 1 then '挂失' else '停用' end as sState"
        " from Custom c left outer join ClientLevel l on c.cLevel = l.id"
        " left outer join ClientType t on c.cType = t.id"
        " where c.cLastInteg between :low and :high and (c.cId like :text or c.cName like :text or c.cjm like :text)");
    // Both limits belong to the range: with the starting values 0 and 10000, a member with 10000
    // points is listed and one with 10001 is not. The text may stand anywhere in the number, name
    // or short code, so 12 finds 0123; an empty field becomes "%%" and restricts nothing that has
    // a value.
    TParameterMaps params{{QStringLiteral("low"), KWIntEdit1->Value()},
                          {QStringLiteral("high"), KWIntEdit2->Value()},
                          {QStringLiteral("text"), QLatin1Char('%') + KWEdit1->text().trimmed() + QLatin1Char('%')}};
    const QString level = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    // Entry 0 stands for all levels and adds no condition. The condition has to be appended here,
    // before the order by is put at the end.
    if (KWComboBox1->ItemIndex() > 0) {
        sql += QStringLiteral(" and c.cLevel = :level");
        params.emplace_back(QStringLiteral("level"), level);
    }
    OpenParams(query, QSqlDatabase(), sql + QStringLiteral(" order by c.cId"), params);
}

// Shows the current member's exchanges below the list. Without a current row it returns at once
// and leaves the label and the lower grid as they were.
void TF_ChangeIntegral::ShowExchanges()
{
    if (!HasRow())
        return;
    Label1->setText(QStringLiteral("会员：") + Current(QStringLiteral("cName")) + QStringLiteral("相关兑换信息。 剩余积分：") +
                    Current(QStringLiteral("cLastInteg")));
    ReportingFailure([this] {
        TQuery query;
        // In ChangeInfo, cID is the number of the exchange; the member is in cMemberID, which is
        // matched with the list's cId.
        OpenParams(query, QSqlDatabase(),
                   QStringLiteral("select cID, cName, cDate, cIntegral, cMemo, cAdmin, cMemberID from ChangeInfo"
                                  " where cMemberID = :id order by cID"),
                   {{QStringLiteral("id"), Current(QStringLiteral("cId"))}});
        cxGrid2->SetData(query);
    });
}

// Goes through right, current row and goods on offer before the dialog is built; if one of them
// fails, nothing opens.
void TF_ChangeIntegral::ExchangeClick()
{
    if (!MemberActionAllowed(kExchangeRight) || !HasRow())
        return;
    QList<TExchangeGoods> goods;
    if (!ReportingFailure([&] { goods = ExchangeGoodsOnOffer(); }))
        return;
    // The dialog selects its first goods when it is built, so an empty offer is turned away here
    // with a tip.
    if (goods.isEmpty()) {
        ShowTipBox(QStringLiteral("还没有可兑换的商品，请先设置兑换商品！"));
        return;
    }
    TF_AddChange dialog(goods, this);
    // Copied before the dialog, because after Reload the current row may be a different member.
    const QString cardNo = Current(QStringLiteral("cId"));
    dialog.lblCardNo->setText(cardNo);
    dialog.lblName->setText(Current(QStringLiteral("cName")));
    dialog.lblPointsLeft->setText(Current(QStringLiteral("cLastInteg")));
    dialog.lblPointsUsed->setText(Current(QStringLiteral("cUseInteg")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order matters: Reload brings the stored figures, Locate makes the member current again,
    // and ShowExchanges then reads that row for the remaining points and the new exchange.
    Reload();
    Locate(QStringLiteral("cId"), cardNo);
    ShowExchanges();
}
