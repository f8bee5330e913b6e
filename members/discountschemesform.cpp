/*
 * Maintains discount schemes: a scheme has a code, a name and one rate row per goods type, and a
 * row can name goods left out of its rate. The list page shows the schemes with the current one's
 * rates, and opens the dialog to add or modify. The dialog works on m_rows in memory; ticks add or
 * remove rows, and the table is redrawn from m_rows so that both have the same order. The goods
 * picker supplies the left-out goods of one row. The scheme itself is stored only by SaveClick,
 * which goes by EditMode, so the caller sets that before showing the dialog, and for a change also
 * calls LoadScheme.
 */
#include "members/discountschemesform.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "core/docnumber.h"
#include "foundation/formregistry.h"
#include "core/prompts.h"
#include "core/officesql.h"
#include "foundation/outcomebox.h"
#include "foundation/telling.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// An item's text is the id, a space and the name. The two parts are also kept under roles of their
// own, so nobody has to cut the text apart again, which a name with spaces would make unreliable.
constexpr int kIdRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// Passing the list to the constructor inserts the item at once and makes the list its owner. The
// settings that follow therefore already count as item changes, and a list with an itemChanged
// handler should be blocked while it is filled.
QListWidgetItem *CheckItem(QListWidget *list, const QString &id, const QString &name)
{
    auto *item = new QListWidgetItem(id + QLatin1Char(' ') + name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kIdRole, id);
    item->setData(kNameRole, name);
    return item;
}

} // namespace

// Builds the widgets, connects them, and reads the goods types last. Because the handlers are
// already connected by then, the filling has to silence lvType.
TDiscountSchemeDialog::TDiscountSchemeDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_AddAgio"));
    setWindowTitle(QStringLiteral("添加优惠方案"));
    resize(700, 520);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("说明：菜品折扣为0.8，即菜品打八折，菜品折扣为1，即菜品不打折。"), this);
    note->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(note);

    auto *info = new QGroupBox(QStringLiteral("折扣信息设置"), this);
    auto *infoLayout = new QHBoxLayout(info);
    KWEdit1 = new TKWEdit(info);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->hide();
    infoLayout->addWidget(new QLabel(QStringLiteral("方案名称"), info));
    KWEdit2 = new TKWEdit(info);
    KWEdit2->setObjectName(QStringLiteral("KWEdit2"));
    infoLayout->addWidget(KWEdit2, 1);
    layout->addWidget(info);

    auto *middle = new QHBoxLayout;
    auto *types = new QGroupBox(QStringLiteral("菜品类型选择"), this);
    auto *typesLayout = new QVBoxLayout(types);
    lvType = new QListWidget(types);
    lvType->setObjectName(QStringLiteral("lvType"));
    typesLayout->addWidget(lvType);
    middle->addWidget(types, 1);

    auto *chosen = new QGroupBox(QStringLiteral("已选择的菜品类型"), this);
    auto *chosenLayout = new QVBoxLayout(chosen);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("菜品折扣"), chosen));
    KWFloatEdit1 = new TKWFloatEdit(chosen);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetValue(1.0);
    rateRow->addWidget(KWFloatEdit1, 1);
    btnSet = FormButton(QStringLiteral("设置"), QStringLiteral("btnSet"), chosen);
    rateRow->addWidget(btnSet);
    chosenLayout->addLayout(rateRow);
    cxGrid1 = new QTableWidget(0, 2, chosen);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setHorizontalHeaderLabels({QStringLiteral("菜品类型"), QStringLiteral("菜品折扣")});
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chosenLayout->addWidget(cxGrid1, 1);
    lblCount = new QLabel(chosen);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    chosenLayout->addWidget(lblCount);
    middle->addWidget(chosen, 1);

    auto *excluded = new QGroupBox(QStringLiteral("相关类型以下菜品不参加折扣"), this);
    auto *excludedLayout = new QVBoxLayout(excluded);
    btnNonAgio = FormButton(QStringLiteral("设置不参加折扣菜品"), QStringLiteral("btnNonAgio"), excluded);
    excludedLayout->addWidget(btnNonAgio);
    lvExclude = new QListWidget(excluded);
    lvExclude->setObjectName(QStringLiteral("lvExclude"));
    excludedLayout->addWidget(lvExclude);
    middle->addWidget(excluded, 1);
    layout->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = FormButton(QStringLiteral("保存"), QStringLiteral("btnSave"), this);
    btnCancel = FormButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    RunOnEnter(KWFloatEdit1, [this] { SetClick(); });
    connect(btnSet, &QPushButton::clicked, this, &TDiscountSchemeDialog::SetClick);
    connect(btnNonAgio, &QPushButton::clicked, this, &TDiscountSchemeDialog::NonAgioClick);
    connect(btnSave, &QPushButton::clicked, this, &TDiscountSchemeDialog::SaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged reports other changes to an item as well as its tick. TypeChanged copes with
    // that by comparing the tick with m_rows and doing nothing when they agree.
    connect(lvType, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { TypeChanged(lvType->row(item)); });
    connect(cxGrid1, &QTableWidget::currentCellChanged, this, [this] { ShowExcluded(); });

    // The result is not used: after a failed read the dialog can still be shown, holding just the
    // types listed up to that point.
    ReportingFailure([this] {
        // The code shown until saved; an added scheme draws its code again as it is written.
        KWEdit1->setText(NumberTold([] { return NextCode2(QStringLiteral("sid"), QStringLiteral("SetAgio")); }));
        TQuery q;
        OpenParams(q, QSqlDatabase(), QStringLiteral("select tID, tName from GType order by tID"));
        // Silences only the list widget's own signals, so TypeChanged is not run for each new
        // item. The model still tells the view about the rows, and they appear as usual.
        const QSignalBlocker quiet(lvType);
        for (q.First(); !q.Eof(); q.Next())
            CheckItem(lvType, q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed());
    });
    // No type is ticked yet, so this shows an empty table, a count of 0 and no left-out goods.
    ShowRows(-1);
}

// Replaces whatever the dialog holds with the given scheme. The code goes into the hidden KWEdit1,
// from which SaveClick takes it to know which scheme to update.
void TDiscountSchemeDialog::LoadScheme(const TAgioScheme &scheme)
{
    KWEdit1->setText(scheme.Code);
    KWEdit2->setText(scheme.Name);
    m_rows = scheme.Rows;
    // m_rows is already complete here, so the ticks are only brought into line with it and
    // TypeChanged has nothing to do. A row whose type is not in lvType still stays in m_rows and
    // in the table, without a tick to stand for it.
    const QSignalBlocker quiet(lvType);
    for (int i = 0; i < lvType->count(); ++i) {
        QListWidgetItem *item = lvType->item(i);
        // The role holds the id as text while TAgioRow has a number, so it is converted before
        // comparing.
        const int type = item->data(kIdRole).toInt();
        const bool chosen =
            std::any_of(m_rows.begin(), m_rows.end(), [type](const TAgioRow &r) { return r.TypeId == type; });
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    ShowRows(m_rows.isEmpty() ? -1 : 0);
}

// Keeps m_rows in step with the ticks. It acts in two cases only: unticked with a row present
// removes the row, ticked without one adds it. That also keeps a type from getting a second row
// here.
void TDiscountSchemeDialog::TypeChanged(int index)
{
    QListWidgetItem *item = lvType->item(index);
    if (!item)
        return;
    const int type = item->data(kIdRole).toInt();
    const auto at = std::find_if(m_rows.begin(), m_rows.end(), [type](const TAgioRow &r) { return r.TypeId == type; });
    const bool checked = item->checkState() == Qt::Checked;
    if (!checked && at != m_rows.end()) {
        m_rows.erase(at);
        // The table still has its old rows here, so its current index is cut to the new last row.
        // With three rows and the last one current, removing one gives min(2, 1) = 1; removing the
        // only row gives min(0, -1) = -1, which means no current row.
        ShowRows(std::min<int>(cxGrid1->currentRow(), static_cast<int>(m_rows.size()) - 1));
    } else if (checked && at == m_rows.end()) {
        // Rate is not taken from the rate field; the row keeps the default of TAgioRow until
        // SetClick runs.
        TAgioRow row;
        row.TypeId = type;
        row.TypeName = item->data(kNameRole).toString();
        m_rows << row;
        // The new row is the last one, so size minus 1 makes it current. Focus then moves to the
        // rate field, where Enter runs SetClick.
        ShowRows(static_cast<int>(m_rows.size()) - 1);
        KWFloatEdit1->setFocus();
    }
}

// Redraws the table from m_rows and makes the given row current; -1 leaves none current. Call it
// after each change to the rows, because table row r is read elsewhere as m_rows[r].
void TDiscountSchemeDialog::ShowRows(int current)
{
    // Resizing and choosing the current cell would otherwise call ShowExcluded through
    // currentCellChanged while the table is half filled. It is called once at the end instead, and
    // that call is needed because the signal is held back.
    const QSignalBlocker quiet(cxGrid1);
    cxGrid1->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        cxGrid1->setItem(r, 0, new QTableWidgetItem(m_rows[r].TypeName));
        // QString::number drops trailing zeros, so a rate of 0.80 reads 0.8 and a full rate reads
        // 1.
        cxGrid1->setItem(r, 1, new QTableWidgetItem(QString::number(m_rows[r].Rate.ToDouble())));
    }
    lblCount->setText(QStringLiteral("共有%1条记录").arg(m_rows.size()));
    cxGrid1->setCurrentCell(current, 0);
    ShowExcluded();
}

// Fills the right-hand list from the current row's ExcludeInfo. The list is cleared before the row
// is tested, so with no current row it ends up empty rather than showing the goods of an earlier
// one.
void TDiscountSchemeDialog::ShowExcluded()
{
    lvExclude->clear();
    const int r = cxGrid1->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    for (const auto &[id, name] : SplitExcludeInfo(m_rows[r].ExcludeInfo)) {
        auto *item = new QListWidgetItem(id + QLatin1Char(' ') + name, lvExclude);
        item->setData(kIdRole, id);
        item->setData(kNameRole, name);
    }
}

void TDiscountSchemeDialog::SetClick()
{
    const Money rate = Money::FromDouble(KWFloatEdit1->Value());
    for (TAgioRow &row : m_rows)
        row.Rate = rate;
    ShowRows(cxGrid1->currentRow());
}

// Chooses the left-out goods for the current row only; without a current row nothing opens.
void TDiscountSchemeDialog::NonAgioClick()
{
    const int r = cxGrid1->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    // The picker opens with nothing ticked, even when the row already has left-out goods. OK
    // therefore replaces the earlier choice, and OK without a tick empties it; Cancel keeps it.
    TNoDiscountGoodsPicker picker(m_rows[r].TypeId, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    QStringList ids, texts;
    for (const auto &[id, name] : picker.Checked()) {
        ids << id;
        texts << id + QLatin1Char(' ') + name;
    }
    // The same goods in the same order, written twice: goods 12 Tea and 15 Soup give "12,15" in
    // Exclude and "12 Tea,15 Soup" in ExcludeInfo. ShowExcluded reads the second, so the two must
    // be changed together.
    m_rows[r].Exclude = ids.join(QLatin1Char(','));
    m_rows[r].ExcludeInfo = texts.join(QLatin1Char(','));
    ShowExcluded();
}

// Stores the scheme as the widgets and m_rows stand now. If storing fails the dialog stays open
// with the entries intact, so saving can be tried again.
void TDiscountSchemeDialog::SaveClick()
{
    const TAgioScheme scheme{KWEdit1->Text().trimmed(), KWEdit2->Text().trimmed(), m_rows};
    const bool saved = ReportingFailure([&] {
        // Adding returns the code the scheme was really stored under, which replaces the one shown
        // so far.
        if (EditMode == TEditKind::Add)
            KWEdit1->setText(AddAgioScheme(scheme));
        else
            UpdateAgioScheme(scheme);
    });
    if (saved)
        accept();
}

// Offers the goods of one type that are marked as sold (gIsSell = 1). They are read once, here;
// QueryClick searches the filled list and does not go back to the database.
TNoDiscountGoodsPicker::TNoDiscountGoodsPicker(int goodsTypeId, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_NonAgio"));
    setWindowTitle(QStringLiteral("选择相关菜品类别不参加折扣的菜品"));
    resize(380, 460);
    auto *layout = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("菜品名称(编号)"), this));
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    search->addWidget(KWEdit1, 1);
    btnQuery = FormButton(QStringLiteral("查询"), QStringLiteral("btnQuery"), this);
    search->addWidget(btnQuery);
    layout->addLayout(search);
    lvGoods = new QListWidget(this);
    lvGoods->setObjectName(QStringLiteral("lvGoods"));
    layout->addWidget(lvGoods, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = FormButton(QStringLiteral("确定"), QStringLiteral("btnOK"), this);
    btnCancel = FormButton(QStringLiteral("取消"), QStringLiteral("btnCancel"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    RunOnEnter(KWEdit1, [this] { QueryClick(); });
    connect(btnQuery, &QPushButton::clicked, this, &TNoDiscountGoodsPicker::QueryClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ReportingFailure([&] {
        TQuery q;
        OpenParams(
            q, QSqlDatabase(),
            QStringLiteral("select gID, gName from GoodsInfo where gIsSell = 1 and gTypeID = :type order by gID"),
            {{QStringLiteral("type"), goodsTypeId}});
        for (q.First(); !q.Eof(); q.Next())
            CheckItem(lvGoods, q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed());
    });
    lvGoods->setFocus();
}

// Moves to the first item whose id or name equals the whole trimmed text; the list is not filtered
// and ticks are left alone. Typing 12 finds goods 12 but not 120, and part of a name finds
// nothing.
void TNoDiscountGoodsPicker::QueryClick()
{
    const QString text = KWEdit1->Text().trimmed();
    for (int i = 0; i < lvGoods->count(); ++i) {
        QListWidgetItem *item = lvGoods->item(i);
        if (item->data(kIdRole).toString() == text || item->data(kNameRole).toString() == text) {
            lvGoods->setCurrentItem(item);
            lvGoods->scrollToItem(item);
            lvGoods->setFocus();
            return;
        }
    }
    Prompts().Message(TPromptKind::WarningBox, QStringLiteral("菜品不存在！"), QStringLiteral("提示"));
    KWEdit1->setFocus();
}

// Returns the ticked goods in list order, which is by gID. It reads the ticks as they are, so the
// caller must check that the picker was accepted.
QList<std::pair<QString, QString>> TNoDiscountGoodsPicker::Checked() const
{
    QList<std::pair<QString, QString>> goods;
    for (int i = 0; i < lvGoods->count(); ++i)
        if (lvGoods->item(i)->checkState() == Qt::Checked)
            goods << std::pair{lvGoods->item(i)->data(kIdRole).toString(),
                               lvGoods->item(i)->data(kNameRole).toString()};
    return goods;
}

TDiscountSchemesForm::TDiscountSchemesForm(QWidget *parent)
    : TListPage(QStringLiteral("优惠方案"), QStringLiteral("cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetAgio"));
    AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton8"), QString(), [this] { close(); })->hide();
    SetMenuCaptions(QStringLiteral("添         加"), QStringLiteral("修         改"), QStringLiteral("删         除"));
    auto *columns = new QAction(QStringLiteral("设置显示列"), PopupMenu1);
    connect(columns, &QAction::triggered, this, [this] { ChooseGridColumns(cxGrid1); });
    // Puts the action first in the menu. For an empty menu value(0) gives null, and insertAction
    // then simply appends.
    PopupMenu1->insertAction(PopupMenu1->actions().value(0), columns);
    cxGrid1->SetColumns({GridColumn(QStringLiteral("sid"), QStringLiteral("方案编号")),
                         GridColumn(QStringLiteral("sName"), QStringLiteral("方案名称"), 200)});
    cxGrid2 = new THouseGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->SetColumns({GridColumn(QStringLiteral("dtypeid"), QStringLiteral("类型编号")),
                         GridColumn(QStringLiteral("tName"), QStringLiteral("类型名称"), 120),
                         GridColumn(QStringLiteral("dagio"), QStringLiteral("折扣")),
                         GridColumn(QStringLiteral("excludeInfo"), QStringLiteral("不参加该折扣的菜品"), 300)});
    Body->addWidget(cxGrid2, 1);
    // The connection belongs to the selection model the view has at this moment. Giving the view
    // another model later would bring a new selection model, and ShowDetails would have to be
    // connected again.
    connect(cxGrid1->View()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowDetails(); });
}

void TDiscountSchemesForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select sid, sName from SetAgio order by sid"));
}

// The left join keeps a rate whose type is missing from GType; it is listed with its number and an
// empty type name.
void TDiscountSchemesForm::ShowDetails()
{
    ReportingFailure([this] {
        TQuery q;
        OpenParams(q, QSqlDatabase(),
                   QStringLiteral("select d.dtypeid, t.tName, d.dagio, d.excludeInfo from SetAgioDetail d"
                                  " left join GType t on d.dtypeid = t.tID where d.did = :sid order by d.dtypeid"),
                   {{QStringLiteral("sid"), Current(QStringLiteral("sid"))}});
        cxGrid2->SetData(q);
    });
}

void TDiscountSchemesForm::AddClick()
{
    TDiscountSchemeDialog dialog(this);
    dialog.EditMode = TEditKind::Add;
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TDiscountSchemesForm::EditClick()
{
    // HasRow comes first so that the question is not asked when there is nothing to modify.
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要修改您所选择的折扣吗？")) == prCancel)
        return;
    // Kept in a variable because Reload reads the list anew; the code is then used to return to
    // the same scheme.
    const QString code = Current(QStringLiteral("sid"));
    TDiscountSchemeDialog dialog(this);
    dialog.EditMode = TEditKind::Modify;
    dialog.setWindowTitle(QStringLiteral("修改菜品折扣"));
    // A scheme that cannot be read stops here, before a half-filled dialog could be shown and
    // saved.
    if (!ReportingFailure([&] { dialog.LoadScheme(LoadAgioScheme(code)); }))
        return;
    if (dialog.exec() == QDialog::Accepted) {
        Reload();
        Locate(QStringLiteral("sid"), code);
    }
}

void TDiscountSchemesForm::DeleteClick()
{
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("您确定要删除您所选择的折扣吗？")) == prCancel)
        return;
    try {
        DeleteAgioScheme(Current(QStringLiteral("sid")));
    } catch (const EHallError &e) {
        // Rolled back: the list still shows what is stored.
        ShowActionFailure(
            QStringLiteral("删除优惠方案 [") + Current(QStringLiteral("sName")).trimmed() + QStringLiteral("] "), e);
        return;
    }
    Reload();
}
