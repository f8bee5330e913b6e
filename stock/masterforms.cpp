/*
 * Provides the supplier and depot lists with their edit dialogs and registers them under class
 * names, from which new windows are made. A list copies its current row into the dialog's fields,
 * and the dialog's Save checks them, fills a record and hands it to the storing routine, where 0
 * rows written counts as not saved. The two pairs differ in who does what: the supplier dialog is
 * told its mode through Mode and leaves the reload to its list, while the depot dialog derives the
 * mode from its number field and reloads the list itself.
 */
#include "stock/masterforms.h"

#include "controls/kwbuttons.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumedits.h"
#include "controls/kwpngbutton.h"
#include "foundation/formregistry.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"
#include "stock/docforms.h"
#include "stock/core/stockmaster.h"
#include "stock/viewforms.h"
#include "service/billguard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString kSpaced = QStringLiteral("         "); // between the two characters of a menu entry

// The dialog's fields inside a group box captioned `title`.
void GroupFields(TEditDialog *dialog, QVBoxLayout *body, QFormLayout *fields, const QString &title)
{
    auto *group = new QGroupBox(title, dialog);
    // A layout can have only one parent, so it has to leave the body before the group's layout
    // takes it over. Taking it out does not delete it or its fields.
    body->removeItem(fields);
    auto *inner = new QVBoxLayout(group);
    inner->addLayout(fields);
    // Position 0 keeps the group above whatever else the body holds.
    body->insertWidget(0, group);
}

// An information dialog, then the focus on the field; false.
bool Inform(QWidget *field, const QString &text)
{
    // The focus is set once the message is closed. The false result lets a Save show the message
    // and refuse in one return statement.
    ShowInfoDlg(text);
    field->setFocus();
    return false;
}

TKWMemo *MemoField(QWidget *parent)
{
    auto *memo = new TKWMemo(parent);
    // The object name is fixed, so a dialog should hold only one such memo.
    memo->setObjectName(QStringLiteral("KWMemo1"));
    memo->setFixedHeight(60);
    return memo;
}

// "设置显示列" first, then the standard entries with the list's spacing.
void StockMenu(TListPage *page, QMenu *menu)
{
    auto *columns = new QAction(QStringLiteral("设置显示列"), menu);
    // With the page as context, the connection ends when the page is destroyed.
    QObject::connect(columns, &QAction::triggered, page, [page] { ChooseGridColumns(page->cxGrid1); });
    // For an empty menu value(0) is null, and insertAction then appends the entry.
    menu->insertAction(menu->actions().value(0), columns);
}

} // namespace

// The supplier dialog.

TSupplierDialog::TSupplierDialog(QWidget *parent) : TEditDialog(QStringLiteral("供货商信息录入"), parent)
{
    // Only builds the fields. The caller sets Mode and, for an existing supplier, the texts before
    // it runs the dialog.
    setObjectName(QStringLiteral("F_YielderInfo"));
    KWEdit1 = AddEdit(QStringLiteral("编  号"), QStringLiteral("KWEdit1"));
    KWEdit1->SetMaxLength(20);
    KWEdit2 = AddEdit(QStringLiteral("名  称"), QStringLiteral("KWEdit2"));
    KWEdit2->SetMaxLength(100);
    KWEdit3 = AddEdit(QStringLiteral("联系人"), QStringLiteral("KWEdit3"));
    KWEdit4 = AddEdit(QStringLiteral("电  话"), QStringLiteral("KWEdit4"));
    KWEdit5 = AddEdit(QStringLiteral("手  机"), QStringLiteral("KWEdit5"));
    for (TKWEdit *e : {KWEdit3, KWEdit4, KWEdit5})
        e->SetMaxLength(50);
    KWFloatEdit1 = new TKWFloatEdit(this);
    KWFloatEdit1->setObjectName(QStringLiteral("KWFloatEdit1"));
    KWFloatEdit1->SetTabOnEnter(true);
    KWFloatEdit1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    AddField(QStringLiteral("欠  款"), KWFloatEdit1);
    KWEdit6 = AddEdit(QStringLiteral("地  址"), QStringLiteral("KWEdit6"));
    KWEdit6->SetMaxLength(200);
    KWMemo1 = MemoField(this);
    AddField(QStringLiteral("备  注"), KWMemo1);
    GroupFields(this, Body, Fields, QStringLiteral("供货商信息设置"));
    SetEnterOrder({KWEdit1, KWEdit2, KWEdit3, KWEdit4, KWEdit5, KWFloatEdit1, KWEdit6});
    resize(360, 380);
}

bool TSupplierDialog::Save()
{
    // Checks run before anything is written, and each refusal puts the focus on the field at
    // fault. The callers reload their list only when the dialog was accepted.
    TSupplier s;
    s.Id = KWEdit1->Text().trimmed();
    s.Name = KWEdit2->Text().trimmed();
    if (s.Id.isEmpty())
        return Inform(KWEdit1, QStringLiteral("供货商编号不能为空！"));
    if (s.Name.isEmpty())
        return Inform(KWEdit2, QStringLiteral("供货商名称不能为空！"));
    const bool add = Mode == TEditKind::Add;
    // Shared by the check before saving and the failed insert after it. The number is selected so
    // that typing replaces it.
    const auto duplicate = [this] {
        KWEdit1->selectAll();
        return RefuseWithError(KWEdit1, QStringLiteral("供货商编号已经存在，请重新录入！"));
    };
    // Asked only when adding, because a supplier being modified would always find its own number.
    if (add && SupplierExists(s.Id))
        return duplicate();
    // Unlike number and name, these texts are stored as typed, blanks included.
    s.LinkMan = KWEdit3->Text();
    s.Tel = KWEdit4->Text();
    s.MobileTel = KWEdit5->Text();
    s.Addr = KWEdit6->Text();
    s.Memo = KWMemo1->toPlainText();
    // EditClick fills this field through MoneyText, so whatever that writes must be readable here.
    s.Arrearage = Money::FromString(KWFloatEdit1->Text());
    if (SaveSupplier(s, add) > 0)
        return true;
    // Another station stored the number since the check above.
    return add ? duplicate() : false;
}

// The supplier list.

TSuppliersForm::TSuppliersForm(QWidget *parent)
    : TListPage(QStringLiteral("供货商设置"), QStringLiteral("F_YielderManage.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_YielderManage"));
    resize(900, 560);
    KWPNGButton4 = AddCommand(QStringLiteral("导出"), QStringLiteral("KWPNGButton4"), QString(),
                              [this] { ExportGridToXls(cxGrid1, this); });
    KWPNGButton5 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton5"), QString(), [this] { close(); });
    SetMenuCaptions(QStringLiteral("添") + kSpaced + QStringLiteral("加"), QStringLiteral("修") + kSpaced + QStringLiteral("改"),
                    QStringLiteral("删") + kSpaced + QStringLiteral("除"));
    PopupMenu1->addAction(QStringLiteral("导") + kSpaced + QStringLiteral("出"), this,
                          [this] { ExportGridToXls(cxGrid1, this); });
    StockMenu(this, PopupMenu1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("供货商信息："), this));
    // OpenRows reads this field, so it must exist before the list is first loaded.
    KWEdit1 = new TKWEdit(this);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    KWEdit1->setToolTip(QStringLiteral("输入所要查询的供货商信息"));
    KWEdit1->setMinimumWidth(220);
    bar->addWidget(KWEdit1);
    BitBtn1 = FormButton(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this);
    bar->addWidget(BitBtn1);
    lblHint = new QLabel(QStringLiteral("双击选中供货商。"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setStyleSheet(QStringLiteral("color: #0000c0"));
    // Hidden until SetPickerMode turns it on.
    lblHint->hide();
    bar->addWidget(lblHint);
    bar->addStretch();
    // Position 1 puts the query bar right after the first item of the body.
    Body->insertLayout(1, bar);
    // Enter goes through the button, so both ways run the same QueryClick.
    RunOnEnter(KWEdit1, [this] { BitBtn1->click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TSuppliersForm::QueryClick);

    // Built apart from the others because its footer has to be set to a sum first.
    TGridColumn owed = GridColumn(QStringLiteral("yArrearage"), QStringLiteral("欠款金额"), 90, true, true);
    owed.Footer = TGridColumn::fkSum;
    cxGrid1->SetColumns({GridColumn(QStringLiteral("yID"), QStringLiteral("编号"), 70),
                         GridColumn(QStringLiteral("yName"), QStringLiteral("名称"), 160),
                         GridColumn(QStringLiteral("yLinkMan"), QStringLiteral("联系人"), 80),
                         GridColumn(QStringLiteral("yTel"), QStringLiteral("联系电话"), 100),
                         GridColumn(QStringLiteral("yMobileTel"), QStringLiteral("联系手机"), 100), owed,
                         GridColumn(QStringLiteral("yAddr"), QStringLiteral("联系地址"), 160),
                         GridColumn(QStringLiteral("yMemo"), QStringLiteral("备注"), 120)});
}

void TSuppliersForm::SetPickerMode(bool on)
{
    // The flag changes what EditClick does; the hint tells the user about it.
    m_picker = on;
    lblHint->setVisible(on);
}

void TSuppliersForm::OpenRows(TQuery &query)
{
    // The wait cursor lasts until the end of this function, so it covers the whole query.
    const TWaitCursor wait;
    // Every reload, also one after an edit or a deletion, uses the text standing in the query box
    // at that moment.
    OpenSuppliers(query, KWEdit1->Text());
}

void TSuppliersForm::QueryClick()
{
    Reload();
    // The text stays selected, so the next query can be typed straight over it.
    KWEdit1->setFocus();
    KWEdit1->selectAll();
}

void TSuppliersForm::AddClick()
{
    TSupplierDialog dialog(this);
    dialog.Mode = TEditKind::Add;
    // The supplier dialog does not touch the list, so the reload happens here, and only after a
    // save.
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TSuppliersForm::EditClick()
{
    if (!HasRow())
        return;
    // When picking, the same action chooses the row instead of editing it: the window closes as
    // accepted with its cursor still on the chosen supplier.
    if (m_picker) {
        accept();
        return;
    }
    TSupplierDialog dialog(this);
    dialog.Mode = TEditKind::Modify;
    dialog.KWEdit1->setText(Current(QStringLiteral("yID")));
    // The number is the key under which the supplier is saved. Disabling the field does not set
    // the mode here; Mode does.
    dialog.KWEdit1->setEnabled(false);
    dialog.KWEdit2->setText(Current(QStringLiteral("yName")));
    dialog.KWEdit3->setText(Current(QStringLiteral("yLinkMan")));
    dialog.KWEdit4->setText(Current(QStringLiteral("yTel")));
    dialog.KWEdit5->setText(Current(QStringLiteral("yMobileTel")));
    dialog.KWEdit6->setText(Current(QStringLiteral("yAddr")));
    dialog.KWMemo1->setPlainText(Current(QStringLiteral("yMemo")));
    // Read into Money and written out again, so the field shows the amount in the usual money
    // format.
    dialog.KWFloatEdit1->setText(MoneyText(Money::FromString(Current(QStringLiteral("yArrearage")))));
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TSuppliersForm::DeleteClick()
{
    // Without a row the question is not asked at all.
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("确认删除选中的供货商吗？")) == prCancel)
        return;
    TSupplierDelete outcome = TSupplierDelete::Gone;
    // Current is read when the deletion runs, after the confirmation. A failure leaves the list as
    // it was.
    if (!ReportingFailure([&] { outcome = DeleteSupplier(Current(QStringLiteral("yID"))); }))
        return;
    // Its purchases would be listed under nobody, or under whoever takes its number next.
    if (outcome == TSupplierDelete::HasDocuments)
        ShowInfoDlg(QStringLiteral("该供货商已有采购单据, 不能删除! "));
    else
        Reload();
}

// The depot dialog.

TDepotDialog::TDepotDialog(TDepotsForm *list, const QString &keeper)
    : TEditDialog(QStringLiteral("仓库信息录入"), list), m_list(list)
{
    // The list is both the dialog's parent and its source of rows, so it has to outlive the
    // dialog.
    setObjectName(QStringLiteral("F_GetDepot"));
    KWEdit1 = AddEdit(QStringLiteral("仓库编号"), QStringLiteral("KWEdit1"));
    KWEdit1->SetMaxLength(10);
    KWEdit2 = AddEdit(QStringLiteral("仓库名称"), QStringLiteral("KWEdit2"));
    KWEdit2->SetMaxLength(50);
    KWComboBox1 = new TKWComboBox(this);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    // Staff in service are offered; a keeper stopped since stays listed for the depot they keep,
    // so that changing its name or memo does not ask for a new keeper.
    int kept = -1;
    // When this read fails the box has no entries, and the depot cannot be saved because a keeper
    // is required.
    ReportingFailure([&] {
        const TQuery q = OpenSqlOn(GlobalConnection(),
                                   QStringLiteral("select pName, pID from PersonnelInfo where pState = 1 or pID = :keeper"),
                                   {{QStringLiteral("keeper"), keeper}});
        for (int r = 0; r < q.RecordCount(); ++r) {
            const QString id = q.Value(r, 1).toString().trimmed();
            // Both sides are trimmed, so padding in a stored id does not hide the match. An empty
            // keeper, as for a new depot, never matches.
            if (!keeper.isEmpty() && id == keeper.trimmed())
                kept = r;
            // Name and id travel in one entry; Save gets the keeper back through ItemEx.
            KWComboBox1->AddItemEx(q.Value(r, 0).toString().trimmed() + QLatin1Char('&') + id);
        }
    });
    KWComboBox1->SetItemIndex(kept);
    AddField(QStringLiteral("仓 管 员"), KWComboBox1);
    KWMemo1 = MemoField(this);
    AddField(QStringLiteral("备    注"), KWMemo1);
    GroupFields(this, Body, Fields, QStringLiteral("仓库信息设置"));
    SetEnterOrder({KWEdit1, KWEdit2, KWComboBox1});
    resize(340, 280);
}

bool TDepotDialog::Save()
{
    // EditClick disables this field, which is how Save knows that the depot exists already.
    const bool add = KWEdit1->isEnabled();
    TDepot d;
    d.Id = KWEdit1->Text().trimmed();
    d.Name = KWEdit2->Text().trimmed();
    if (add && d.Id.isEmpty())
        return RefuseWithError(KWEdit1, QStringLiteral("仓库编号不可为空! "));
    // Checked in both modes, since the name can be changed; the number is checked only when
    // adding.
    if (d.Name.isEmpty())
        return RefuseWithError(KWEdit2, QStringLiteral("仓库名称不可为空! "));
    if (KWComboBox1->ItemIndex() < 0)
        return RefuseWithError(KWComboBox1, QStringLiteral("仓管员不可为空! "));
    const QString duplicate = QStringLiteral("该仓库编号已经存在, 请重新录入! ");
    // Compares with the rows as last loaded; a number stored since then comes to light when
    // SaveDepot writes 0 rows.
    if (add && m_list->Locate(QStringLiteral("sID"), d.Id))
        return RefuseWithError(KWEdit1, duplicate);
    // A depot being modified keeps its number, whatever the rule says about it.
    if (const QString problem = DepotIdProblem(d.Id); add && !problem.isEmpty())
        return RefuseWithError(KWEdit1, problem);
    d.Admin = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    d.Memo = KWMemo1->toPlainText();
    // Without this, changing the name of the default depot would save it with the mark cleared. It
    // relies on the list still standing on the edited row, which holds because Locate above runs
    // only when adding.
    d.IsDefault = !add && m_list->Current(QStringLiteral("sIsDefault")).toInt() == 1;
    if (SaveDepot(d, add) == 0)
        // A number another station stored since the list was read.
        return add ? RefuseWithError(KWEdit1, duplicate) : false;
    // First reload, then search: the order matters for a new depot, which the old rows do not
    // contain.
    m_list->Reload();
    m_list->Locate(QStringLiteral("sID"), d.Id);
    return true;
}

// The depot list.

TDepotsForm::TDepotsForm(QWidget *parent) : TListPage(QStringLiteral("仓库设置"), QStringLiteral("F_SetDepot.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDepot"));
    resize(720, 480);
    KWPNGButton4 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton4"), QString(), [this] { close(); });
    SetMenuCaptions(QStringLiteral("添") + kSpaced + QStringLiteral("加"), QStringLiteral("修") + kSpaced + QStringLiteral("改"),
                    QStringLiteral("删") + kSpaced + QStringLiteral("除"));
    StockMenu(this, PopupMenu1);
    TGridColumn id = GridColumn(QStringLiteral("sID"), QStringLiteral("编号"), 70);
    id.Footer = TGridColumn::fkCount;
    // sAdmin and sIsDefault are read back by name when a depot is edited and saved, so they cannot
    // be dropped from the rows.
    cxGrid1->SetColumns({id, GridColumn(QStringLiteral("sName"), QStringLiteral("名称"), 160),
                         GridColumn(QStringLiteral("sAdminName"), QStringLiteral("管理员"), 100),
                         GridColumn(QStringLiteral("sMemo"), QStringLiteral("备注"), 200),
                         GridColumn(QStringLiteral("sIsDefault"), QStringLiteral("默认"), 40, false),
                         GridColumn(QStringLiteral("sAdmin"), QStringLiteral("管理员编号"), 70, false)});
}

void TDepotsForm::OpenRows(TQuery &query)
{
    // Run on each load, before the depots are read, so that the result already includes what it
    // may add.
    EnsureSystemDepot();
    OpenDepots(query);
}

void TDepotsForm::AddClick()
{
    TDepotDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The list was read again by the dialog: the cursor to the last row.
    const int last = cxGrid1->Proxy()->rowCount() - 1;
    // For three rows last is 2; for none it is -1 and the cursor is not moved.
    if (last >= 0)
        cxGrid1->View()->setCurrentIndex(cxGrid1->Proxy()->index(last, 0));
}

void TDepotsForm::EditClick()
{
    if (!HasRow())
        return;
    // Passing the keeper here lets the constructor list and select someone who is no longer in
    // service.
    TDepotDialog dialog(this, Current(QStringLiteral("sAdmin")));
    dialog.KWEdit1->setText(Current(QStringLiteral("sID")));
    // Must happen before exec: with the field enabled, Save would treat the depot as new and
    // refuse its number as a duplicate.
    dialog.KWEdit1->setEnabled(false);
    dialog.KWEdit2->setText(Current(QStringLiteral("sName")));
    dialog.KWMemo1->setPlainText(Current(QStringLiteral("sMemo")));
    // Nothing to do afterwards, since Save reloads the list and returns to the depot.
    dialog.exec();
}

void TDepotsForm::DeleteClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("sID"));
    // Refused up front, before the question and without a call to DeleteDepot.
    if (id == kSystemDepotId) {
        ShowInfoDlg(QStringLiteral("该仓库为系统默认, 不能删除! "));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认删除该仓库信息？")) == prCancel)
        return;
    TDepotDelete outcome = TDepotDelete::Gone;
    // The outcome is looked at only if the call succeeded. HoldsStock and HasDocuments leave the
    // list alone; any other outcome reads it again, so a depot that is already gone disappears
    // too.
    if (!ReportingFailure([&] { outcome = DeleteDepot(id); }))
        return;
    // Its stock and its documents would vanish from the stock query and the documents' pages.
    if (outcome == TDepotDelete::HoldsStock)
        ShowInfoDlg(QStringLiteral("该仓库还有库存, 不能删除! "));
    else if (outcome == TDepotDelete::HasDocuments)
        ShowInfoDlg(QStringLiteral("该仓库已有出入库单据, 不能删除! "));
    else
        Reload();
}

void RegisterStockForms()
{
    // Each factory makes a new window without a parent. The names are the keys by which windows
    // are asked for, so they must match the callers' text exactly.
    RegisterFormClass(QStringLiteral("TF_YielderManage"), [] { return new TSuppliersForm; });
    RegisterFormClass(QStringLiteral("TF_SetDepot"), [] { return new TDepotsForm; });
    // The document and view windows register themselves through their own functions, so one call
    // to this routine covers them too.
    RegisterStockDocumentForms();
    RegisterStockViewForms();
}
