/*
 * Keeps one complete reading of the members in memory and filters it by text for the drop-down
 * grid. Reload fills m_all and, row for row, the search lists; Search matches those lists and puts
 * the hits in m_rows, which the grid shows. Enter in either edit hands a hit count to
 * TakeSearchResult, and a choice ends in Pick, which emits Picked. Pick counts rows in m_rows, so
 * the row it is given must come from the latest search.
 */
#include "members/memberpicker.h"
#include "core/searchtext.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/lookups.h"
#include "core/prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The most members a search lists: among many thousands, a search at each keystroke stays quick
// and typing more narrows the list.
constexpr int kMemberPickerRows = 500;

} // namespace

TMemberPicker::TMemberPicker(const QList<TGridColumn> &columns, const QString &searchCaption, const QString &gridName,
                             QWidget *parent)
    : TKWPopupEdit(parent)
{
    SetTabOnEnter(false);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("PopupPanel"));
    Panel->resize(460, 300);
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(searchCaption, Panel));
    KWEdit1 = new TKWEdit(Panel);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->SetTabOnEnter(false);
    bar->addWidget(KWEdit1, 1);
    layout->addLayout(bar);
    Grid = new THouseGrid(Panel);
    Grid->setObjectName(gridName);
    Grid->SetColumns(columns);
    layout->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KWButton3 = new TKWButton(QStringLiteral("确定"), Panel);
    KWButton3->setObjectName(QStringLiteral("KWButton3"));
    KWButton4 = new TKWButton(QStringLiteral("取消"), Panel);
    KWButton4->setObjectName(QStringLiteral("KWButton4"));
    // An auto-default button in a dialog is pressed by Enter, which here belongs to the search
    // edit and the grid.
    for (TKWButton *b : {KWButton3, KWButton4}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setTabOrder(KWEdit1, Grid->View());
    SetPopupControl(Panel);

    // textEdited comes from typing only, so the setText in LookUp starts no second search.
    connect(KWEdit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (Search(text) == 1 && m_cardLookup)
            Pick(0);
    });
    KWEdit1->OnKeyPress = [this](QChar &key) {
        if (key != QLatin1Char('\r'))
            return;
        key = QChar();
        // The card lookup searched at the last change: Enter takes the hit walked to (the first
        // when none was).
        if (m_cardLookup && m_rows.RecordCount() > 1) {
            // Typing leaves the focus in the search edit, so the grid may have no current row yet.
            if (!Grid->View()->currentIndex().isValid())
                Grid->View()->setCurrentIndex(Grid->Proxy()->index(0, 0));
            PickFocused();
            return;
        }
        TakeSearchResult(KWEdit1, Search(KWEdit1->text()));
    };
    KWEdit1->OnKeyDown = [this](int &key, Qt::KeyboardModifiers) {
        if (!m_cardLookup || (key != Qt::Key_Up && key != Qt::Key_Down))
            return;
        QAbstractItemView *view = Grid->View();
        const int rows = Grid->Proxy()->rowCount();
        if (rows == 0)
            return;
        // Without a current row, row() is -1: Down gives 0, and Up gives -2, which is clamped to
        // 0. On the last of 5 rows Down gives 5, clamped to 4, so the walk stops at the ends.
        const int row = std::clamp(view->currentIndex().row() + (key == Qt::Key_Down ? 1 : -1), 0, rows - 1);
        view->setCurrentIndex(Grid->Proxy()->index(row, std::max(view->currentIndex().column(), 0)));
        key = 0;
    };
    Grid->View()->installEventFilter(this);
    connect(Grid->View(), &QAbstractItemView::doubleClicked, this, [this] { PickFocused(); });
    connect(KWButton3, &QPushButton::clicked, this, [this] { PickFocused(); });
    connect(KWButton4, &QPushButton::clicked, this, [this] {
        PopForm()->hide();
        setFocus();
    });
}

void TMemberPicker::Reload()
{
    // A failed reading leaves an empty list and still counts as loaded. Search alone does not try
    // again; the next LookUp or drop-down does.
    try {
        SearchCustomers(m_all, QString());
    } catch (const EHallError &e) {
        m_all = TQuery();
        ShowErrorDlg(e.Text());
    }
    m_plain.clear();
    m_phones.clear();
    m_codes.clear();
    const auto text = [this](const char *field) { return m_all.FieldByName(QLatin1String(field)).AsString(); };
    // Each list gets one entry per record, so entry i of each belongs to record i of m_all. Search
    // depends on this when it passes its hits to RowsSubset.
    for (m_all.First(); !m_all.Eof(); m_all.Next()) {
        m_plain << QStringList{text("cId"), text("cName")};
        m_phones << QStringList{text("cMobileTel"), text("cId_ID")};
        m_codes << text("cjm");
    }
    m_loaded = true;
}

int TMemberPicker::Search(const QString &text)
{
    if (!m_loaded)
        Reload();
    // The search boxes' rule, as SearchCustomers reads the members.
    QList<int> found;
    // The scan ends at the cap, so a result of 500 means 500 or more. The phone and inner numbers
    // join the match only in a card lookup.
    for (int row = 0; row < m_plain.size() && found.size() < kMemberPickerRows; ++row)
        if (SearchMatches(text, m_cardLookup ? m_plain[row] + m_phones[row] : m_plain[row], {m_codes[row]}))
            found << row;
    m_rows = m_all.RowsSubset(found);
    Grid->SetData(m_rows);
    return m_rows.RecordCount();
}

void TMemberPicker::PickFocused()
{
    // The view's index counts rows as displayed, while Pick needs the row in m_rows; the proxy
    // translates between them. Without a current row the index is invalid and nothing is picked.
    const QModelIndex at = Grid->Proxy()->mapToSource(Grid->View()->currentIndex());
    if (at.isValid())
        Pick(at.row());
}

void TMemberPicker::Pick(int sourceRow)
{
    m_rows.SetRecNo(sourceRow);
    const TMemberSummary member = MemberSummaryAt(m_rows);
    // The panel is closed and the name set before the signal, so a slot finds the picker already
    // in its final state.
    PopForm()->hide();
    setText(member.Name);
    setFocus();
    emit Picked(member);
}

// `typedIn` is the edit in which Enter was pressed, so a search without hits leaves its text
// selected there for retyping.
void TMemberPicker::TakeSearchResult(QLineEdit *typedIn, int found)
{
    if (found == 0) {
        typedIn->setFocus();
        typedIn->selectAll();
    } else if (found == 1) {
        Pick(0);
    } else {
        if (!PopForm()->isVisible())
            DropDown();
        Grid->View()->setFocus();
        Grid->View()->setCurrentIndex(Grid->Proxy()->index(0, 0));
    }
}

void TMemberPicker::LookUp()
{
    // Search reads the members only when they were never loaded, so the fresh reading has to be
    // asked for first.
    Reload();
    KWEdit1->setText(text());
    TakeSearchResult(this, Search(text()));
}

void TMemberPicker::ExtraButtonClick()
{
    Reload();
    KWEdit1->clear();
    Search(QString());
    DropDown();
}

bool TMemberPicker::KeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        LookUp();
        return false;
    }
    return TKWPopupEdit::KeyDown(e);
}

bool TMemberPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is taken before the grid sees it, and returning true ends its handling there.
    if (watched == Grid->View() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickFocused();
            return true;
        }
    }
    return TKWPopupEdit::eventFilter(watched, event);
}
