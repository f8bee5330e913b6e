/*
 * Changes a member's password from the old one, the new one and its confirmation. The caller fills
 * in card number and name, which are read-only here and go to ChangeMemberPassword with the typed
 * texts. That function does the checking and answers with the field at fault, which Save turns
 * into a message at the matching edit.
 */
#include "members/memberpassworddialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "service/memberchanges.h"

TMemberPasswordDialog::TMemberPasswordDialog(QWidget *parent) : TEditDialog(QStringLiteral("修改会员密码"), parent)
{
    setObjectName(QStringLiteral("F_ChangePassword"));
    btnOK->setText(QStringLiteral("保存"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    edtCardNo = AddEdit(QStringLiteral("会员编号："), QStringLiteral("edtCardNo"));
    edtName = AddEdit(QStringLiteral("会员名称："), QStringLiteral("edtName"));
    edtCardNo->setReadOnly(true);
    edtName->setReadOnly(true);
    edtOld = AddEdit(QStringLiteral("旧密码："), QStringLiteral("edtOld"));
    edtNew = AddEdit(QStringLiteral("新密码："), QStringLiteral("edtNew"));
    edtConfirm = AddEdit(QStringLiteral("确认密码："), QStringLiteral("edtConfirm"));
    for (TKWEdit *e : {edtOld, edtNew, edtConfirm})
        e->SetPasswordChar(QLatin1Char('*'));
    SetEnterOrder({edtOld, edtNew, edtConfirm, btnOK});
    edtOld->setFocus();
}

bool TMemberPasswordDialog::Save()
{
    QString text;
    TPasswordField field = pfNone;
    // A failed call leaves field at pfNone, which also means success, so it has to return here
    // before the switch could lead on to the success message.
    if (!ReportingFailure([&] {
            field = ChangeMemberPassword(edtCardNo->text(), edtName->text(), edtOld->text(), edtNew->text(),
                                         edtConfirm->text(), text);
        }))
        return false;
    switch (field) {
    case pfNew: return RefuseWithSystemInfo(edtNew, text);
    case pfOld: return RefuseWithSystemInfo(edtOld, text);
    case pfNone: break;
    }
    ShowMessageBox(QStringLiteral("密码修改完成！"), QStringLiteral("系统信息"));
    return true;
}
