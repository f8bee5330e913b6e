/*
 * Lists the company departments from SetDepartment and hands adding and editing to the shared name
 * dialog and deleting to DeleteDepartment, with dID naming the row.
 */
#include "office/departmentsform.h"

#include "office/core/smalllists.h"
#include "office/namelistpages.h"

TDepartmentsForm::TDepartmentsForm(QWidget *parent)
    : TListPage(QStringLiteral("公司部门"), QStringLiteral("F_SetDepartment.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetDepartment"));
    SetNameColumns(this, QStringLiteral("部门名称"));
}

void TDepartmentsForm::OpenRows(TQuery &query)
{
    OpenNameRows(query, QStringLiteral("SetDepartment"));
}

void TDepartmentsForm::AddClick()
{
    // The number tells the shared dialog its task: 21 adds a department and 22 in EditClick
    // modifies one.
    if (RunNameDialog(this, 21))
        Reload();
}

void TDepartmentsForm::EditClick()
{
    if (ConfirmRow(this, QStringLiteral("您确认要修改您所选的公司部门吗？")))
        EditName(this, 22, Current(QStringLiteral("dID")));
}

void TDepartmentsForm::DeleteClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要删除您所选的公司部门吗？")))
        return;
    DeleteAndReload(this, [this] { return DeleteDepartment(Current(QStringLiteral("dID"))); });
}
