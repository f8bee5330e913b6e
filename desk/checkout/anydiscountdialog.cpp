/*
 * Lets the cashier set discount rates by goods type, by line, or one rate for all, and closes only
 * with an operator's consent. SetRows fills both grids with rate 1, the click handlers switch
 * between the modes, OKClick commits open edits and checks, and Choice reads the result from the
 * widgets. The modes are kept consistent by the handlers: ticking the uniform rate moves to the
 * line page, and choosing goods types clears the uniform rate again. In both grids the rate is the
 * last column, which the delegate and the grid helpers rely on.
 */
#include "desk/checkout/anydiscountdialog.h"

#include "controls/kwcheckbox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwradiobutton.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kRateRefusedText = QStringLiteral("折扣必须在0到1之间！");

// A rate cell takes 0 to 1 only; anything else is refused and the cell keeps its rate.
class TRateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        Money rate;
        // The cast holds because the cells store their rates as strings, for which Qt's default
        // editor is a QLineEdit. A cell holding a number type would get a spin box instead.
        if (Money::TryParse(static_cast<QLineEdit *>(editor)->text().trimmed(), rate) && IsAgioRate(rate)) {
            // The parsed value is written back, not the typed text, so Rate can later read the
            // cell without checking it again.
            model->setData(index, PlainNumberText(rate));
            return;
        }
        // The message box takes the focus, which commits the editor again: say it once.
        if (m_refusing)
            return;
        m_refusing = true;
        ShowInfoDlg(kRateRefusedText);
        m_refusing = false;
    }

private:
    // Mutable because setModelData is const in Qt's interface.
    mutable bool m_refusing = false;
};

// A grid whose rate column is edited in place; OK commits an edit still open.
class TRateGrid : public QTableWidget {
public:
    TRateGrid(const QStringList &captions, QWidget *parent) : QTableWidget(0, captions.size(), parent)
    {
        setHorizontalHeaderLabels(captions);
        verticalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        setItemDelegateForColumn(captions.size() - 1, new TRateDelegate(this));
        EditCells(true);
    }
    void EditCells(bool on)
    {
        // With editing off, whole rows are selected and no key or click opens an editor; the rates
        // already in the cells stay.
        setSelectionBehavior(on ? SelectItems : SelectRows);
        setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed
                           : QAbstractItemView::NoEditTriggers);
    }
    void CommitEdit()
    {
        for (QLineEdit *editor : viewport()->findChildren<QLineEdit *>()) {
            if (!editor->isVisible()) // closed, waiting to be deleted
                continue;
            // Goes through TRateDelegate::setModelData, so a rate typed but not yet confirmed is
            // checked like any other. The editor is closed afterwards whether its text was taken
            // or refused.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    void AddRow(const QStringList &texts)
    {
        const int row = rowCount();
        insertRow(row);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // Only the rate, in the last column, stays editable; numbers, names and prices are
            // locked.
            if (c != columnCount() - 1)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            setItem(row, c, item);
        }
    }
    Money Rate(int row) const { return Money::FromString(item(row, columnCount() - 1)->text()); }
    void FocusRate()
    {
        // An empty grid has no cell to make current and just takes the focus.
        if (rowCount() > 0)
            setCurrentCell(0, columnCount() - 1);
        setFocus();
    }
};

TRateGrid *RateGrid(QTableWidget *grid)
{
    // The header declares the grids as QTableWidget because TRateGrid is local here. The unchecked
    // cast is valid only for grd_Sort and grd_Single, both created as TRateGrid in the
    // constructor.
    return static_cast<TRateGrid *>(grid);
}

} // namespace

TAnyDiscountDialog::TAnyDiscountDialog(QWidget *parent) : TAuthoriseDialog(parent)
{
    setObjectName(QStringLiteral("F_CheckOutAgio"));
    setWindowTitle(QStringLiteral("任意折扣"));
    auto *layout = new QVBoxLayout(this);

    auto *modes = new QWidget(this);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    rb_SortAgio = new TKWRadioButton(modes);
    rb_SortAgio->SetCaption(QStringLiteral("按类别折扣"));
    rb_SingleAgio = new TKWRadioButton(modes);
    rb_SingleAgio->SetCaption(QStringLiteral("按单项折扣"));
    chkAllAgio = new TKWCheckBox(modes);
    chkAllAgio->setText(QStringLiteral("统一折扣"));
    ed_Agio = new TKWFloatEdit(modes);
    ed_Agio->setObjectName(QStringLiteral("ed_Agio"));
    ed_Agio->SetMinValue(0);
    ed_Agio->SetMaxValue(1);
    ed_Agio->SetIncrement(0.05);
    ed_Agio->SetValue(1);
    ed_Agio->setFixedWidth(70);
    for (QWidget *w : std::initializer_list<QWidget *>{rb_SortAgio, rb_SingleAgio, chkAllAgio, ed_Agio})
        modeRow->addWidget(w);
    modeRow->addStretch(1);
    layout->addWidget(modes);

    nb_Agio = new QStackedWidget(this);
    // The order of the captions fixes the columns: AddRow fills them from left to right, Choice
    // takes the key from column 0 and Rate reads the last one.
    grd_Sort =
        new TRateGrid({QStringLiteral("类别编号"), QStringLiteral("类别名称"), QStringLiteral("类别折扣")}, nb_Agio);
    grd_Single = new TRateGrid(
        {QStringLiteral("编号"), QStringLiteral("品名"), QStringLiteral("单价"), QStringLiteral("折扣")}, nb_Agio);
    // Page 0 is by type and page 1 by line; the click handlers select them by these numbers.
    nb_Agio->addWidget(grd_Sort);
    nb_Agio->addWidget(grd_Single);
    layout->addWidget(nb_Agio, 1);
    auto *note = new QLabel(QStringLiteral("说明：折扣1.0为不打折，0.8为打八折，0为免费。"), this);
    note->setStyleSheet(QStringLiteral("color: #0000FF"));
    layout->addWidget(note);

    gb_Check = new QGroupBox(QStringLiteral("权限验证"), this);
    auto *check = new QGridLayout(gb_Check);
    check->addWidget(Caption(QStringLiteral("用户编号"), gb_Check), 0, 0);
    // The number and password boxes and the two buttons belong to TAuthoriseDialog; here they are
    // only placed.
    check->addWidget(ed_UserNo, 0, 1);
    check->addWidget(Caption(QStringLiteral("密    码"), gb_Check), 0, 2);
    check->addWidget(ed_Pass, 0, 3);
    layout->addWidget(gb_Check);
    layout->addLayout(ButtonRow(bt_OK, bt_Cancel));
    resize(480, 460);

    connect(rb_SortAgio, &TKWRadioButton::OnClick, this, &TAnyDiscountDialog::SortAgioClick);
    connect(rb_SingleAgio, &TKWRadioButton::OnClick, this, &TAnyDiscountDialog::SingleAgioClick);
    connect(chkAllAgio, &TKWCheckBox::OnClick, this, &TAnyDiscountDialog::AllAgioClick);
}

// Rows are appended and nothing is cleared, so a second call would add to the first. Each rate
// starts at 1, no discount.
void TAnyDiscountDialog::SetRows(const std::vector<TTypeSummaryRow> &types, const std::vector<TAgioItem> &items)
{
    for (const TTypeSummaryRow &t : types)
        RateGrid(grd_Sort)->AddRow({QString::number(t.TypeNo), t.TypeName, QStringLiteral("1")});
    for (const TAgioItem &i : items)
        RateGrid(grd_Single)->AddRow({i.GoodsID, i.GoodsName, MoneyText(i.Price), QStringLiteral("1")});
    grd_Single->resizeColumnsToContents();
}

TAgioChoice TAnyDiscountDialog::Choice() const
{
    // Both grids and the uniform rate are read whatever the mode; Uniform and ByType tell the
    // caller which of them counts. Rates are keyed by type number or goods ID, in row order.
    TAgioChoice choice;
    choice.Uniform = chkAllAgio->Checked();
    choice.UniformRate = Money::FromString(ed_Agio->text());
    choice.ByType = rb_SortAgio->Checked();
    for (int r = 0; r < grd_Sort->rowCount(); ++r)
        choice.TypeRates.emplace_back(grd_Sort->item(r, 0)->text().toInt(), RateGrid(grd_Sort)->Rate(r));
    for (int r = 0; r < grd_Single->rowCount(); ++r)
        choice.ItemRates.emplace_back(grd_Single->item(r, 0)->text(), RateGrid(grd_Single)->Rate(r));
    return choice;
}

void TAnyDiscountDialog::showEvent(QShowEvent *event)
{
    TAuthoriseDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not throw the user back to the first mode. A show by the program starts by type, with the
    // uniform rate cleared.
    if (!event->spontaneous()) {
        SortAgioClick();
        RateGrid(grd_Sort)->FocusRate();
    }
}

void TAnyDiscountDialog::SortAgioClick()
{
    rb_SortAgio->SetChecked(true);
    nb_Agio->setCurrentIndex(0);
    ed_Agio->hide();
    grd_Sort->setEnabled(true);
    grd_Single->setEnabled(false);
    chkAllAgio->SetCheckedWithoutClick(false);
    // Undoes the lock that AllAgioClick puts on the line rates, since the uniform rate has just
    // been cleared.
    RateGrid(grd_Single)->EditCells(true);
}

void TAnyDiscountDialog::SingleAgioClick()
{
    rb_SingleAgio->SetChecked(true);
    nb_Agio->setCurrentIndex(1);
    // The uniform rate box belongs to this page and shows only while its check box is ticked.
    ed_Agio->setVisible(chkAllAgio->Checked());
    grd_Single->setEnabled(true);
    grd_Sort->setEnabled(false);
    RateGrid(grd_Single)->FocusRate();
}

void TAnyDiscountDialog::AllAgioClick()
{
    const bool all = chkAllAgio->Checked();
    // The uniform rate works on the line page, so ticking it from the type page switches over
    // first.
    if (all)
        SingleAgioClick();
    ed_Agio->setVisible(all);
    RateGrid(grd_Single)->EditCells(!all);
    // Comes last because SingleAgioClick has given the focus to the grid, and a hidden box could
    // not take it.
    if (all)
        ed_Agio->setFocus();
}

void TAnyDiscountDialog::OKClick()
{
    // Clicking OK may leave a cell editor open; without these two calls Choice would return the
    // rate from before the edit.
    RateGrid(grd_Sort)->CommitEdit();
    RateGrid(grd_Single)->CommitEdit();
    Money rate;
    // The uniform rate matters only when ticked. Text that is no number or no valid rate keeps the
    // dialog open, before any operator is asked for.
    if (chkAllAgio->Checked() && !(Money::TryParse(ed_Agio->text().trimmed(), rate) && IsAgioRate(rate))) {
        ShowInfoDlg(kRateRefusedText);
        ed_Agio->setFocus();
        return;
    }
    // Without consent for right 21 the dialog stays open with its rates as entered.
    if (Authorise(TAuthTexts::Discount, 21))
        accept();
}
