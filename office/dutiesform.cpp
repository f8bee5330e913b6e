/*
 * Lists the company duties and lets the shared name dialog add and modify them, 31 for adding and
 * 32 for editing. EditClick and DeleteClick first ask RefusedSystemDuty, so a duty the system
 * keeps is turned away before any question is put.
 */
#include "office/dutiesform.h"

#include "core/prompts.h"
#include "office/core/smalllists.h"
#include "office/namelistpages.h"

namespace {

// A duty the system keeps is neither modified nor deleted: true (warned) for one.
bool RefusedSystemDuty(const QString &id)
{
    if (!IsSystemDuty(id))
        return false;
    ShowWarningDlg(QStringLiteral("该职务为系统默认,不能编辑"));
    return true;
}

} // namespace

TDutiesForm::TDutiesForm(QWidget *parent)
    : TListPage(QStringLiteral("公司职务"), QStringLiteral("F_SetDuty.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDuty"));
    SetNameColumns(this, QStringLiteral("职务名称"));
}

void TDutiesForm::OpenRows(TQuery &query)
{
    OpenNameRows(query, QStringLiteral("SetDuty"));
}

void TDutiesForm::AddClick()
{
    if (RunNameDialog(this, 31))
        Reload();
}

void TDutiesForm::EditClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("dID"));
    if (RefusedSystemDuty(id))
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要修改您所选的公司职务吗？")) == prCancel)
        return;
    EditName(this, 32, id);
}

void TDutiesForm::DeleteClick()
{
    if (!HasRow())
        return;
    const QString id = Current(QStringLiteral("dID"));
    if (RefusedSystemDuty(id))
        return;
    if (ShowConfirmDlg(QStringLiteral("您确认要删除您所选的公司职务吗？")) == prCancel)
        return;
    // The check goes by the duty's name, whereas the system check and the deletion go by dID; it
    // comes after the confirmation, and its text, when not empty, ends the deletion.
    const QString refusal = DutyDeleteRefusal(Current(QStringLiteral("dName")));
    if (!refusal.isEmpty()) {
        ShowWarningDlg(refusal);
        return;
    }
    DeleteAndReload(this, [&] { return DeleteDuty(id); });
}
