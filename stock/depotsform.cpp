/*
 * Lists the depots and adds, changes or deletes one at a time. The dialog works directly on the
 * list that opened it: Save looks for duplicates in the list's rows, takes the default mark from
 * its current row, and after writing reloads it and goes to the saved depot. Whether Save adds or
 * modifies depends on the number field being enabled, so EditClick must disable it before the
 * dialog runs. Every load calls EnsureSystemDepot before it reads the depots, and DeleteClick
 * refuses to remove the depot with that fixed id.
 */
#include "stock/depotsform.h"

#include "stock/masterlistparts.h"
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

TDepotDialog::TDepotDialog(TDepotsForm *list, const QString &keeper)
    : TEditDialog(QStringLiteral("仓库信息录入"), list), m_list(list)
{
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
    // If the staff cannot be read, the box stays empty and Save refuses for want of a keeper.
    ReportingFailure([&] {
        const TQuery q =
            OpenSqlOn(GlobalConnection(),
                      QStringLiteral("select pName, pID from PersonnelInfo where pState = 1 or pID = :keeper"),
                      {{QStringLiteral("keeper"), keeper}});
        for (int r = 0; r < q.RecordCount(); ++r) {
            const QString id = q.Value(r, 1).toString().trimmed();
            // Each row adds one entry, so the row number also serves as the index of the entry.
            if (!keeper.isEmpty() && id == keeper.trimmed())
                kept = r;
            KWComboBox1->AddItemEx(q.Value(r, 0).toString().trimmed() + QLatin1Char('&') + id);
        }
    });
    // Still -1 for a new depot, which leaves nothing chosen and makes the user pick a keeper.
    KWComboBox1->SetItemIndex(kept);
    AddField(QStringLiteral("仓 管 员"), KWComboBox1);
    KWMemo1 = MasterMemoField(this);
    AddField(QStringLiteral("备    注"), KWMemo1);
    GroupMasterFields(this, Body, Fields, QStringLiteral("仓库信息设置"));
    SetEnterOrder({KWEdit1, KWEdit2, KWComboBox1});
    resize(340, 280);
}

bool TDepotDialog::Save()
{
    // The enabled state of the number field is the only sign of the mode.
    const bool add = KWEdit1->isEnabled();
    TDepot d;
    d.Id = KWEdit1->Text().trimmed();
    d.Name = KWEdit2->Text().trimmed();
    if (add && d.Id.isEmpty())
        return RefuseWithError(KWEdit1, QStringLiteral("仓库编号不可为空! "));
    if (d.Name.isEmpty())
        return RefuseWithError(KWEdit2, QStringLiteral("仓库名称不可为空! "));
    if (KWComboBox1->ItemIndex() < 0)
        return RefuseWithError(KWComboBox1, QStringLiteral("仓管员不可为空! "));
    const QString duplicate = QStringLiteral("该仓库编号已经存在, 请重新录入! ");
    // In modify mode the search is skipped: it would find the depot itself, and the list has to
    // stay on its row for the default mark read below.
    if (add && m_list->Locate(QStringLiteral("sID"), d.Id))
        return RefuseWithError(KWEdit1, duplicate);
    // The result counts only for a new depot, so one whose existing number breaks the rule can
    // still be changed.
    if (const QString problem = DepotIdProblem(d.Id); add && !problem.isEmpty())
        return RefuseWithError(KWEdit1, problem);
    d.Admin = KWComboBox1->ItemEx(KWComboBox1->ItemIndex());
    d.Memo = KWMemo1->toPlainText();
    // Carried over from the list because the dialog has no field for it; a new depot is never the
    // default.
    d.IsDefault = !add && m_list->Current(QStringLiteral("sIsDefault")).toInt() == 1;
    if (SaveDepot(d, add) == 0)
        // A number another station stored since the list was read.
        return add ? RefuseWithError(KWEdit1, duplicate) : false;
    // Reloaded before the search, since a new depot is not among the rows until then.
    m_list->Reload();
    m_list->Locate(QStringLiteral("sID"), d.Id);
    return true;
}

// The depot list.

TDepotsForm::TDepotsForm(QWidget *parent)
    : TListPage(QStringLiteral("仓库设置"), QStringLiteral("F_SetDepot.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDepot"));
    resize(720, 480);
    KWPNGButton4 = AddCommand(QStringLiteral("关闭"), QStringLiteral("KWPNGButton4"), QString(), [this] { close(); });
    SetMenuCaptions(QStringLiteral("添") + kMenuSpacing + QStringLiteral("加"),
                    QStringLiteral("修") + kMenuSpacing + QStringLiteral("改"),
                    QStringLiteral("删") + kMenuSpacing + QStringLiteral("除"));
    StockListMenu(this, PopupMenu1);
    TGridColumn id = GridColumn(QStringLiteral("sID"), QStringLiteral("编号"), 70);
    id.Footer = TGridColumn::fkCount;
    // EditClick reads sAdmin and Save reads sIsDefault from the current row, so both must stay in
    // the rows even though the dialog never shows the mark.
    cxGrid1->SetColumns({id, GridColumn(QStringLiteral("sName"), QStringLiteral("名称"), 160),
                         GridColumn(QStringLiteral("sAdminName"), QStringLiteral("管理员"), 100),
                         GridColumn(QStringLiteral("sMemo"), QStringLiteral("备注"), 200),
                         GridColumn(QStringLiteral("sIsDefault"), QStringLiteral("默认"), 40, false),
                         GridColumn(QStringLiteral("sAdmin"), QStringLiteral("管理员编号"), 70, false)});
}

void TDepotsForm::OpenRows(TQuery &query)
{
    // Comes before the read, so that a depot it adds shows in the same load.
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
    // An empty list gives -1 and keeps its cursor as it is.
    if (last >= 0)
        cxGrid1->View()->setCurrentIndex(cxGrid1->Proxy()->index(last, 0));
}

void TDepotsForm::EditClick()
{
    if (!HasRow())
        return;
    // The keeper goes to the constructor because the staff list is read and preselected there.
    TDepotDialog dialog(this, Current(QStringLiteral("sAdmin")));
    dialog.KWEdit1->setText(Current(QStringLiteral("sID")));
    // Switches Save to modify and keeps the key from being changed.
    dialog.KWEdit1->setEnabled(false);
    dialog.KWEdit2->setText(Current(QStringLiteral("sName")));
    dialog.KWMemo1->setPlainText(Current(QStringLiteral("sMemo")));
    // The result is not needed: a successful Save has already reloaded the list.
    dialog.exec();
}

void TDepotsForm::DeleteClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("sID"));
    // Checked before the question, so nobody confirms a deletion that is then refused.
    if (id == kSystemDepotId) {
        ShowInfoDlg(QStringLiteral("该仓库为系统默认, 不能删除! "));
        return;
    }
    if (ShowConfirmDlg(QStringLiteral("确认删除该仓库信息？")) == prCancel)
        return;
    TDepotDelete outcome = TDepotDelete::Gone;
    // After a failure the list stays as it was. Of the outcomes, the two refusals only inform; any
    // other, Gone included, reloads the list.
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
