/*
 * Replaces a member's card number with a new one. ShowMember has to succeed before the dialog is
 * used, because it fills the old number label that Save later reads back as the number to change.
 * Save checks the new number, runs the change and leaves the result in NewNumber.
 */
#include "members/membercardchangedialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "service/memberchanges.h"
#include "service/memberrecords.h"
#include "core/officesql.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>

namespace {

// Stores the new label in the caller's pointer and also returns it, so one call can both set the
// field and hand the widget to AddField.
QLabel *AddValue(TEditDialog *form, QLabel *&label)
{
    label = new QLabel(form);
    label->setMinimumWidth(160);
    return label;
}

} // namespace

TMemberCardChangeDialog::TMemberCardChangeDialog(QWidget *parent) : TEditDialog(QStringLiteral("会员换卡"), parent)
{
    setObjectName(QStringLiteral("F_M_Change"));
    AddField(QStringLiteral("会员卡号："), AddValue(this, lblCardNo));
    AddField(QStringLiteral("会员姓名："), AddValue(this, lblName));
    AddField(QStringLiteral("卡内余额："), AddValue(this, lblBalance));
    AddField(QStringLiteral("会员积分："), AddValue(this, lblPoints));
    AddField(QStringLiteral("原卡号："), AddValue(this, lblOldNo));
    edtNewNo = AddEdit(QStringLiteral("新卡号："), QStringLiteral("edtNewNo"));
    edtMemo = AddEdit(QStringLiteral("备  注："), QStringLiteral("edtMemo"));
    SetEnterOrder({edtNewNo, edtMemo});
    edtNewNo->setFocus();
}

bool TMemberCardChangeDialog::ShowMember(const QString &cardNo)
{
    TQuery q;
    OpenParams(q, QSqlDatabase(), QStringLiteral("select cId, cName, cMoney, cLastInteg from Custom where cId = :id"),
               {{QStringLiteral("id"), cardNo}});
    // Without a record the labels are left untouched.
    if (q.RecordCount() == 0)
        return false;
    lblCardNo->setText(cardNo);
    lblName->setText(q.FieldByName(QStringLiteral("cName")).AsString().trimmed());
    lblBalance->setText(MoneyText(q.FieldByName(QStringLiteral("cMoney")).AsMoney()));
    lblPoints->setText(q.FieldByName(QStringLiteral("cLastInteg")).AsString());
    lblOldNo->setText(cardNo);
    return true;
}

bool TMemberCardChangeDialog::Save()
{
    const QString newNo = edtNewNo->text().trimmed();
    // The text is already trimmed, so a number made only of blanks is refused too.
    if (newNo.isEmpty())
        return RefuseWithSystemInfo(edtNewNo, QStringLiteral("更换的新卡号不能为空！"));
    // Override cursors stack, so every way out of the try restores this one, and does so before a
    // message appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ChangeMemberCard(QSqlDatabase(), lblOldNo->text(), newNo);
        QGuiApplication::restoreOverrideCursor();
    } catch (const EMemberChangeRefused &e) {
        QGuiApplication::restoreOverrideCursor();
        return RefuseWithSystemInfo(edtNewNo, e.Text());
    } catch (const EHallError &e) {
        QGuiApplication::restoreOverrideCursor();
        ShowMessageBox(e.Text(), QStringLiteral("保存失败"));
        return false;
    }
    // Set only once the change has succeeded; after a refusal it keeps its former value.
    NewNumber = newNo;
    return true;
}
