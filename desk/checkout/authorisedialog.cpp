/*
 * Gives the consent dialogs their common fields, buttons, keys and operator check. The constructor
 * makes the widgets but no layout, so a derived dialog arranges them and supplies OKClick, which a
 * click on OK or PgDn reaches. Authorise returns true only when AuthoriseOperator reports no
 * refusal; any other result shows a message and returns false, leaving the dialog open.
 */
#include "desk/checkout/authorisedialog.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

QLabel *TAuthoriseDialog::Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout *TAuthoriseDialog::ButtonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

TAuthoriseDialog::TAuthoriseDialog(QWidget *parent) : TBaseForm(parent)
{
    ed_UserNo = new TKWEdit(this);
    ed_UserNo->setObjectName(QStringLiteral("ed_UserNo"));
    ed_Pass = new TKWEdit(this);
    ed_Pass->setObjectName(QStringLiteral("ed_Pass"));
    ed_Pass->SetPasswordChar(QLatin1Char('*'));
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    connect(bt_OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TAuthoriseDialog::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored;
    // filling the field then would overwrite a number already typed.
    if (!event->spontaneous())
        ed_UserNo->setText(gOperatorId);
    TBaseForm::showEvent(event);
}

void TAuthoriseDialog::FormKeyDown(QKeyEvent *event)
{
    // The keys click the buttons instead of calling OKClick or reject, so a disabled button
    // ignores its key too.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->accept();
        (event->key() == Qt::Key_PageUp ? bt_Cancel : bt_OK)->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

bool TAuthoriseDialog::Authorise(TAuthTexts texts, int right)
{
    TAuthRefusal refusal;
    try {
        refusal = AuthoriseOperator(texts, ed_UserNo->text(), ed_Pass->text(), right, m_authoriser);
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("验证用户时发生错误!原因:") + e.Text());
        return false;
    }
    if (!refusal.Refused())
        return true;
    switch (refusal.Kind) {
    case TPromptKind::Warning: ShowWarningDlg(refusal.Text); break;
    case TPromptKind::TipBox: ShowTipBox(refusal.Text); break;
    default: ShowErrorDlg(refusal.Text); break;
    }
    // Any other Focus value leaves the focus where it is, as does the error path above.
    if (refusal.Focus == TAuthRefusal::fcNumber)
        ed_UserNo->setFocus();
    else if (refusal.Focus == TAuthRefusal::fcPassword)
        ed_Pass->setFocus();
    return false;
}
