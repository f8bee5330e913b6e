/*
 * Runs two dialogs: one marks which dishes carry a market price, the other edits the new price,
 * unit and name of dishes. Both load rows into m_rows, fill a grid in the same order and filter by
 * hiding rows, so a grid row number is an index into m_rows for as long as the grid is neither
 * sorted nor thinned out. Edits travel from the grid to m_rows through itemChanged, and saving
 * reads m_rows alone. The settings form opens the picker and loads again after it is accepted.
 */
#include "desk/ordering/marketpriceform.h"

#include "core/searchtext.h"
#include "controls/kwedit.h"
#include "desk/deskregistry.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// ---------------------------------------------------------------- the forms

namespace {

// A new item is editable by default. Only that one flag is taken away, so a fixed cell can still
// be selected and can still carry a check box.
QTableWidgetItem *Cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidget *Grid(const QStringList &headers, QWidget *parent)
{
    auto *grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// Moves the grid's current row to the next shown row up or down.
void StepShownRow(QTableWidget *grid, int step)
{
    // From row 2 with step 1, a hidden row 3 is skipped and row 4 becomes current. With no current
    // row (-1), a step down starts at row 0 and a step up finds nothing. When no shown row is left
    // in that direction, the current row stays.
    for (int row = grid->currentRow() + step; row >= 0 && row < grid->rowCount(); row += step)
        if (!grid->isRowHidden(row)) {
            // The column is kept; without a current one the first is taken.
            grid->setCurrentCell(row, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
            return;
        }
}

// Column numbers of the grid in TMarketPriceForm. They must follow the order of its headers and of
// the texts in Load; the columns from mcNewPrice to the end are the editable ones.
enum { mcId, mcJm, mcOldName, mcOldUnit, mcOldPrice, mcNewPrice, mcNewUnit, mcNewName };

} // namespace

TMarketPricePicker::TMarketPricePicker(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_SelectTimePrice"));
    setWindowTitle(QStringLiteral("选择时价菜"));
    resize(560, 480);
    auto *caption = new QLabel(QStringLiteral("菜品编号/简码(F3)"), this);
    caption->setGeometry(8, 10, 110, 24);
    ed_Find = new TKWEdit(this);
    ed_Find->setGeometry(120, 8, 160, 26);
    cb_Only = new QCheckBox(QStringLiteral("只显示时价菜(&O)"), this);
    cb_Only->setGeometry(300, 8, 150, 26);
    grd_Goods = Grid({QStringLiteral("编号"), QStringLiteral("简码"), QStringLiteral("名称"), QStringLiteral("规格"),
                      QStringLiteral("价格"), QStringLiteral("时价菜")},
                     this);
    grd_Goods->setGeometry(8, 40, 544, 390);
    bt_Save = new QPushButton(QStringLiteral("保存(PgDn)"), this);
    bt_Save->setGeometry(340, 440, 100, 32);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_Cancel->setGeometry(450, 440, 100, 32);

    // The grid is filled before itemChanged is connected, so setting the cells does not run the
    // handler below.
    m_rows = LoadTimePriceChoices();
    grd_Goods->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TTimePriceChoice &row = m_rows[r];
        const QStringList texts{row.GoodsId, row.QuickCode, row.Name, row.Unit, PlainNumberText(row.Price)};
        for (int c = 0; c < texts.size(); ++c)
            grd_Goods->setItem(r, c, Cell(texts[c], false));
        auto *check = Cell(QString(), false);
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(row.TimePrice ? Qt::Checked : Qt::Unchecked);
        grd_Goods->setItem(r, 5, check);
    }
    // Column 5 holds the mark, and this handler is the one place that copies it to m_rows.
    // Colouring the cells raises itemChanged again; for the text columns the test on the column
    // stops it. A row unmarked while the marked-only filter is on stays in view until the filter
    // next runs.
    connect(grd_Goods, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != 5)
            return;
        m_rows[item->row()].TimePrice = item->checkState() == Qt::Checked;
        for (int c = 0; c < grd_Goods->columnCount(); ++c)
            grd_Goods->item(item->row(), c)->setForeground(m_rows[item->row()].TimePrice ? Qt::red : Qt::black);
    });
    // A click anywhere on a row switches its mark, as the check column does.
    connect(grd_Goods, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The grid switches a clicked check box by itself; switching column 5 here as well would
        // undo that click.
        if (column != 5) {
            QTableWidgetItem *check = grd_Goods->item(row, 5);
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    // Sends each mark through the handler once by hand, so that rows loaded as marked start out
    // red.
    for (int r = 0; r < m_rows.size(); ++r)
        emit grd_Goods->itemChanged(grd_Goods->item(r, 5));
    connect(ed_Find, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(cb_Only, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    connect(bt_Save, &QPushButton::clicked, this, [this] { Save(); });
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    ed_Find->setFocus();
}

// Both conditions must hold: the text has to match the id or the quick code, and with the box
// ticked the row must be marked as well. Rows are hidden rather than removed, which keeps the grid
// in step with m_rows.
void TMarketPricePicker::ApplyFilter()
{
    const QString text = ed_Find->text();
    for (int r = 0; r < m_rows.size(); ++r) {
        const TTimePriceChoice &row = m_rows[r];
        const bool shown =
            SearchMatches(text, {row.GoodsId}, {row.QuickCode}) && (!cb_Only->isChecked() || row.TimePrice);
        grd_Goods->setRowHidden(r, !shown);
    }
}

void TMarketPricePicker::Save()
{
    // The ids are gathered from m_rows and not from the shown rows, so a marked dish that the
    // filter hides is still in the list to be saved.
    QStringList ids;
    for (const TTimePriceChoice &row : m_rows)
        if (row.TimePrice)
            ids << row.GoodsId;
    try {
        SaveTimePriceChoices(ids);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    accept();
}

void TMarketPricePicker::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        event->accept();
        ed_Find->setFocus();
        return;
    case Qt::Key_PageDown:
        event->accept();
        Save();
        return;
    case Qt::Key_PageUp:
        event->accept();
        reject();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows walk the grid only while the cursor is in the search box, so one can type and
        // step without leaving it. Anywhere else the key goes on to the base form.
        if (focusWidget() == ed_Find) {
            event->accept();
            StepShownRow(grd_Goods, event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

TMarketPriceForm::TMarketPriceForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_TimePrice"));
    setWindowTitle(QStringLiteral("时价菜设置"));
    resize(820, 560);
    rb_Time = new QRadioButton(QStringLiteral("时价菜"), this);
    rb_Time->setGeometry(8, 8, 80, 26);
    // Set before the toggled handler is connected, because that handler filters a grid that does
    // not exist yet at this point.
    rb_Time->setChecked(true);
    rb_jm = new QRadioButton(QStringLiteral("菜品过滤"), this);
    rb_jm->setGeometry(90, 8, 90, 26);
    auto *caption = new QLabel(QStringLiteral("菜品编号/简码(F3) "), this);
    caption->setGeometry(186, 8, 120, 26);
    ed_Find = new TKWEdit(this);
    ed_Find->setGeometry(306, 8, 150, 26);
    ed_Find->setEnabled(false);
    cb_TimePrice = new QCheckBox(QStringLiteral("只显示已修改的菜品"), this);
    cb_TimePrice->setGeometry(470, 8, 160, 26);
    auto *hint = new QLabel(QStringLiteral("菜品单价=0或内容被修改,会用红色突出显示"), this);
    hint->setGeometry(8, 40, 400, 20);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    auto *bands = new QLabel(QStringLiteral("菜品 | 原 | 新(可以编辑修改)"), this);
    bands->setGeometry(420, 40, 390, 20);
    grd_Goods = Grid({QStringLiteral("编号"), QStringLiteral("简码"), QStringLiteral("名称"), QStringLiteral("规格"),
                      QStringLiteral("单价"), QStringLiteral("单价"), QStringLiteral("规格"), QStringLiteral("名称")},
                     this);
    grd_Goods->setGeometry(8, 64, 804, 440);
    // Editing may begin by a click, a key or a move of the current cell, but only in cells that
    // Load left editable.
    grd_Goods->setEditTriggers(QAbstractItemView::AllEditTriggers);
    bt_Load = new QPushButton(QStringLiteral("读取菜品"), this);
    bt_Load->setGeometry(380, 516, 100, 34);
    bt_Choose = new QPushButton(QStringLiteral("选择时价菜"), this);
    bt_Choose->setGeometry(490, 516, 100, 34);
    bt_Save = new QPushButton(QStringLiteral("保存改动"), this);
    bt_Save->setGeometry(600, 516, 100, 34);
    bt_Close = new QPushButton(QStringLiteral("返回"), this);
    bt_Close->setGeometry(710, 516, 100, 34);

    // The two radio buttons exclude each other, so watching this one covers both directions. The
    // search box is enabled only for the other choice, where ApplyFilter reads its text.
    connect(rb_Time, &QRadioButton::toggled, this, [this](bool on) {
        ed_Find->setEnabled(!on);
        if (!on) {
            ed_Find->clear();
            ed_Find->setFocus();
        }
        ApplyFilter();
    });
    connect(ed_Find, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    connect(cb_TimePrice, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    connect(bt_Load, &QPushButton::clicked, this, [this] {
        Load();
        if (rb_jm->isChecked())
            ed_Find->clear();
        ApplyFilter();
    });
    connect(bt_Choose, &QPushButton::clicked, this, [this] {
        TMarketPricePicker dialog(this);
        // The choice of market-price dishes may have changed, and TimeTag in the rows decides what
        // is shown, so the list is read again.
        if (dialog.exec() == QDialog::Accepted) {
            Load();
            ApplyFilter();
        }
    });
    connect(bt_Save, &QPushButton::clicked, this, [this] { Save(); });
    connect(bt_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Takes an edit into m_rows and repaints the row. The column decides which field receives the
    // text; the other columns are ignored.
    connect(grd_Goods, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        TMarketPriceRow &row = m_rows[item->row()];
        if (item->column() == mcNewPrice) {
            // Parsed into a local first, so text that is not a number leaves NewPrice as it was.
            Money price;
            if (Money::TryParse(item->text().trimmed(), price))
                row.NewPrice = price;
        } else if (item->column() == mcNewUnit) {
            row.NewUnit = item->text();
        } else if (item->column() == mcNewName) {
            row.NewName = item->text();
        }
        PaintRow(item->row());
    });
    Load();
    ApplyFilter();
}

// Replaces m_rows as a whole, so edits not yet saved are dropped. It does not filter: new rows may
// need hiding, and the callers therefore run ApplyFilter afterwards.
void TMarketPriceForm::Load()
{
    // Setting a cell raises itemChanged, which must not be taken for an edit while rows are still
    // being filled.
    m_filling = true;
    m_rows = LoadMarketPriceList();
    grd_Goods->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TMarketPriceRow &row = m_rows[r];
        const QStringList texts{row.GoodsId,
                                row.QuickCode,
                                row.OldName,
                                row.OldUnit,
                                PlainNumberText(row.OldPrice),
                                PlainNumberText(row.NewPrice),
                                row.NewUnit,
                                row.NewName};
        // Columns 0 to 4 are fixed; 5 to 7, the new price, unit and name, can be edited.
        for (int c = 0; c < texts.size(); ++c)
            grd_Goods->setItem(r, c, Cell(texts[c], c >= mcNewPrice));
        PaintRow(r);
    }
    m_filling = false;
}

// One verdict from Marked() colours all three new cells, so a changed price also turns the unit
// and the name of its row red.
void TMarketPriceForm::PaintRow(int row)
{
    const bool marked = m_rows[row].Marked();
    for (int c = mcNewPrice; c <= mcNewName; ++c)
        if (QTableWidgetItem *item = grd_Goods->item(row, c))
            item->setForeground(marked ? Qt::red : Qt::black);
}

// The radio buttons choose the base rule, TimeTag or a text match, and the check box narrows
// either one to modified rows. Modified() is asked only when this runs, so an edit alone neither
// shows nor hides a row.
void TMarketPriceForm::ApplyFilter()
{
    const QString text = ed_Find->text();
    int first = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        const TMarketPriceRow &row = m_rows[r];
        bool shown = rb_Time->isChecked() ? row.TimeTag : SearchMatches(text, {row.GoodsId}, {row.QuickCode});
        shown = shown && (!cb_TimePrice->isChecked() || row.Modified());
        grd_Goods->setRowHidden(r, !shown);
        if (shown && first < 0)
            first = r;
    }
    // With rows 0 and 1 hidden and row 2 shown, the cursor goes to the new price of row 2. If
    // nothing is shown, the current cell is left alone.
    if (first >= 0)
        grd_Goods->setCurrentCell(first, mcNewPrice);
}

void TMarketPriceForm::Save()
{
    // This must come before the rows are handed over, since an edit reaches m_rows only through
    // itemChanged.
    grd_Goods->setCurrentItem(nullptr); // ends an edit in progress
    int written = 0;
    try {
        written = SaveMarketPrices(m_rows);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        // The grid and m_rows keep the edits after a failure, so the person can try again.
        return;
    }
    if (written == 0)
        return;
    // Reading again after a save fills the old and the new columns afresh, so the marks are worked
    // out from the stored values.
    Load();
    ApplyFilter();
    ShowInfoDlg(MarketPricesSavedText());
}

void TMarketPriceForm::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Control:
        // While the market-price choice is on, the search box is disabled and cannot take the
        // focus; the key then goes to the base form.
        if (ed_Find->isEnabled()) {
            event->accept();
            ed_Find->setFocus();
            return;
        }
        break;
    case Qt::Key_PageDown:
        event->accept();
        Save();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (focusWidget() == ed_Find) {
            event->accept();
            StepShownRow(grd_Goods, event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}

void RegisterMarketPriceForms()
{
    // The form is built inside the handler at each launch, so it opens with a freshly loaded list.
    RegisterFunction(43, [] {
        TMarketPriceForm form(MainWindowWidget());
        form.exec();
    });
}
