/*
 * Runs the entry form shared by the stock document kinds; m_kind decides which head fields exist,
 * which choices are remembered and how questions are worded. Lines is the working list, and the
 * grid model holds its own copy of it, so RefreshLines must follow a change to anything the grid
 * shows. Saving gathers the head, hands it with Lines to SaveStockDocumentOn and, on success,
 * empties the form for the next document. Closing passes through done(), which first settles lines
 * not yet saved.
 */
#include "stock/stockdocform.h"

#include "foundation/outcomebox.h"

#include "controls/kwbutton.h"
#include "controls/kwbuttonedit.h"
#include "controls/kwcombobox.h"
#include "controls/kwdateedit.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/docnumber.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"
#include "foundation/listpage.h"
#include "foundation/outcomebox.h"
#include "stock/stocklinedialog.h"
#include "stock/suppliersform.h"
#include "stock/core/stockmaster.h"
#include "stock/stockdocquery.h"
#include "service/billguard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Entries "name & id" from the first two columns of `sql`.
void FillCombo(TKWComboBox *box, const QString &sql)
{
    box->Clear();
    ReportingFailure([&] {
        const TQuery q = OpenSqlOn(QSqlDatabase(), sql);
        for (int r = 0; r < q.RecordCount(); ++r)
            box->AddItemEx(q.Value(r, 1).toString().trimmed() + QLatin1Char('&') + q.Value(r, 0).toString().trimmed());
    });
    // Nothing is chosen afterwards, also when the query failed, so a caller that wants a choice
    // must set it.
    box->SetItemIndex(-1);
}

// The people a document may name: the staff in service.
const QString kPeopleSql = QStringLiteral("select pid, pname from PersonnelInfo where pState = 1");

TKWComboBox *HeadCombo(const QString &name, QWidget *parent)
{
    auto *box = new TKWComboBox(parent);
    // The name is also a key: RestoreHeadChoices finds the box by it and Remember stores the
    // choice under it.
    box->setObjectName(name);
    box->SetTabOnEnter(true);
    box->setMinimumWidth(120);
    return box;
}

// What the keeper is told when the save stored other prices than the form showed: each line
// whose price changed, then the amount shown and the amount stored.
QString RepricedText(const QList<TStockDocLine> &shown, const QList<TStockDocLine> &stored)
{
    QString text = QStringLiteral("库存成本在保存前已变动，单据已按保存时的成本价保存：");
    Money before;
    Money after;
    // Lines are paired by position, so both lists must be in the same order. The totals cover
    // every pair, but only changed prices get a row of text: with amounts 20 and 5 shown, and 24
    // and 5 stored after the first price rose from 10 to 12, one row is listed and the totals read
    // 25 and 29.
    for (int i = 0; i < shown.size() && i < stored.size(); ++i) {
        before += shown[i].Amount;
        after += stored[i].Amount;
        if (shown[i].Price != stored[i].Price)
            text += QStringLiteral("\n") + stored[i].Name + QStringLiteral("：单价 ") + PlainNumberText(shown[i].Price)
                    + QStringLiteral(" → ") + PlainNumberText(stored[i].Price);
    }
    return text + QStringLiteral("\n金额：") + MoneyText(before) + QStringLiteral(" → ") + MoneyText(after);
}

// A head box the kind lacks is null and gives an empty id, so FillHead can read them all without
// asking which exist.
QString Chosen(const TKWComboBox *box)
{
    return box ? box->ItemEx(box->ItemIndex()) : QString();
}

// `to` gets the entries of `from` (texts and values, same order), nothing chosen.
void CopyCombo(const TKWComboBox *from, TKWComboBox *to)
{
    if (!to)
        return;
    to->Clear();
    // Rebuilds the name and id form FillCombo uses, so a person has the same id in each box;
    // FillPeople relies on that when it looks a kept id up again.
    for (int i = 0; i < from->count(); ++i)
        to->AddItemEx(from->itemText(i) + QLatin1Char('&') + from->ItemEx(i));
    to->SetItemIndex(-1);
}

} // namespace

TStockLineModel::TStockLineModel(QObject *parent) : TDataSetModel(parent)
{
    TGridColumn id;
    id.FieldName = QStringLiteral("ggoodsid");
    id.Caption = QStringLiteral("商品编号");
    id.Width = 90;
    id.Footer = TGridColumn::fkCount;
    id.CountFormat = QStringLiteral("共有###0条记录");
    const auto column = [](const char *field, const char *caption, int width) {
        TGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        // The captions are Chinese literals and need UTF-8 decoding, while the field names are
        // plain ASCII.
        c.Caption = QString::fromUtf8(caption);
        c.Width = width;
        return c;
    };
    TGridColumn price = column("ggoodsprice", "单价", 70);
    price.IsMoney = true;
    price.DisplayFormat = QStringLiteral("0.00##");
    TGridColumn num = column("ggoodsnum", "数量", 70);
    num.DisplayFormat = QStringLiteral("0.####");
    num.Footer = TGridColumn::fkSum;
    TGridColumn amount = column("ggoodssumM", "总金额", 80);
    amount.IsMoney = true;
    amount.Footer = TGridColumn::fkSum;
    SetColumns({id, column("gname", "商品名称", 160), column("gunit", "单位", 50), column("gspec", "规格型号", 80),
                price, num, amount});
}

void TStockLineModel::SetLines(const QList<TStockDocLine> &lines)
{
    const QMetaType text = QMetaType::fromType<QString>();
    const QMetaType number = QMetaType::fromType<double>();
    // Field names, types and the values of each row run in parallel, in the order of the columns
    // set in the constructor. A new column needs its place in all of them.
    BeginRows({QStringLiteral("ggoodsid"), QStringLiteral("gname"), QStringLiteral("gunit"), QStringLiteral("gspec"),
               QStringLiteral("ggoodsprice"), QStringLiteral("ggoodsnum"), QStringLiteral("ggoodssumM")},
              {text, text, text, text, number, number, number});
    std::vector<QList<QVariant>> rows;
    for (const TStockDocLine &l : lines)
        rows.push_back(
            ColumnRow({l.GoodsId, l.Name, l.Unit, l.Spec, l.Price.ToString(), l.Num.ToString(), l.Amount.ToString()}));
    AppendRows(std::move(rows));
}

TStockDocForm::TStockDocForm(TStockDocKind kind, QWidget *parent) : TBaseForm(parent), m_kind(StockDocKind(kind))
{
    setObjectName(m_kind.FormName);
    setWindowTitle(m_kind.Caption);
    resize(960, 620);
    auto *outer = new QVBoxLayout(this);
    KWPageControl1 = new QTabWidget(this);
    KWPageControl1->setObjectName(QStringLiteral("KWPageControl1"));
    outer->addWidget(KWPageControl1);

    TabSheet1 = new QWidget(KWPageControl1);
    auto *entry = new QVBoxLayout(TabSheet1);
    HeadLayout = new QGridLayout;
    KWLID = new QLabel(TabSheet1);
    KWLID->setObjectName(QStringLiteral("KWLID"));
    KWLID->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    KWDate = new TKWDateEdit(TabSheet1);
    KWDate->setObjectName(QStringLiteral("KWDate"));
    KWDate->SetTabOnEnter(true);
    KWDate->SetDate(CurrentDateTime());
    KWCDepot = HeadCombo(QStringLiteral("KWCDepot"), TabSheet1);
    KWCperson = HeadCombo(QStringLiteral("KWCperson"), TabSheet1);
    KWProvide = new TKWButtonEdit(TabSheet1);
    KWProvide->setObjectName(QStringLiteral("KWProvide"));
    KWProvide->SetTabOnEnter(true);
    KWMemo = new TKWEdit(TabSheet1);
    KWMemo->setObjectName(QStringLiteral("KWMemo"));
    KWMemo->SetTabOnEnter(true);
    KWFMoney1 = new TKWFloatEdit(TabSheet1);
    KWFMoney1->setObjectName(QStringLiteral("KWFMoney1"));
    KWFMoney1->setReadOnly(true);
    KWFMoney2 = new TKWFloatEdit(TabSheet1);
    KWFMoney2->setObjectName(QStringLiteral("KWFMoney2"));
    KWFMoney2->hide();
    // Boxes a kind does not use stay null; code that touches them must test for that or go through
    // Chosen or CopyCombo.
    if (m_kind.ChecksSupplier)
        KWCPurchase = HeadCombo(QStringLiteral("KWCPurchase"), TabSheet1);
    if (m_kind.ChecksShopManager)
        KWCShopMan = HeadCombo(QStringLiteral("KWCShopMan"), TabSheet1);
    if (m_kind.ChecksInDepot) {
        KWCDepotIn = HeadCombo(QStringLiteral("KWCDepotIn"), TabSheet1);
        KWCPersonIn = HeadCombo(QStringLiteral("KWCPersonIn"), TabSheet1);
    }
    if (m_kind.StockUp) {
        KWStockUp = FormButton(QStringLiteral("导入备货商品"), QStringLiteral("KWStockUp"), TabSheet1);
        KWStockUp->setAutoDefault(false);
    }
    // Has to follow the creation of the optional controls, because it places only those that
    // exist.
    PlaceHead();
    entry->addLayout(HeadLayout);

    m_lines = new TStockLineModel(this);
    cxGrid1 = new THouseGrid(TabSheet1, m_lines);
    cxGrid1->setObjectName(m_kind.FormName + QStringLiteral(".cxGrid1"));
    entry->addWidget(cxGrid1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KWBMod = FormButton(QStringLiteral("修改"), QStringLiteral("KWBMod"), TabSheet1);
    KWBAdd = FormButton(QStringLiteral("添加"), QStringLiteral("KWBAdd"), TabSheet1);
    KWBDel = FormButton(QStringLiteral("删除"), QStringLiteral("KWBDel"), TabSheet1);
    KWBCancel = FormButton(QStringLiteral("关闭"), QStringLiteral("KWBCancel"), TabSheet1);
    KWBOk = FormButton(QStringLiteral("确定"), QStringLiteral("KWBOk"), TabSheet1);
    for (TKWButton *b : {KWBMod, KWBAdd, KWBDel, KWBCancel, KWBOk}) {
        // Push buttons in a Qt dialog are auto-default; without this, Enter in a head field could
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    entry->addLayout(buttons);
    KWPageControl1->addTab(TabSheet1, QStringLiteral(" 单据录入 "));
    QueryPage = new TStockDocQuery(kind, KWPageControl1);
    // The query page is itself a dialog; as a plain widget it sits inside the tab instead of being
    // a window of its own.
    QueryPage->setWindowFlags(Qt::Widget);
    KWPageControl1->addTab(QueryPage, QStringLiteral(" 单据查询 "));
    // Finishing the query page closes the whole form, and so also meets the question about unsaved
    // lines.
    connect(QueryPage, &QDialog::finished, this, [this] { close(); });

    // Opening: the lists, the default depot, the first number, then the kind's own lists and
    // the choices remembered on this station.
    FillCombo(KWCperson, kPeopleSql);
    FillCombo(KWCDepot, QStringLiteral("select sid, sname from SetDepot"));
    ReportingFailure([this] {
        const TQuery q =
            OpenSqlOn(QSqlDatabase(), QStringLiteral("select sName from SetDepot where sIsDefault = :flag limit 1"),
                      {{QStringLiteral("flag"), 1}});
        // Matched by trimmed name, as FillCombo trims its entries; a name not listed chooses
        // nothing. If the kind remembers KWCDepot, RestoreHeadChoices replaces this choice below.
        if (!q.IsEmpty())
            KWCDepot->SetItemIndex(KWCDepot->findText(q.Value(0, 0).toString().trimmed()));
    });
    PrepareGrids(this);
    RefreshLines();
    NewDocumentNumber();
    KWPageControl1->setCurrentIndex(0);
    // Without a number the remaining people and depot boxes are left unfilled and no remembered
    // choice is restored.
    if (KWLID->text().isEmpty()) {
        ShowInfoDlg(QStringLiteral("单据编号为空，请重新打开！"));
    } else {
        // Copied instead of queried again, so all people boxes offer the same staff.
        for (TKWComboBox *copy : {KWCPurchase, KWCShopMan, KWCPersonIn})
            CopyCombo(KWCperson, copy);
        CopyCombo(KWCDepot, KWCDepotIn);
        RestoreHeadChoices();
    }

    // Connected only now, so that filling the boxes and restoring choices above neither writes
    // settings nor runs the handlers. The call through a member pointer is virtual: an override
    // such as the purchase-in's KWBOkClick is what runs.
    const auto act = [this](auto *sender, auto signal, void (TStockDocForm::*slot)()) {
        connect(sender, signal, this, [this, slot] { Act([this, slot] { (this->*slot)(); }); });
    };
    connect(KWDate, &TKWDateEdit::OnChange, this, [this] {
        Act([this] {
            // Each key typed changes the text; a new number once it reads as another date.
            if (DocumentDate() == m_numberDate)
                return;
            NewDocumentNumber();
            if (KWLID->text().isEmpty())
                ShowInfoDlg(QStringLiteral("单据编号为空，请重新操作！"));
        });
    });
    act(KWBAdd, &QPushButton::clicked, &TStockDocForm::KWBAddClick);
    act(KWBMod, &QPushButton::clicked, &TStockDocForm::KWBModClick);
    act(KWBDel, &QPushButton::clicked, &TStockDocForm::KWBDelClick);
    act(KWBOk, &QPushButton::clicked, &TStockDocForm::KWBOkClick);
    act(KWBCancel, &QPushButton::clicked, &TStockDocForm::KWBCancelClick);
    act(cxGrid1->View(), &QAbstractItemView::doubleClicked, &TStockDocForm::KWBModClick);
    act(KWProvide, &TKWButtonEdit::OnBtnClick, &TStockDocForm::KWProvideBtnClick);
    act(KWCDepot, &TKWComboBox::OnChange, &TStockDocForm::KWCDepotChange);
    // KWCDepot is not in this list because KWCDepotChange remembers its choice itself.
    for (TKWComboBox *box : {KWCperson, KWCPurchase, KWCShopMan, KWCPersonIn})
        if (box)
            connect(box, &TKWComboBox::OnChange, this, [this, box] { Act([this, box] { Remember(box); }); });
    // The purchase-in takes a supplier name typed over whatever the edit held.
    if (m_kind.Kind == TStockDocKind::PurchaseIn)
        KWProvide->installEventFilter(this);
}

void TStockDocForm::PlaceHead()
{
    int row = 0;
    int column = 0;
    const auto place = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, TabSheet1);
        HeadLayout->addWidget(label, row, column * 2, Qt::AlignRight);
        HeadLayout->addWidget(control, row, column * 2 + 1);
        // Each caption and control pair takes two grid columns, three pairs to a row. The depot,
        // placed third, gets columns 4 and 5 of row 0; the keeper, placed fourth, starts row 1 at
        // column 0.
        if (++column == 3) {
            column = 0;
            ++row;
        }
    };
    place(QStringLiteral("单号："), KWLID);
    place(QStringLiteral("日期："), KWDate);
    place(m_kind.DepotCaption, KWCDepot);
    place(m_kind.KeeperCaption, KWCperson);
    if (m_kind.ChecksSupplier) {
        place(QStringLiteral("供货商："), KWProvide);
        place(m_kind.BuyerCaption, KWCPurchase);
    } else {
        // The edit exists for every kind; left visible without a place in the layout, it would lie
        // over the sheet's corner.
        KWProvide->hide();
    }
    if (KWCShopMan)
        place(QStringLiteral("店长："), KWCShopMan);
    if (KWCDepotIn) {
        place(QStringLiteral("调入仓库："), KWCDepotIn);
        place(QStringLiteral("调入仓管员："), KWCPersonIn);
    }
    if (m_kind.ShowsAmount)
        place(QStringLiteral("金额："), KWFMoney1);
    else
        KWFMoney1->hide();
    place(QStringLiteral("备注："), KWMemo);
    if (KWStockUp)
        place(QString(), KWStockUp);
    // The pairs fill columns 0 to 5, so stretching the unused column 7 takes up the spare width
    // and keeps the fields together on the left.
    HeadLayout->setColumnStretch(7, 1);
}

void TStockDocForm::RestoreHeadChoices()
{
    // A choice never made on this station, or no longer listed, leaves the combo without one,
    // the depot too: a document is not booked to the default depot unasked.
    for (const QString &name : m_kind.RememberedCombos) {
        auto *box = findChild<TKWComboBox *>(name);
        if (!box)
            continue;
        // The choice is stored as the visible text, not the id, so a renamed entry counts as no
        // longer listed.
        const QString text = gSettingsIni ? gSettingsIni->ReadString(m_kind.FormName, name, QString()) : QString();
        box->SetItemIndex(text.isEmpty() ? -1 : box->findText(text));
    }
}

void TStockDocForm::FillPeople()
{
    // The ids are collected from all boxes before any is refilled, since refilling drops the
    // choice.
    QList<QPair<TKWComboBox *, QString>> chosen;
    for (TKWComboBox *box : {KWCperson, KWCPurchase, KWCShopMan, KWCPersonIn})
        if (box)
            chosen.append({box, Chosen(box)});
    // Filled without the change signal: a choice kept is no choice made on this station.
    for (const auto &[box, id] : chosen) {
        const QSignalBlocker quiet(box);
        // KWCperson is first in the list and the only box read from the database; the others copy
        // its fresh entries, so this order must stay.
        if (box == KWCperson)
            FillCombo(KWCperson, kPeopleSql);
        else
            CopyCombo(KWCperson, box);
        int index = -1;
        // An empty id is not searched for, so a box without a choice stays that way. A person who
        // has left the staff list also ends up with index -1.
        for (int i = 0; i < box->count() && !id.isEmpty(); ++i)
            if (box->ItemEx(i) == id)
                index = i;
        box->SetItemIndex(index);
    }
}

void TStockDocForm::Remember(TKWComboBox *box)
{
    // Boxes the kind does not remember are ignored here, so callers may pass any of them.
    if (gSettingsIni && m_kind.RememberedCombos.contains(box->objectName()))
        gSettingsIni->WriteString(m_kind.FormName, box->objectName(), box->Text());
}

void TStockDocForm::KWCDepotChange()
{
    Remember(KWCDepot);
    if (m_kind.RefreshesStock)
        RefreshStockFigures();
}

// Changes only StockNum, in place. No RefreshLines follows because the stock figure is not among
// the grid's columns.
void TStockDocForm::RefreshStockFigures()
{
    if (Lines.isEmpty() || KWCDepot->ItemIndex() < 0)
        return;
    QStringList goods;
    for (const TStockDocLine &l : Lines)
        goods << l.GoodsId;
    // Prices stay as picked; goods the depot does not keep in stock keep their figure.
    const QHash<QString, Money> figures = DepotStockFigures(Chosen(KWCDepot), goods);
    for (TStockDocLine &l : Lines) {
        // Looked up by the trimmed id, so padding in a line's GoodsId does not hide its figure.
        const auto at = figures.constFind(l.GoodsId.trimmed());
        if (at != figures.cend())
            l.StockNum = *at;
    }
}

void TStockDocForm::KWProvideBtnClick()
{
    TSuppliersForm picker(this);
    picker.SetPickerMode(true);
    // A dismissed picker leaves the earlier supplier name and id as they were.
    if (picker.exec() != QDialog::Accepted)
        return;
    KWProvide->setText(picker.Current(QStringLiteral("yName")));
    SupplierId = picker.Current(QStringLiteral("yID"));
}

void TStockDocForm::KWBCancelClick()
{
    // Closing leads to done(), which asks about lines not yet saved.
    close();
}

bool TStockDocForm::eventFilter(QObject *watched, QEvent *event)
{
    // Put off until the focus event has been handled, because a mouse press that gives the focus
    // would set the cursor afterwards and undo the selection. With the edit as context, the timer
    // does nothing once the edit is gone.
    if (watched == KWProvide && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, KWProvide, [edit = KWProvide] { edit->selectAll(); });
    return TBaseForm::eventFilter(watched, event);
}

void TStockDocForm::Act(const std::function<void()> &action)
{
    // An exception leaving a slot ends the program: each action shows its own failure.
    try {
        // A failure must derive from std::exception to be shown here, and its text is read as
        // UTF-8.
        action();
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromUtf8(e.what()));
    }
}

TStockDocForm::~TStockDocForm()
{
    // The grids are child widgets and still exist here; Qt deletes them only later, in the base
    // destructor.
    SaveGridLayouts(this);
}

int TStockDocForm::CurrentLine() const
{
    // The view shows a proxy whose rows may be ordered differently. Mapped back to the model, the
    // row equals the index in Lines, since SetLines appends in that order; -1 means no line is
    // current.
    const QModelIndex at = cxGrid1->Proxy()->mapToSource(cxGrid1->View()->currentIndex());
    return at.isValid() ? at.row() : -1;
}

void TStockDocForm::RefreshLines()
{
    // Read before SetLines rebuilds the rows, because the current position may not survive that.
    const int row = CurrentLine();
    m_lines->SetLines(Lines);
    if (m_kind.ShowsAmount) {
        Money sum;
        for (const TStockDocLine &l : Lines)
            sum += l.Amount;
        KWFMoney1->setText(MoneyText(sum));
    }
    // Keeps the row within the list: after deleting the last of three lines, row 2 is cut to 1,
    // the new last line. With no current row, -1 becomes 0, the first line.
    cxGrid1->View()->setCurrentIndex(
        cxGrid1->Proxy()->mapFromSource(m_lines->index(std::max(0, std::min(row, int(Lines.size()) - 1)), 0)));
}

QDate TStockDocForm::DocumentDate() const
{
    // The typed text counts only once it reads as a complete date; until then the control's own
    // date is used.
    const QDate typed = QDate::fromString(KWDate->Text(), QStringLiteral("yyyy-MM-dd"));
    return typed.isValid() ? typed : KWDate->Date().date();
}

void TStockDocForm::NewDocumentNumber()
{
    QString number;
    try {
        // The number is a forecast, not a reservation: the save may store the document under
        // another one, which SaveDocument then reports.
        number = PeekDocumentNumberOn(GlobalConnection(), m_kind.NumberColumn, m_kind.HeadTable, m_kind.Prefix,
                                      gMachineNo, DocumentDate());
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("计算单据号时发生错误!原因:\n") + e.Text());
    }
    // Left empty after a failure, which is what the constructor and the date handler test for.
    KWLID->setText(number);
    // Set even when no number was obtained, so further changes that leave the date as it is do not
    // ask again.
    m_numberDate = DocumentDate();
    KWMemo->clear();
    SupplierId.clear();
}

bool TStockDocForm::ValidateDocumentHead()
{
    // Only the depot and the keeper are checked before saving; a refusal over another field comes
    // back from the save as r.Focus.
    if (KWCDepot->ItemIndex() < 0)
        return RefuseWithError(KWCDepot, QStringLiteral("请选择仓库！"));
    if (KWCperson->ItemIndex() < 0)
        return RefuseWithError(KWCperson, QStringLiteral("请选择仓管员！"));
    return true;
}

void TStockDocForm::FillHead(TStockDocHead &head) const
{
    head.Date = DocumentDate();
    head.DepotId = Chosen(KWCDepot);
    head.DepotName = KWCDepot->Text();
    head.Keeper = Chosen(KWCperson);
    head.KeeperName = KWCperson->Text();
    // The id comes from the picker alone, while the text is whatever the edit shows: a name typed
    // without picking arrives with an empty id.
    head.SupplierId = SupplierId;
    head.SupplierText = KWProvide->Text();
    head.Buyer = Chosen(KWCPurchase);
    head.BuyerName = KWCPurchase ? KWCPurchase->Text() : QString();
    head.ShopManager = Chosen(KWCShopMan);
    head.ShopManagerName = KWCShopMan ? KWCShopMan->Text() : QString();
    head.InDepotId = Chosen(KWCDepotIn);
    head.InDepotName = KWCDepotIn ? KWCDepotIn->Text() : QString();
    head.InKeeper = Chosen(KWCPersonIn);
    head.InKeeperName = KWCPersonIn ? KWCPersonIn->Text() : QString();
    head.Memo = KWMemo->Text();
    head.Operator = gOperatorId;
    head.MachineNo = gMachineNo;
}

// Null both for a field without a control and for a box this kind does not have, so the caller
// must test the result.
QWidget *TStockDocForm::FieldControl(TStockDocField field) const
{
    switch (field) {
    case TStockDocField::Depot: return KWCDepot;
    case TStockDocField::Keeper: return KWCperson;
    case TStockDocField::Supplier: return KWProvide;
    case TStockDocField::Buyer: return KWCPurchase;
    case TStockDocField::ShopManager: return KWCShopMan;
    case TStockDocField::InDepot: return KWCDepotIn;
    case TStockDocField::InKeeper: return KWCPersonIn;
    default: return nullptr;
    }
}

bool TStockDocForm::SaveDocument()
{
    // Whichever way the form was reached (its stock button, the stock-up list's purchase), a
    // document is saved only by an operator with the right of its kind.
    if (!HasStockRight(m_kind.Right)) {
        ShowTipBox(kRightsRefusedText);
        return false;
    }
    TStockDocHead head;
    FillHead(head);
    TStockDocResult r;
    {
        // The inner block ends the wait cursor before any message box opens.
        const TWaitCursor wait;
        r = SaveStockDocumentOn(m_kind.Kind, head, Lines, GlobalConnection());
    }
    // Shown only now: the transaction is over and no stock row stays locked meanwhile.
    if (!r.Outcome.IsDone()) {
        ShowOutcome(r.Outcome);
        const TStockDocField f = r.Focus;
        // After a refusal over a person the staff lists are read again, so someone no longer in
        // service disappears from them while choices still listed are kept.
        if (f == TStockDocField::Keeper || f == TStockDocField::Buyer || f == TStockDocField::ShopManager
            || f == TStockDocField::InKeeper)
            FillPeople();
        if (QWidget *field = FieldControl(r.Focus))
            field->setFocus();
        return false;
    }
    // From here on the document is stored: a failed log entry is shown but no longer turns the
    // result into false.
    if (r.LogFailed)
        ShowErrorDlg(QStringLiteral("记录日志信息出错！"));
    // Another station stored the number shown meanwhile: the keeper files the paper under the
    // number the document really has.
    if (r.DocNo != KWLID->text())
        ShowInfoDlg(QStringLiteral("单号") + KWLID->text() + QStringLiteral("已被其他站点使用，本单据已保存为")
                    + r.DocNo + QStringLiteral("！"));
    // The stock changed between the lines' picking and the save: the keeper sees the prices
    // stored, not the ones shown.
    if (r.Repriced)
        ShowInfoDlg(RepricedText(Lines, r.Lines));
    // Emptied only after RepricedText has compared the lines shown with those stored. The empty
    // list also lets done() close without a question.
    Lines.clear();
    RefreshLines();
    // A back-dated document dates only itself: the next one starts at today.
    KWDate->SetDate(CurrentDateTime());
    // Setting the date fetches a number only if the date differs from the last one; for a document
    // of the same day this call is the one that does it.
    NewDocumentNumber();
    FillPeople();
    return true;
}

void TStockDocForm::PrepareLineDialog(TStockLineDialog &dialog, bool add)
{
    using K = TStockDocKind;
    dialog.setWindowTitle(m_kind.LinesCaption + (add ? QStringLiteral("__添加") : QStringLiteral("__修改")));
    dialog.LineEdit = add ? TEditKind::Add : TEditKind::Modify;
    dialog.TakesOutOfDepot = m_kind.Kind == K::RequisitionOut || m_kind.Kind == K::Transfer;
    dialog.TargetLines = &Lines;
    // CurrentLine gives an index into Lines, not a row of the view; when adding, -1 stands for no
    // line.
    dialog.TargetRow = add ? -1 : CurrentLine();
    dialog.DepotId = Chosen(KWCDepot);
    dialog.SetPriceVisible(m_kind.PricedLines);
    dialog.SetStockColumnVisible(m_kind.Kind != K::PurchaseIn && m_kind.Kind != K::PurchaseReturn);
    dialog.FilterPanel->setVisible(add);
    dialog.KWEdit1->setEnabled(add);
    dialog.KWBOK->setText(add ? QStringLiteral("添加") : QStringLiteral("确定"));
    // The dialog holds a pointer to Lines itself; this callback lets the grid and the total follow
    // its changes while it is still open.
    dialog.LinesChanged = [this] { RefreshLines(); };
    if (!add) {
        // value() gives a blank line when no row is current, where indexing would be out of range.
        const QString goods = Lines.value(CurrentLine()).GoodsId;
        const QString depot = dialog.DepotId;
        const bool goodsRow = m_kind.ModListsGoodsRow;
        // Everything is captured by value, so the query does not depend on Lines, which may change
        // while the dialog is open.
        dialog.ModGoodsQuery = [goods, depot, goodsRow](TQuery &q) { OpenModGoods(q, depot, goods, goodsRow); };
    }
}

void TStockDocForm::KWBAddClick()
{
    if (KWCDepot->ItemIndex() < 0) {
        RefuseWithError(KWCDepot, m_kind.AddNeedsDepot);
        return;
    }
    TStockLineDialog dialog(this);
    {
        const TWaitCursor wait;
        PrepareLineDialog(dialog, true);
        // Runs after PrepareLineDialog, which supplies the depot and the kind's settings.
        dialog.OpenGoods();
    }
    dialog.exec();
}

void TStockDocForm::KWBModClick()
{
    const int row = CurrentLine();
    if (Lines.isEmpty() || row < 0)
        return;
    TStockLineDialog dialog(this);
    PrepareLineDialog(dialog, false);
    // PrepareLineDialog has by now set ModGoodsQuery for the line being changed, so it must stay
    // ahead of this call.
    dialog.OpenGoods();
    dialog.StartWith(Lines[row]);
    dialog.exec();
}

QString TStockDocForm::DeleteQuestion(const TStockDocLine &line) const
{
    // Both questions have the same wording; this one only adds colour tags around the verb and the
    // goods name.
    if (m_kind.RedDeleteQuestion)
        return QStringLiteral("确认<Red>删除</C>选中的商品<Red>[") + line.Name + QStringLiteral("]</C>吗？");
    return QStringLiteral("确认删除选中的商品[") + line.Name + QStringLiteral("]吗？");
}

void TStockDocForm::KWBDelClick()
{
    const int row = CurrentLine();
    if (Lines.isEmpty() || row < 0)
        return;
    if (ShowConfirmDlg(DeleteQuestion(Lines[row])) == prCancel)
        return;
    // RefreshLines keeps the position, so the line that moves up into this place becomes current,
    // or the new last line if the last was removed.
    Lines.removeAt(row);
    RefreshLines();
}

void TStockDocForm::KWBOkClick()
{
    // An empty list ends here without a message; a missing depot or keeper is reported by the
    // check.
    if (Lines.isEmpty() || !ValidateDocumentHead())
        return;
    SaveDocument();
}

// QDialog sends accept(), reject() and the closing of a visible dialog through here, so one
// question covers them all. After a successful save Lines is already empty and nothing is asked.
void TStockDocForm::done(int result)
{
    // The close request: a list with lines asks whether to save it first.
    if (!Lines.isEmpty()) {
        // Brings the entry page forward, so the lines in question are visible behind the message.
        KWPageControl1->setCurrentIndex(0);
        switch (ShowYesNoCancelDlg(m_kind.CloseQuestion)) {
        case prYes:
            // A refused or failed save keeps the form open with its lines.
            if (!SaveDocument())
                return;
            break;
        case prNo:
            Lines.clear();
            RefreshLines();
            break;
        // Any other answer returns without reaching the base class, so the dialog stays open and
        // unchanged.
        default: return;
        }
    }
    TBaseForm::done(result);
}
