#include "members/memberpicker.h"

#include "controls/kwbuttons.h"
#include "controls/kwedit.h"
#include "foundation/lookups.h"
#include "foundation/prompts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

TMemberPicker::TMemberPicker(const QList<TGridColumn> &columns, const QString &searchCaption,
                             const QString &gridName, QWidget *parent)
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
    for (TKWButton *b : {KWButton3, KWButton4}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setTabOrder(KWEdit1, Grid->View());
    SetPopupControl(Panel);

    connect(KWEdit1, &QLineEdit::textEdited, this, [this](const QString &text) { Search(text); });
    KWEdit1->OnKeyPress = [this](QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            TakeSearchResult(KWEdit1, Search(KWEdit1->text()));
        }
    };
    Grid->View()->installEventFilter(this);
    connect(Grid->View(), &QAbstractItemView::doubleClicked, this, [this] { PickFocused(); });
    connect(KWButton3, &QPushButton::clicked, this, [this] { PickFocused(); });
    connect(KWButton4, &QPushButton::clicked, this, [this] {
        PopForm()->hide();
        setFocus();
    });
}

int TMemberPicker::Search(const QString &text)
{
    try {
        SearchCustomers(m_rows, text.trimmed());
    } catch (const EDatabaseError &e) {
        m_rows = TQuery();
        ShowErrorDlg(e.Text());
    }
    Grid->SetData(m_rows);
    return m_rows.RecordCount();
}

void TMemberPicker::PickFocused()
{
    const QModelIndex at = Grid->Proxy()->mapToSource(Grid->View()->currentIndex());
    if (at.isValid())
        Pick(at.row());
}

void TMemberPicker::Pick(int sourceRow)
{
    m_rows.SetRecNo(sourceRow);
    const TMemberSummary member = MemberSummaryAt(m_rows);
    PopForm()->hide();
    setText(member.Name);
    setFocus();
    emit Picked(member);
}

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

void TMemberPicker::ExtraButtonClick()
{
    KWEdit1->clear();
    Search(QString());
    DropDown();
}

bool TMemberPicker::KeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        KWEdit1->setText(text());
        TakeSearchResult(this, Search(text()));
        return false;
    }
    return TKWPopupEdit::KeyDown(e);
}

bool TMemberPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid->View() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PickFocused();
            return true;
        }
    }
    return TKWPopupEdit::eventFilter(watched, event);
}
