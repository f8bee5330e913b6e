/*
 * Edits a dish's note as a list of entries and lets the user tick pending dishes of the bill that
 * are to be noted alike. Setup has to run before the dialog is shown: it fills the entries and the
 * dish list and starts the first search. Entries then gather in lbx_Memo from two sources, the
 * predefined notes found by tab and search text, and text typed by hand. m_notes holds the rows
 * behind the grid and is replaced by every successful search. The dialog only reads from the
 * database; the caller collects the outcome with Entries() and TickedNames().
 */
#include "desk/ordering/dishnotesform.h"

#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "service/billguard.h"
#include "service/orderlines.h"
#include "core/datamodule.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TDishNotesForm

namespace {

QPushButton *Button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Keeps Enter from pressing a button of the dialog; here Enter adds notes or ticks dishes,
    // depending on the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TDishNotesForm::TDishNotesForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_PosFoodMemo"));
    setWindowTitle(QStringLiteral("菜品备注"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    tab_Memo = new QTabBar(this);
    // The position of a tab is the mType of its notes, since SearchNotes binds the tab index: the
    // first tab shows type 0, the fourth type 3. Moving or inserting a tab would show the wrong
    // notes under a caption.
    for (const char *tab : {"  口味  ", "  做法  ", "  改菜  ", "  要求  "})
        tab_Memo->addTab(QString::fromUtf8(tab));
    left->addWidget(tab_Memo);
    auto *find = new QHBoxLayout;
    ed_Find = new TKWEdit(this);
    ed_Find->setObjectName(QStringLiteral("ed_Find"));
    ed_Find->SetTabOnEnter(false);
    find->addWidget(new QLabel(QStringLiteral("按编号或拼音简码查找(F3)"), this));
    find->addWidget(ed_Find, 1);
    left->addLayout(find);
    grd_Memo = new THouseGrid(this);
    grd_Memo->setObjectName(QStringLiteral("grd_Memo"));
    left->addWidget(grd_Memo, 1);
    auto *typed = new QHBoxLayout;
    ed_Memo = new TKWEdit(this);
    ed_Memo->setObjectName(QStringLiteral("ed_Memo"));
    ed_Memo->SetTabOnEnter(false);
    bt_AddMemo = Button(QStringLiteral("添加"), this);
    typed->addWidget(new QLabel(QStringLiteral("手工备注(F2)"), this));
    typed->addWidget(ed_Memo, 1);
    typed->addWidget(bt_AddMemo);
    left->addLayout(typed);
    layout->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("备注内容"), this));
    lbx_Memo = new QListWidget(this);
    lbx_Memo->setObjectName(QStringLiteral("lbx_Memo"));
    right->addWidget(lbx_Memo, 1);
    right->addWidget(new QLabel(QStringLiteral("选择要批量备注的菜品"), this));
    lbx_Dishes = new QListWidget(this);
    lbx_Dishes->setObjectName(QStringLiteral("lbx_Dishes"));
    right->addWidget(lbx_Dishes, 1);
    auto *buttons = new QHBoxLayout;
    bt_OK = Button(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = Button(QStringLiteral("取消(PgUp)"), this);
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    right->addLayout(buttons);
    layout->addLayout(right, 2);

    auto *memoMenu = new QMenu(this);
    memoMenu->addAction(QStringLiteral("清空"), lbx_Memo, &QListWidget::clear);
    lbx_Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbx_Memo, &QWidget::customContextMenuRequested, this,
            [this, memoMenu](const QPoint &at) { memoMenu->popup(lbx_Memo->viewport()->mapToGlobal(at)); });
    // Deleting a QListWidgetItem also takes it out of its list, so a double click removes the
    // entry with no further step.
    connect(lbx_Memo, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { delete item; });
    // Without invert every dish ends up ticked. With it, ticked dishes are unticked and the others
    // ticked.
    const auto tickAll = [this](bool invert) {
        for (int i = 0; i < lbx_Dishes->count(); ++i) {
            QListWidgetItem *item = lbx_Dishes->item(i);
            item->setCheckState(invert && item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    };
    auto *dishMenu = new QMenu(this);
    dishMenu->addAction(QStringLiteral("全  选"), this, [tickAll] { tickAll(false); });
    dishMenu->addAction(QStringLiteral("反  选"), this, [tickAll] { tickAll(true); });
    lbx_Dishes->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lbx_Dishes, &QWidget::customContextMenuRequested, this,
            [this, dishMenu](const QPoint &at) { dishMenu->popup(lbx_Dishes->viewport()->mapToGlobal(at)); });
    connect(lbx_Dishes, &QListWidget::itemClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    // Connected only after the tabs exist: adding the first tab makes it current and emits the
    // signal, which would otherwise run a query during construction.
    connect(tab_Memo, &QTabBar::currentChanged, this, &TDishNotesForm::SearchNotes);
    connect(ed_Find, &QLineEdit::textChanged, this, &TDishNotesForm::SearchNotes);
    connect(ed_Find, &QLineEdit::returnPressed, this, &TDishNotesForm::AppendCurrentNote);
    connect(grd_Memo->View(), &QAbstractItemView::doubleClicked, this, &TDishNotesForm::AppendCurrentNote);
    connect(ed_Memo, &QLineEdit::returnPressed, this, &TDishNotesForm::AddTypedNote);
    connect(bt_AddMemo, &QPushButton::clicked, this, &TDishNotesForm::AddTypedNote);
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 460);
    PrepareGrids(this);
}

// Clears both lists before filling them, so the dialog can be set up again for another dish. If
// the dishes cannot be read, the error is shown and the note itself can still be edited.
void TDishNotesForm::Setup(const QString &billId, const QString &dishName, const QStringList &entries)
{
    setWindowTitle(QStringLiteral("菜品备注 - ") + dishName);
    lbx_Memo->clear();
    lbx_Memo->addItems(entries);
    lbx_Dishes->clear();
    try {
        // A dish that stands on several unsent lines under the same id and name is listed once.
        // Only the name is kept in the list, which is why TickedNames returns names and not ids.
        const TQuery dishes = OpenSqlOn(QSqlDatabase(),
                                        QStringLiteral("select distinct dGoodsID, dGoodsName from BillDetail "
                                                       "where dBillID = :bill and ")
                                            + UnsentLineCondition() + QStringLiteral(" order by dGoodsID, dGoodsName"),
                                        {{QStringLiteral("bill"), billId}});
        for (int row = 0; row < dishes.RecordCount(); ++row) {
            auto *item = new QListWidgetItem(dishes.Value(row, 1).toString(), lbx_Dishes);
            // Needed even though nothing is ticked yet: an item without a check state is drawn
            // without a check box.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Called directly because nothing above changes the tab or the search text, so no signal would
    // start the search.
    SearchNotes();
    ed_Find->setFocus();
}

// Returns the entries from top to bottom; typed notes come newest first, as AddTypedNote inserts
// at the top.
QStringList TDishNotesForm::Entries() const
{
    QStringList entries;
    for (int i = 0; i < lbx_Memo->count(); ++i)
        entries << lbx_Memo->item(i)->text();
    return entries;
}

QStringList TDishNotesForm::TickedNames() const
{
    QStringList names;
    int length = 0;
    for (int i = 0; i < lbx_Dishes->count(); ++i) {
        const QListWidgetItem *item = lbx_Dishes->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Counts one separator for each name after the first. Names of 120 and 79 characters make
        // 120 + 1 + 79 = 200 and both fit; with 80 in place of 79 the total is 201 and the second
        // is left out.
        length += item->text().size() + (names.isEmpty() ? 0 : 1);
        if (length > 200)
            break;
        names << item->text();
    }
    return names;
}

// Runs on each tab change and each change of the search text, always with both filters together.
// After a failed query the grid and m_notes keep their previous, matching rows.
void TDishNotesForm::SearchNotes()
{
    TParameterMaps params{{QStringLiteral("type"), tab_Memo->currentIndex()}};
    const QString match = SearchCondition({{QStringLiteral("mID")}, {QStringLiteral("mPY")}}, ed_Find->text(), params);
    try {
        m_notes = OpenSqlOn(QSqlDatabase(),
                            QStringLiteral("select mID, mMemo from FoodMemo where mType = :type and ") + match
                                + QStringLiteral(" order by mID"),
                            params);
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
        return;
    }
    // The columns are set on every search because the second heading is the caption of the current
    // tab, trimmed of its padding blanks.
    grd_Memo->SetColumns(
        {TGridColumn{QStringLiteral("mID"), QStringLiteral("编号"), 60},
         TGridColumn{QStringLiteral("mMemo"), tab_Memo->tabText(tab_Memo->currentIndex()).trimmed(), 200}});
    grd_Memo->SetData(m_notes);
    // The first hit becomes current, so Enter in the search field can append it at once.
    if (!m_notes.IsEmpty())
        grd_Memo->View()->setCurrentIndex(grd_Memo->Proxy()->index(0, 0));
}

void TDishNotesForm::AppendCurrentNote()
{
    const QModelIndex index = grd_Memo->View()->currentIndex();
    if (!index.isValid())
        return;
    // The view's row goes through the proxy back to a row of m_notes, as sorting can make the two
    // differ. The text is copied before the search field is cleared, because clearing it starts a
    // new search that replaces m_notes.
    const QString memo = m_notes.Value(grd_Memo->Proxy()->mapToSource(index).row(), 1).toString();
    if (!memo.trimmed().isEmpty())
        lbx_Memo->addItem(memo);
    ed_Find->clear();
}

// Puts typed text in square brackets at the top of the list, which tells it apart from predefined
// notes. Typing a and then b gives [b] above [a]; blank text adds nothing, but the field is
// cleared either way.
void TDishNotesForm::AddTypedNote()
{
    const QString text = ed_Memo->text().trimmed();
    if (!text.isEmpty())
        lbx_Memo->insertItem(0, QStringLiteral("[") + text + QStringLiteral("]"));
    ed_Memo->clear();
}

// Moves by view rows and stops at both ends without wrapping. With no current row the start is -1,
// so a step of 1 lands on the first row.
void TDishNotesForm::MoveInNotes(int step)
{
    QTableView *view = grd_Memo->View();
    const int row = view->currentIndex().row() + step;
    if (row >= 0 && row < view->model()->rowCount())
        view->setCurrentIndex(view->model()->index(row, 0));
}

void TDishNotesForm::FormKeyDown(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    const auto take = [event](auto &&action) {
        event->accept();
        action();
    };
    switch (event->key()) {
    case Qt::Key_F3:
    case Qt::Key_Control: return take([this] { ed_Find->setFocus(); });
    case Qt::Key_F2: return take([this] { ed_Memo->setFocus(); });
    case Qt::Key_Left:
        // From the search field Left goes one tab back and stops at the first. From any other
        // widget it only returns the focus to the search field, without changing the tab.
        return take([this, focus] {
            if (focus == ed_Find && tab_Memo->currentIndex() > 0)
                tab_Memo->setCurrentIndex(tab_Memo->currentIndex() - 1);
            ed_Find->setFocus();
        });
    case Qt::Key_Right:
        // Right steps through the tabs whatever has the focus, then moves on to the dishes: from
        // the first tab three presses reach the fourth, and another one focuses the dish list.
        return take([this] {
            if (tab_Memo->currentIndex() + 1 < tab_Memo->count())
                tab_Memo->setCurrentIndex(tab_Memo->currentIndex() + 1);
            else
                lbx_Dishes->setFocus();
        });
    case Qt::Key_PageDown: return take([this] { accept(); });
    case Qt::Key_PageUp: return take([this] { reject(); });
    case Qt::Key_Plus:
        // Only the keypad key adds the typed note, so a plus from the main keyboard can still be
        // typed into the text.
        if (event->modifiers() & Qt::KeypadModifier)
            return take([this] { AddTypedNote(); });
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (focus == ed_Find)
            return take([this, event] { MoveInNotes(event->key() == Qt::Key_Up ? -1 : 1); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter switches the tick of the current dish. In the two edit fields Enter works through
        // their returnPressed signals instead.
        if (focus == lbx_Dishes && lbx_Dishes->currentItem())
            return take([this] {
                QListWidgetItem *item = lbx_Dishes->currentItem();
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            });
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}
