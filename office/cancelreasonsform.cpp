/*
 * Maintains the list of reasons for cancelling a bill. The list opens the dialog with uid 0 for a
 * new reason or with the uid and text of the current row, and the dialog writes to the database
 * itself. Changing and deleting first go through ConfirmRow, and nothing happens unless it agrees.
 */
#include "office/cancelreasonsform.h"

#include "controls/kwedit.h"
#include "core/officesql.h"
#include "office/core/smalllists.h"

TCancelReasonDialog::TCancelReasonDialog(int uid, const QString &text, QWidget *parent)
    : TEditDialog(uid ? QStringLiteral("修改消单原因") : QStringLiteral("添加消单原因"), parent), m_uid(uid)
{
    setObjectName(QStringLiteral("F_AddSetCancelBill"));
    KWEdit1 = AddEdit(QStringLiteral("消单原因"), QStringLiteral("KWEdit1"));
    KWEdit1->setText(text);
    // Holds the last text that fitted. It is set before the handler is connected, so filling in
    // the initial text does not run through the check.
    m_accepted = text;
    // The reason holds at most eight bytes of the front desk's code page: what goes beyond is
    // not taken, as an edit with that length does.
    connect(KWEdit1, &QLineEdit::textChanged, this, [this](const QString &now) {
        // Four Chinese characters of two bytes each fill the eight bytes, so a fifth brings the
        // four back. A pasted text that is too long is refused whole, not shortened. Restoring the
        // text calls this handler once more, this time with the accepted text.
        if (CancelReasonFits(now))
            m_accepted = now;
        else
            KWEdit1->setText(m_accepted);
    });
    AddNote(QStringLiteral("注意：消单原因最多只能输入四个汉字。"));
}

bool TCancelReasonDialog::Save()
{
    // The uid given to the constructor decides between changing and adding, just as it chose the
    // title.
    if (m_uid)
        UpdateCancelReason(m_uid, KWEdit1->Text());
    else
        AddCancelReason(KWEdit1->Text());
    return true;
}

TCancelReasonsForm::TCancelReasonsForm(QWidget *parent)
    : TListPage(QStringLiteral("消单原因"), QStringLiteral("F_SetCancelBill.cxGrid1"), parent)
{
    setObjectName(QStringLiteral("F_SetCancelBill"));
    cxGrid1->SetColumns({GridColumn(QStringLiteral("uid"), QStringLiteral("编号"), 60),
                         GridColumn(QStringLiteral("uCase"), QStringLiteral("消单原因"), 200)});
}

void TCancelReasonsForm::OpenRows(TQuery &query)
{
    OpenParams(query, QSqlDatabase(), QStringLiteral("select uid, uCase from UnDoCase order by uid"));
}

void TCancelReasonsForm::AddClick()
{
    TCancelReasonDialog dialog(0, QString(), this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void TCancelReasonsForm::EditClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要修改您所选的消单原因吗？")))
        return;
    // The uid is kept from before the dialog, so the same row can be found again after the reload.
    const QString uid = Current(QStringLiteral("uid"));
    TCancelReasonDialog dialog(uid.toInt(), Current(QStringLiteral("uCase")), this);
    if (dialog.exec() == QDialog::Accepted)
        ReloadAt(this, QStringLiteral("uid"), uid);
}

void TCancelReasonsForm::DeleteClick()
{
    if (!ConfirmRow(this, QStringLiteral("您确认要删除您所选的消单原因吗？")))
        return;
    // The uid is read when the lambda runs, so the chosen row must still be the current one then.
    DeleteAndReload(this, [this] { return DeleteCancelReason(Current(QStringLiteral("uid")).toInt()); });
}
