/*
 * Gives list pages and edit dialogs their common behaviour, while the concrete page supplies
 * OpenRows and the click handlers and the concrete dialog supplies Save. Showing a page calls
 * Reload, which prepares the grid once, fills a query through OpenRows and hands it to the grid.
 * HasRow, Current and Locate then work on the grid's current row, the latter two translating
 * between the sorted proxy and the model. Loading, saving and deleting run inside
 * ReportingFailure, which turns an EHallError into an error box and a false result.
 */
#include "foundation/listpage.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwpngbutton.h"
#include "core/prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QShowEvent>
#include <QVBoxLayout>

TGridColumn GridColumn(const QString &field, const QString &caption, int width, bool visible, bool money)
{
    TGridColumn c;
    c.FieldName = field;
    c.Caption = caption;
    c.Width = width;
    c.Visible = visible;
    c.IsMoney = money;
    return c;
}

QPushButton *LayoutButton(const QString &caption, const QString &name, QWidget *parent, QLayout *layout)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

std::tuple<QPushButton *, QPushButton *, QPushButton *> EditButtons(const QString &prefix, QWidget *parent,
                                                                    QLayout *layout)
{
    // A braced list is evaluated from left to right, which fixes the order in which the buttons
    // enter the layout; plain function arguments would not guarantee it.
    return {LayoutButton(QStringLiteral("添加"), prefix + QStringLiteral("Add"), parent, layout),
            LayoutButton(QStringLiteral("修改"), prefix + QStringLiteral("Edit"), parent, layout),
            LayoutButton(QStringLiteral("删除"), prefix + QStringLiteral("Delete"), parent, layout)};
}

TKWPNGButton *OfficeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new TKWPNGButton(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->SetButtonLayout(pbsLeft);
    button->setFixedSize(80, 28);
    return button;
}

// Replaces the edit's OnKeyPress handler. The key is blanked before `run` is called, so the edit
// gets a null character back instead of the Enter. `run` is copied into the handler, so whatever
// it captures must live as long as the edit.
void RunOnEnter(TKWCustomEdit *edit, std::function<void()> run)
{
    edit->SetTabOnEnter(false);
    edit->OnKeyPress = [run](QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            run();
        }
    };
}

// Only EHallError is caught; other exceptions pass on to the caller. False means `work` stopped at
// the throw, and nothing it did before that is undone here.
bool ReportingFailure(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    return false;
}

// The constant false lets a check end with "return Refuse(...)" in a function where false means
// not saved.
bool Refuse(QWidget *field, const QString &text)
{
    ShowWarningDlg(text);
    field->setFocus();
    return false;
}

bool RefuseWithError(QWidget *field, const QString &text)
{
    ShowErrorDlg(text);
    field->setFocus();
    return false;
}

bool RefuseWithSystemInfo(QWidget *field, const QString &text)
{
    ShowMessageBox(text, QStringLiteral("系统信息"));
    field->setFocus();
    return false;
}

TListPage::TListPage(const QString &caption, const QString &gridName, QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(caption);
    resize(720, 480);
    Body = new QVBoxLayout(this);
    Toolbar = new QHBoxLayout;
    Body->addLayout(Toolbar);
    KWPNGButton1 = OfficeButton(QStringLiteral("添加"), QStringLiteral("KWPNGButton1"), this);
    KWPNGButton2 = OfficeButton(QStringLiteral("修改"), QStringLiteral("KWPNGButton2"), this);
    KWPNGButton3 = OfficeButton(QStringLiteral("删除"), QStringLiteral("KWPNGButton3"), this);
    for (TKWPNGButton *b : {KWPNGButton1, KWPNGButton2, KWPNGButton3})
        Toolbar->addWidget(b);
    // The stretch stays the last item of the toolbar; AddCommand counts on that when it inserts.
    Toolbar->addStretch();
    cxGrid1 = new THouseGrid(this);
    cxGrid1->setObjectName(gridName);
    Body->addWidget(cxGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The order add, edit, delete is what SetMenuCaptions relies on when it indexes this list.
    m_standard << PopupMenu1->addAction(QStringLiteral("添加"), this, [this] { AddClick(); })
               << PopupMenu1->addAction(QStringLiteral("修改"), this, [this] { EditClick(); })
               << PopupMenu1->addAction(QStringLiteral("删除"), this, [this] { DeleteClick(); });
    QTableView *view = cxGrid1->View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, so the viewport, not the
    // view, has to map it to the screen.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { EditClick(); });
    connect(KWPNGButton1, &TKWPNGButton::OnClick, this, [this] { AddClick(); });
    connect(KWPNGButton2, &TKWPNGButton::OnClick, this, [this] { EditClick(); });
    connect(KWPNGButton3, &TKWPNGButton::OnClick, this, [this] { DeleteClick(); });
}

TListPage::~TListPage()
{
    // The grid is a child widget and is deleted only later, by the QWidget base destructor, so its
    // layout can still be read here.
    SaveGridLayouts(this);
}

TKWPNGButton *TListPage::AddCommand(const QString &caption, const QString &name, const QString &menuCaption,
                                    std::function<void()> run)
{
    TKWPNGButton *button = OfficeButton(caption, name, this);
    // Inserts before the trailing stretch: with three buttons and the stretch, count() is 4 and
    // the new button goes to index 3, right after the third.
    Toolbar->insertWidget(Toolbar->count() - 1, button);
    connect(button, &TKWPNGButton::OnClick, this, run);
    if (!menuCaption.isEmpty())
        PopupMenu1->addAction(menuCaption, this, run);
    return button;
}

void TListPage::SetMenuCaptions(const QString &add, const QString &edit, const QString &remove)
{
    m_standard[0]->setText(add);
    m_standard[1]->setText(edit);
    m_standard[2]->setText(remove);
}

void TListPage::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; skipping them keeps the rows and the current row as they were.
    if (!event->spontaneous())
        Reload();
}

// The grid is prepared on the first call only, marked by a property on it, and this happens even
// when RowsAllowed is false. If OpenRows throws, SetData is skipped and the grid keeps its earlier
// rows. Either way the top row in the displayed order becomes current when there is one.
void TListPage::Reload()
{
    if (cxGrid1->property("prepared").isNull()) {
        PrepareGrids(this);
        cxGrid1->setProperty("prepared", true);
    }
    if (!RowsAllowed)
        return;
    ReportingFailure([this] {
        TQuery query;
        OpenRows(query);
        cxGrid1->SetData(query);
    });
    if (cxGrid1->Proxy()->rowCount() > 0)
        cxGrid1->View()->setCurrentIndex(cxGrid1->Proxy()->index(0, 0));
}

bool TListPage::HasRow() const
{
    return cxGrid1->View()->currentIndex().isValid();
}

// The view's index counts rows as sorted, so it is mapped to the model before reading: the top row
// on screen may be, say, row 7 of the model. The raw value is returned, not a column's
// DisplayText. An empty string can mean no current row, an unknown field or an empty value.
QString TListPage::Current(const QString &field) const
{
    const QModelIndex at = cxGrid1->Proxy()->mapToSource(cxGrid1->View()->currentIndex());
    if (!at.isValid())
        return QString();
    const QList<TGridColumn> &columns = cxGrid1->Model()->Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return cxGrid1->Model()->RawValue(at.row(), c).toString().trimmed();
    return QString();
}

// Rows are searched in the model's order, not the sorted one, so among duplicates the match may
// not be the uppermost on screen. Field names ignore case, values do not. When nothing matches,
// the current row stays as it was.
bool TListPage::Locate(const QString &field, const QString &value)
{
    TDataSetModel *model = cxGrid1->Model();
    const QList<TGridColumn> &columns = model->Columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->RawValue(r, c).toString().trimmed() == value.trimmed()) {
                cxGrid1->View()->setCurrentIndex(cxGrid1->Proxy()->mapFromSource(model->index(r, 0)));
                return true;
            }
    }
    return false;
}

TEditDialog::TEditDialog(const QString &caption, QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(caption);
    Body = new QVBoxLayout(this);
    Fields = new QFormLayout;
    Body->addLayout(Fields);
    auto *buttons = new QHBoxLayout;
    btnOK = new TKWButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new TKWButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // QDialog clicks an auto-default button on Enter; with that off for both, Enter is left to the
    // field order in FormKeyDown.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    Body->addStretch();
    Body->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TEditDialog::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// `saved` stays false when Save throws, so the dialog closes only after Save itself returned true.
void TEditDialog::OKClick()
{
    bool saved = false;
    ReportingFailure([&] { saved = Save(); });
    if (saved)
        accept();
}

// With fields A, B and C in the enter order, Enter in A focuses B and Enter in C runs OKClick. The
// ancestor test covers composite fields, where a child such as an inner edit holds the focus. With
// the focus outside the list, the key goes to the base form.
void TEditDialog::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = focusWidget();
        for (int i = 0; focus && i < m_enterOrder.size(); ++i) {
            if (m_enterOrder[i] != focus && !m_enterOrder[i]->isAncestorOf(focus))
                continue;
            event->accept();
            if (i + 1 < m_enterOrder.size())
                m_enterOrder[i + 1]->setFocus();
            else
                OKClick();
            return;
        }
    }
    TBaseForm::FormKeyDown(event);
}

TKWEdit *TEditDialog::AddEdit(const QString &caption, const QString &name)
{
    auto *edit = new TKWEdit(this);
    edit->setObjectName(name);
    edit->SetTabOnEnter(true);
    AddField(caption, edit);
    return edit;
}

void TEditDialog::AddField(const QString &caption, QWidget *field)
{
    // Enter moves on from a list as from an edit.
    if (auto *combo = qobject_cast<TKWComboBox *>(field))
        combo->SetTabOnEnter(true);
    Fields->addRow(caption, field);
}

void TEditDialog::AddNote(const QString &text)
{
    auto *note = new QLabel(text, this);
    note->setStyleSheet(QStringLiteral("color: #0000c0"));
    // Index 0 is the Fields layout, so the note lands directly under it and above the stretch; a
    // second note would appear above the first.
    Body->insertWidget(1, note);
}

// Without a current row the question is not asked. Any answer other than prCancel counts as
// consent.
bool ConfirmRow(TListPage *page, const QString &question)
{
    return page->HasRow() && ShowConfirmDlg(question) != prCancel;
}

// Reload makes the top row current first, so that row stays current when Locate finds no match,
// for instance after the value was changed.
void ReloadAt(TListPage *page, const QString &field, const QString &value)
{
    page->Reload();
    page->Locate(field, value);
}

// When `remove` throws or returns false the list is not read again, so the current row is kept.
void DeleteAndReload(TListPage *page, const std::function<bool()> &remove)
{
    bool deleted = false;
    ReportingFailure([&] { deleted = remove(); });
    if (deleted)
        page->Reload();
}

TKWButton *QueryButton(QWidget *parent)
{
    return FormButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), parent);
}

// The label and the edit are created under the button's parent, so `query` must already have its
// parent when this is called.
TKWEdit *FilterEdit(QHBoxLayout *bar, const QString &caption, const QString &name, TKWButton *query)
{
    auto *parent = query->parentWidget();
    bar->addWidget(new QLabel(caption, parent));
    auto *edit = new TKWEdit(parent);
    edit->setObjectName(name);
    RunOnEnter(edit, [query] { query->click(); });
    bar->addWidget(edit);
    return edit;
}

void AddColumnsChoice(TListPage *page, QMenu *menu)
{
    // value(0) gives null for an empty menu, and insertAction with null appends, so the entry is
    // added in that case too.
    QAction *first = menu->actions().value(0);
    auto *columns = new QAction(QStringLiteral("设置显示列"), menu);
    QObject::connect(columns, &QAction::triggered, page, [page] { ChooseGridColumns(page->cxGrid1); });
    menu->insertAction(first, columns);
}

TKWComboBox *NamedCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new TKWComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}
