/*
 * Shows the supplier list with its search box and lets the user add, edit, delete, export or pick
 * a supplier. The list form opens TSupplierDialog for adding and editing; the dialog checks and
 * stores the entry itself, and the list reloads only after it was accepted. In picker mode the
 * edit action closes the list with OK instead of opening the dialog. Searching goes through
 * Reload, with OpenRows supplying the rows for the text in the search box.
 */
#include "stock/suppliersform.h"

#include "stock/masterlistparts.h"
#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/waitcursor.h"
#include "stock/core/stockmaster.h"
#include "service/billguard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// An information dialog, then the focus on the field; false.
bool Inform(QWidget *field, const QString &text)
{
    ShowInfoDlg(text);
    field->setFocus();
    // The constant result lets Save show the message and refuse in a single return statement.
    return false;
}

} // namespace

// The supplier dialog.

TSupplierDialog::TSupplierDialog(QWidget *parent) : TEditDialog(QStringLiteral("供货商信息录入"), parent)
{
    setObjectName(QStringLiteral("F_YielderInfo"));
    KWEdit1 = AddEdit(QStringLiteral("编  号"), QStringLiteral("KWEdit1"));
    // The length limits are set on the inputs alone; Save does not check lengths again.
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
    KWMemo1 = MasterMemoField(this);
    AddField(QStringLiteral("备  注"), KWMemo1);
    GroupMasterFields(this, Body, Fields, QStringLiteral("供货商信息设置"));
    // The memo is left out of this chain, so the address is its last field.
    SetEnterOrder({KWEdit1, KWEdit2, KWEdit3, KWEdit4, KWEdit5, KWFloatEdit1, KWEdit6});
    resize(360, 380);
}

// Checks the number, then the name, and stops at the first one that is blank after trimming. True
// is returned only when SaveSupplier reports a stored row.
bool TSupplierDialog::Save()
{
    TSupplier s;
    s.Id = KWEdit1->Text().trimmed();
    s.Name = KWEdit2->Text().trimmed();
    if (s.Id.isEmpty())
        return Inform(KWEdit1, QStringLiteral("供货商编号不能为空！"));
    if (s.Name.isEmpty())
        return Inform(KWEdit2, QStringLiteral("供货商名称不能为空！"));
    const bool add = Mode == TEditKind::Add;
    // Shared by the check before saving and the failed insert after it, so both give the same
    // message with the number selected for retyping.
    const auto duplicate = [this] {
        KWEdit1->selectAll();
        return RefuseWithError(KWEdit1, QStringLiteral("供货商编号已经存在，请重新录入！"));
    };
    // Only a new supplier is checked; when editing, the number naturally exists already.
    if (add && SupplierExists(s.Id))
        return duplicate();
    // Unlike the number and name, these texts are stored as typed, with surrounding spaces.
    s.LinkMan = KWEdit3->Text();
    s.Tel = KWEdit4->Text();
    s.MobileTel = KWEdit5->Text();
    s.Addr = KWEdit6->Text();
    s.Memo = KWMemo1->toPlainText();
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
    SetMenuCaptions(QStringLiteral("添") + kMenuSpacing + QStringLiteral("加"),
                    QStringLiteral("修") + kMenuSpacing + QStringLiteral("改"),
                    QStringLiteral("删") + kMenuSpacing + QStringLiteral("除"));
    PopupMenu1->addAction(QStringLiteral("导") + kMenuSpacing + QStringLiteral("出"), this,
                          [this] { ExportGridToXls(cxGrid1, this); });
    StockListMenu(this, PopupMenu1);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("供货商信息："), this));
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
    // Stays hidden until SetPickerMode turns it on.
    lblHint->hide();
    bar->addWidget(lblHint);
    bar->addStretch();
    // Index 1 puts the search bar after the first item of the page's layout.
    Body->insertLayout(1, bar);
    // Enter presses the button instead of calling QueryClick directly, so both routes stay the
    // same and a disabled button blocks both.
    RunOnEnter(KWEdit1, [this] { BitBtn1->click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TSuppliersForm::QueryClick);

    TGridColumn owed = GridColumn(QStringLiteral("yArrearage"), QStringLiteral("欠款金额"), 90, true, true);
    owed.Footer = TGridColumn::fkSum;
    // EditClick and DeleteClick ask for the current row's values by these same field names; a
    // field renamed here must be renamed there too.
    cxGrid1->SetColumns({GridColumn(QStringLiteral("yID"), QStringLiteral("编号"), 70),
                         GridColumn(QStringLiteral("yName"), QStringLiteral("名称"), 160),
                         GridColumn(QStringLiteral("yLinkMan"), QStringLiteral("联系人"), 80),
                         GridColumn(QStringLiteral("yTel"), QStringLiteral("联系电话"), 100),
                         GridColumn(QStringLiteral("yMobileTel"), QStringLiteral("联系手机"), 100), owed,
                         GridColumn(QStringLiteral("yAddr"), QStringLiteral("联系地址"), 160),
                         GridColumn(QStringLiteral("yMemo"), QStringLiteral("备注"), 120)});
}

// Changes only the flag and the hint. The different behaviour itself sits in EditClick, while
// adding and deleting work the same in both modes.
void TSuppliersForm::SetPickerMode(bool on)
{
    m_picker = on;
    lblHint->setVisible(on);
}

void TSuppliersForm::OpenRows(TQuery &query)
{
    // The wait cursor lasts until the end of this function, also when the query throws.
    const TWaitCursor wait;
    OpenSuppliers(query, KWEdit1->Text());
}

void TSuppliersForm::QueryClick()
{
    // The rows are read first; then the search text is selected so that the next typing replaces
    // it.
    Reload();
    KWEdit1->setFocus();
    KWEdit1->selectAll();
}

void TSuppliersForm::AddClick()
{
    TSupplierDialog dialog(this);
    dialog.Mode = TEditKind::Add;
    // A cancelled dialog has stored nothing, so the list is left as it is.
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TSuppliersForm::EditClick()
{
    if (!HasRow())
        return;
    // This test must come before the dialog is built: accept ends the form's exec with Accepted,
    // and the caller can then read the row that is still current. Without a current row the method
    // has already returned, so picking never closes on nothing.
    if (m_picker) {
        accept();
        return;
    }
    TSupplierDialog dialog(this);
    dialog.Mode = TEditKind::Modify;
    dialog.KWEdit1->setText(Current(QStringLiteral("yID")));
    // The number is the key the changes are saved under; locking it keeps the edit on the row it
    // was opened for.
    dialog.KWEdit1->setEnabled(false);
    dialog.KWEdit2->setText(Current(QStringLiteral("yName")));
    dialog.KWEdit3->setText(Current(QStringLiteral("yLinkMan")));
    dialog.KWEdit4->setText(Current(QStringLiteral("yTel")));
    dialog.KWEdit5->setText(Current(QStringLiteral("yMobileTel")));
    dialog.KWEdit6->setText(Current(QStringLiteral("yAddr")));
    dialog.KWMemo1->setPlainText(Current(QStringLiteral("yMemo")));
    // Passing the amount through Money puts it in the program's money text, which Save parses back
    // with Money::FromString.
    dialog.KWFloatEdit1->setText(MoneyText(Money::FromString(Current(QStringLiteral("yArrearage")))));
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TSuppliersForm::DeleteClick()
{
    // HasRow is tested first, so the question is not asked when there is no row to delete.
    if (!HasRow() || ShowConfirmDlg(QStringLiteral("确认删除选中的供货商吗？")) == prCancel)
        return;
    // The lambda fills this in. If the delete fails, the method returns before the value is looked
    // at and the list is not reloaded. Of the results, only HasDocuments keeps the list as it
    // stands; the others reload it, so a row that was already gone disappears too.
    TSupplierDelete outcome = TSupplierDelete::Gone;
    if (!ReportingFailure([&] { outcome = DeleteSupplier(Current(QStringLiteral("yID"))); }))
        return;
    // Its purchases would be listed under nobody, or under whoever takes its number next.
    if (outcome == TSupplierDelete::HasDocuments)
        ShowInfoDlg(QStringLiteral("该供货商已有采购单据, 不能删除! "));
    else
        Reload();
}
