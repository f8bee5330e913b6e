/*
 * Lets the user pick one waiter from a list that is queried again with each change of the search
 * text. Double click and Enter both end in Take, which stores the choice in ChosenId and
 * ChosenName before it accepts the dialog, so a caller reads them after an accepted exec.
 */
#include "office/waiterpicker.h"
#include "core/searchtext.h"

#include "controls/kwedit.h"
#include "core/officesql.h"
#include "foundation/listpage.h"

#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

TWaiterPicker::TWaiterPicker(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ChooseWaiter"));
    setWindowTitle(QStringLiteral("服 务 员"));
    auto *layout = new QVBoxLayout(this);
    edtSearch = new TKWEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    layout->addWidget(edtSearch);
    lvWaiters = new QTreeWidget(this);
    lvWaiters->setObjectName(QStringLiteral("lvWaiters"));
    lvWaiters->setHeaderLabels({QStringLiteral("编号"), QStringLiteral("姓名")});
    lvWaiters->setRootIsDecorated(false);
    layout->addWidget(lvWaiters);
    connect(edtSearch, &QLineEdit::textChanged, this, &TWaiterPicker::Search);
    connect(lvWaiters, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { Take(lvWaiters->indexOfTopLevelItem(item)); });
    // Fills the list before anything is typed.
    Search();
}

// Empties the list before the read, so a failed query leaves no rows of an earlier search.
// SearchCondition returns the condition's text and fills `params` with its values; it must run
// before OpenParams, which needs both.
void TWaiterPicker::Search()
{
    lvWaiters->clear();
    ReportingFailure([this] {
        TQuery q;
        TParameterMaps params;
        const QString match =
            SearchCondition({{QStringLiteral("pID")}, {QStringLiteral("pJM")}}, edtSearch->Text(), params);
        OpenParams(q, QSqlDatabase(),
                   QStringLiteral("select pID, pName from PersonnelInfo where pState = 1 and pDuty = '002' and ")
                       + match + QStringLiteral(" order by pID"),
                   params);
        // The new item needs no delete: its constructor adds it to the tree, which owns it.
        for (q.First(); !q.Eof(); q.Next())
            new QTreeWidgetItem(lvWaiters, {q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed()});
    });
}

// A row outside the list, -1 included, finds no item and leaves the dialog open.
void TWaiterPicker::Take(int row)
{
    if (QTreeWidgetItem *item = lvWaiters->topLevelItem(row)) {
        ChosenId = item->text(0);
        ChosenName = item->text(1);
        accept();
    }
}

// Enter acts by the number of matches: none marks the search text for retyping, one is taken at
// once, and several move the focus to the first row. With 3 matches, the first Enter goes to the
// list and a second one takes the current row.
void TWaiterPicker::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    event->accept();
    if (focusWidget() == lvWaiters) {
        Take(lvWaiters->indexOfTopLevelItem(lvWaiters->currentItem()));
        return;
    }
    const int rows = lvWaiters->topLevelItemCount();
    if (rows == 0) {
        edtSearch->selectAll();
    } else if (rows == 1) {
        Take(0);
    } else {
        lvWaiters->setFocus();
        lvWaiters->setCurrentItem(lvWaiters->topLevelItem(0));
    }
}
