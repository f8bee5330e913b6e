/*
 * Reads a goods list, narrows it by the typed text and turns the picked goods with its quantity
 * and price into a line written straight into TargetLines. OpenGoods reads the list, ShowMatches
 * filters it in memory and fills the grid, and TakeCurrentGoods copies the current row into the
 * entry. AcceptLine checks the entry, writes the line, calls LinesChanged and clears the entry.
 * LineEdit decides which list is read and whether a line is appended or changed, so the caller
 * sets it, DepotId and TargetLines first.
 */
#include "stock/stocklinedialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/searchtext.h"
#include "core/textutil.h"
#include "foundation/listpage.h"
#include "stock/core/stockmaster.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Position of sNum in the list given to SetColumns: gID 0, gName 1, gUnit 2, gSpec 3, sPrice 4,
// sNum 5. A column added or moved before it needs this number changed, or SetStockColumnVisible
// hides the wrong one.
constexpr int kStockColumn = 5;

TKWFloatEdit *AmountEdit(const QString &name, QWidget *parent)
{
    auto *edit = new TKWFloatEdit(parent);
    edit->setObjectName(name);
    edit->SetDigits(4);
    return edit;
}

// The edit's value exactly as typed (no binary floating point on the way); false for what is
// not a plain decimal number ("1e9", "1-2", letters): such a text is refused, never read as some
// other number.
bool EditMoney(TKWFloatEdit *edit, Money &value)
{
    return ParseStockNumber(edit->Text().remove(QLatin1Char(',')), value);
}

} // namespace

TStockLineDialog::TStockLineDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_DepotIntoDet"));
    resize(640, 460);
    auto *body = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查找"), this));
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->setToolTip(QStringLiteral("输入编号、名称、简码等查找商品"));
    search->addWidget(KWEdit1, 1);
    FilterPanel = new QWidget(this);
    auto *filters = new QHBoxLayout(FilterPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    KWDosage = new QCheckBox(QStringLiteral("只显示配料"), FilterPanel);
    KWDosage->setObjectName(QStringLiteral("KWDosage"));
    KWOther = new QCheckBox(QStringLiteral("只显示单品"), FilterPanel);
    KWOther->setObjectName(QStringLiteral("KWOther"));
    filters->addWidget(KWDosage);
    filters->addWidget(KWOther);
    search->addWidget(FilterPanel);
    body->addLayout(search);

    cxGrid1 = new THouseGrid(this);
    cxGrid1->setObjectName(QStringLiteral("F_DepotIntoDet.cxGrid1"));
    TGridColumn price = GridColumn(QStringLiteral("sPrice"), QStringLiteral("单价"), 70, true, true);
    price.DisplayFormat = QStringLiteral("0.00##");
    TGridColumn stock = GridColumn(QStringLiteral("sNum"), QStringLiteral("当前库存"), 70);
    stock.DisplayFormat = QStringLiteral("0.####");
    cxGrid1->SetColumns({GridColumn(QStringLiteral("gID"), QStringLiteral("商品编号"), 80),
                         GridColumn(QStringLiteral("gName"), QStringLiteral("商品名称"), 160),
                         GridColumn(QStringLiteral("gUnit"), QStringLiteral("单位"), 50),
                         GridColumn(QStringLiteral("gSpec"), QStringLiteral("规格"), 70), price, stock});
    body->addWidget(cxGrid1, 1);

    auto *entry = new QGridLayout;
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold"));
    entry->addWidget(lblName, 0, 0, 1, 4);
    entry->addWidget(new QLabel(QStringLiteral("数量"), this), 1, 0);
    KWFGoodsNum = AmountEdit(QStringLiteral("KWFGoodsNum"), this);
    // No bounds on the edit itself: it would write a quantity past them as "1E11", which then
    // reads as no number. Accepting names the bound instead (kMaxStockQuantity).
    entry->addWidget(KWFGoodsNum, 1, 1);
    lblPrice = new QLabel(QStringLiteral("单价"), this);
    entry->addWidget(lblPrice, 1, 2);
    KWFGoodsPrice = AmountEdit(QStringLiteral("KWFGoodsPrice"), this);
    entry->addWidget(KWFGoodsPrice, 1, 3);
    KWBOK = FormButton(QStringLiteral("添加"), QStringLiteral("KWBOK"), this);
    KWBOK->setToolTip(QStringLiteral("添加并关闭本窗口"));
    KWBCancel = FormButton(QStringLiteral("取消"), QStringLiteral("KWBCancel"), this);
    KWBCancel->setToolTip(QStringLiteral("关闭本窗口"));
    for (TKWButton *b : {KWBOK, KWBCancel})
        b->setAutoDefault(false);
    entry->addWidget(KWBOK, 1, 4);
    entry->addWidget(KWBCancel, 1, 5);
    body->addLayout(entry);

    PrepareGrids(this);
    ResetEntry();
    // Adding leaves the dialog open for the next goods. It closes here when a line was really
    // changed and TakesOutOfDepot is set; a refused line keeps it open with the entry as typed.
    connect(KWBOK, &QPushButton::clicked, this, [this] {
        if (AcceptLine() && TakesOutOfDepot && LineEdit == TEditKind::Modify)
            accept();
    });
    connect(KWBCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(KWEdit1, &TKWEdit::OnChange, this, [this] { ShowMatches(); });
    // clicked fires for the user's click and not for setChecked, so CheckFilter can untick the
    // other box without being entered again and reading the goods twice.
    connect(KWDosage, &QCheckBox::clicked, this, [this] { CheckFilter(KWDosage); });
    connect(KWOther, &QCheckBox::clicked, this, [this] { CheckFilter(KWOther); });
    QTableView *view = cxGrid1->View();
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { TakeCurrentGoods(); });
    // ResetEntry empties the pick while the grid's current row stays, and a click on that same row
    // reports no row change, so the click picks the goods itself. It also comes before a
    // double-click, which can then accept with the quantity as it stands.
    connect(view, &QAbstractItemView::clicked, this, [this] {
        TakeCurrentGoods();
        KWFGoodsNum->setFocus();
        KWFGoodsNum->selectAll();
    });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { KWBOK->click(); });
}

TStockLineDialog::~TStockLineDialog()
{
    SaveGridLayouts(this);
}

void TStockLineDialog::SetStockColumnVisible(bool visible)
{
    cxGrid1->View()->setColumnHidden(kStockColumn, !visible);
}

void TStockLineDialog::SetPriceVisible(bool visible)
{
    lblPrice->setVisible(visible);
    KWFGoodsPrice->setVisible(visible);
}

void TStockLineDialog::CheckFilter(QCheckBox *box)
{
    // The two exclude each other.
    if (box->isChecked())
        (box == KWDosage ? KWOther : KWDosage)->setChecked(false);
    KWEdit1->setFocus();
    OpenGoods();
}

void TStockLineDialog::OpenGoods()
{
    // Adding takes the depot's goods, and so does changing when the caller gave no ModGoodsQuery.
    // The list from that query is shown whole, whatever is typed in the search.
    const bool searched = !(LineEdit == TEditKind::Modify && ModGoodsQuery);
    ReportingFailure([&] {
        // Read into a local first: a query that throws skips the assignments below, so the rows,
        // search keys and m_searched of the previous read stay together for ShowMatches.
        TQuery q;
        if (searched)
            OpenStockGoods(q, DepotId, QString(), KWDosage->isChecked() ? 1 : KWOther->isChecked() ? 0 : -1);
        else
            ModGoodsQuery(q);
        m_goods = q;
        m_searched = searched;
        // Row numbers mean something else after a new read: an old and a new list of three goods
        // would both give 0, 1, 2 and look unchanged. Forgetting m_shown makes ShowMatches refill
        // the grid.
        m_shown.reset();
        m_plain.clear();
        m_codes.clear();
        const int id = m_goods.FieldIndex(QStringLiteral("gID"));
        const int name = m_goods.FieldIndex(QStringLiteral("gName"));
        const int code = m_goods.FieldIndex(QStringLiteral("gJM"));
        for (int r = 0; r < m_goods.RecordCount(); ++r) {
            // m_plain and m_codes run parallel to the rows of m_goods; ShowMatches uses one index
            // for all three.
            m_plain << QStringList{m_goods.Value(r, id).toString(), m_goods.Value(r, name).toString()};
            m_codes << m_goods.Value(r, code).toString();
        }
    });
    ShowMatches();
}

void TStockLineDialog::ShowMatches()
{
    // The goods are read at opening, on a check box and on Enter, not per keystroke: a query and
    // a new list of every goods for each character typed were too slow over thousands of goods.
    const QString typed = KWEdit1->Text();
    QList<int> found;
    for (int r = 0; r < m_plain.size(); ++r)
        if (!m_searched || SearchMatches(typed, m_plain[r], {m_codes[r]}))
            found << r;
    // A character more that finds the same goods (a name typed on) leaves the list as it is.
    if (!m_shown || *m_shown != found) {
        cxGrid1->SetData(m_goods.RowsSubset(found));
        m_shown = found;
    }
    cxGrid1->FocusFirstRow();
    // A first row that was already current gives no row change signal, so the pick is renewed
    // here.
    TakeCurrentGoods();
}

void TStockLineDialog::TakeCurrentGoods()
{
    if (!cxGrid1->View()->currentIndex().isValid())
        return;
    m_goodsId = cxGrid1->CurrentValue(QStringLiteral("gID")).toString().trimmed();
    lblName->setText(cxGrid1->CurrentValue(QStringLiteral("gName")).toString().trimmed());
    m_unit = cxGrid1->CurrentValue(QStringLiteral("gUnit")).toString().trimmed();
    m_spec = cxGrid1->CurrentValue(QStringLiteral("gSpec")).toString().trimmed();
    m_stock = Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("sNum")));
    KWFGoodsPrice->setText(Money::FromVariant(cxGrid1->CurrentValue(QStringLiteral("sPrice"))).Rounded(4).ToString());
}

// Call this after OpenGoods, which picks the first row of its list and would put that row's goods
// and price over the line's own. The quantity is not touched by a pick.
void TStockLineDialog::StartWith(const TStockDocLine &line)
{
    m_goodsId = line.GoodsId;
    lblName->setText(line.Name);
    m_unit = line.Unit;
    m_spec = line.Spec;
    m_stock = line.StockNum;
    KWFGoodsNum->setText(line.Num.ToString());
    KWFGoodsPrice->setText(line.Price.ToString());
}

// Unit, spec and stock keep their last values. The empty id makes AcceptLine refuse, and whatever
// sets an id, TakeCurrentGoods or StartWith, sets those three with it.
void TStockLineDialog::ResetEntry()
{
    m_goodsId.clear();
    lblName->clear();
    KWFGoodsNum->setText(QStringLiteral("1"));
    KWFGoodsPrice->setText(QStringLiteral("0"));
}

// Checks the entry and computes the amount before touching TargetLines, so false means the
// caller's lines are as they were. On success the entry is reset, and a second accept is refused
// until a goods is picked again.
bool TStockLineDialog::AcceptLine()
{
    if (m_goodsId.isEmpty())
        return RefuseWithError(cxGrid1->View(), QStringLiteral("请选择商品！"));
    const bool priceShown = KWFGoodsPrice->isVisibleTo(this);
    Money num;
    Money price;
    const QString tooLarge =
        QStringLiteral("商品数量不能大于") + PlainNumberText(kMaxStockQuantity) + QStringLiteral("，请重新录入！");
    if (!EditMoney(KWFGoodsNum, num)) {
        KWFGoodsNum->selectAll();
        // A plain number past what a figure holds is too large, not "no number".
        return RefuseWithError(KWFGoodsNum, IsPlainNumberText(KWFGoodsNum->Text().remove(QLatin1Char(',')))
                                                ? tooLarge
                                                : QStringLiteral("商品数量必须是数字，请重新录入！"));
    }
    // The price is parsed even while its edit is hidden, so such a line still carries the picked
    // goods' price. Just the refusals, for bad text and for zero, depend on the edit being shown.
    if (!EditMoney(KWFGoodsPrice, price) && priceShown) {
        KWFGoodsPrice->selectAll();
        return RefuseWithError(KWFGoodsPrice, IsPlainNumberText(KWFGoodsPrice->Text().remove(QLatin1Char(',')))
                                                  ? QStringLiteral("商品单价超出允许范围（最大")
                                                        + PlainNumberText(Money::FromUnits(INT64_MAX))
                                                        + QStringLiteral("），请重新录入！")
                                                  : QStringLiteral("商品单价必须是数字，请重新录入！"));
    }
    if (num.IsZero())
        return RefuseWithError(KWFGoodsNum, QStringLiteral("商品数量不能为零，请重新录入！"));
    // Every kind moves stock its own way; the returns are kinds of their own.
    if (num < Money())
        return RefuseWithError(KWFGoodsNum, QStringLiteral("商品数量必须大于零，请重新录入！"));
    // A quantity equal to the bound passes. This catches numbers that Money can hold but a stock
    // line may not; plain numbers beyond Money were refused above with the same text.
    if (num > kMaxStockQuantity) {
        KWFGoodsNum->selectAll();
        return RefuseWithError(KWFGoodsNum, tooLarge);
    }
    if (priceShown && price.IsZero())
        return RefuseWithError(KWFGoodsPrice, QStringLiteral("商品单价不能为零，请重新录入！"));
    Money amount;
    try {
        amount = StockLineAmount(num, price); // beyond what the amount column holds: refused here, not at saving
    } catch (const EMoneyOverflow &e) {
        return RefuseWithError(KWFGoodsNum, e.Text());
    }
    if (!TargetLines)
        return false;
    // The loop does not stop at a hit, so with the goods on several lines the last one is taken.
    // In Modify the result is dropped in favour of TargetRow.
    int at = -1;
    for (int i = 0; i < TargetLines->size(); ++i)
        if ((*TargetLines)[i].GoodsId.trimmed() == m_goodsId)
            at = i;
    const bool add = LineEdit == TEditKind::Add;
    if (!add)
        at = TargetRow;
    if (add && at < 0) {
        *TargetLines << TStockDocLine{m_goodsId, lblName->text(), m_unit, m_spec, price, num, amount, m_stock};
    } else {
        if (at < 0 || at >= TargetLines->size())
            return false;
        if (add
            && ShowConfirmDlg(QStringLiteral("商品") + lblName->text() + QStringLiteral("已经存在，是否修改其数量？"))
                   == prCancel)
            return false;
        // The typed quantity replaces the old one and is not added to it: a line of 5 with 3 typed
        // becomes 3, its amount computed from 3 and the new price. The line's goods, unit, spec
        // and stock figure stay.
        TStockDocLine &line = (*TargetLines)[at];
        line.Num = num;
        line.Price = price;
        line.Amount = amount;
    }
    if (LinesChanged)
        LinesChanged();
    ResetEntry();
    return true;
}

void TStockLineDialog::FormKeyDown(QKeyEvent *event)
{
    // The number edits drop a character that is no part of a number, so "1e9" would read as 19:
    // here it stays in the text as typed, and accepting refuses the text as no number.
    if (auto *edit = qobject_cast<TKWFloatEdit *>(focusWidget()); edit == KWFGoodsNum || edit == KWFGoodsPrice) {
        const QString typed = event->text();
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Takes a single character that the edit itself would drop and inserts it as text.
        // Shortcuts, keys without text and characters below the space, such as Enter's carriage
        // return, go on to the handling below.
        if (!shortcut && typed.size() == 1 && typed[0].unicode() >= 32 && !edit->IsValidChar(typed[0])
            && !edit->isReadOnly()) {
            edit->insert(typed);
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        const bool priceShown = KWFGoodsPrice->isVisibleTo(this);
        if (focus == KWEdit1) {
            event->accept();
            OpenGoods();
            return;
        }
        if (focus == cxGrid1->View()) {
            event->accept();
            KWBOK->click();
            return;
        }
        if (focus == KWFGoodsNum) {
            event->accept();
            QWidget *next = priceShown ? static_cast<QWidget *>(KWFGoodsPrice) : KWBOK;
            next->setFocus();
            if (priceShown)
                KWFGoodsPrice->selectAll();
            return;
        }
        if (focus == KWFGoodsPrice) {
            event->accept();
            // Adding, the dialog stays for the next goods; changing, as the accept button.
            if (LineEdit == TEditKind::Add)
                AcceptLine();
            else
                KWBOK->click();
            // The click above may have closed the dialog through accept(); it is hidden then and
            // there is no focus to move.
            if (isVisible())
                cxGrid1->View()->setFocus();
            return;
        }
    }
    TBaseForm::FormKeyDown(event);
}
