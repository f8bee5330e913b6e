/*
 * Edits one name, and for some modes a points figure, in a dialog whose wording and fields depend
 * on EditMode. The caller sets EditMode and EditId before showing it; showEvent then fetches the
 * mode's description and adapts the widgets. OKClick fetches it again, checks the input and saves,
 * and EditId holds the saved entry's id once the dialog is accepted.
 */
#include "foundation/namedialog.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "foundation/listpage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TNameDialog::TNameDialog(QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("添加会员类型"));
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("会员类型设置"), this);
    auto *grid = new QGridLayout(GroupBox1);
    lblName = new QLabel(QStringLiteral("会员类型"), GroupBox1);
    KWEdit1 = new TKWEdit(GroupBox1);
    KWEdit1->setObjectName(QStringLiteral("KWEdit1"));
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(KWEdit1, 0, 1);
    lblIntegral = new QLabel(QStringLiteral("所需积分数"), GroupBox1);
    KWIntEdit1 = new TKWIntEdit(GroupBox1);
    KWIntEdit1->setObjectName(QStringLiteral("KWIntEdit1"));
    KWIntEdit1->SetValue(0);
    grid->addWidget(lblIntegral, 1, 0);
    grid->addWidget(KWIntEdit1, 1, 1);
    layout->addWidget(GroupBox1);
    auto *buttons = new QHBoxLayout;
    btnOK = new TKWButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new TKWButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TNameDialog::OKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNameDialog::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    TNameDialogMode m;
    // For an unknown mode the constructor's texts stay and the points are hidden; OKClick then
    // does nothing, so only cancelling leaves the dialog.
    const bool known = NameDialogMode(EditMode, m);
    if (known) {
        setWindowTitle(m.Caption);
        GroupBox1->setTitle(m.Group);
        lblName->setText(m.Edit);
    }
    lblIntegral->setVisible(known && m.Points);
    KWIntEdit1->setVisible(known && m.Points);
    // With the points to fill in, Enter in the name moves on to them instead of saving.
    btnOK->setDefault(!(known && m.Points));
    KWEdit1->setFocus();
}

void TNameDialog::OKClick()
{
    TNameDialogMode m;
    if (!NameDialogMode(EditMode, m))
        return;
    // An empty or unreadable number counts as 0.
    const int points = KWIntEdit1->text().trimmed().toInt();
    if (const QString fault = NameDialogFault(m, KWEdit1->Text(), points); !fault.isEmpty()) {
        // Only the empty-name message points at the name edit; any other fault is taken to concern
        // the points.
        Refuse(fault == m.EmptyText ? static_cast<QWidget *>(KWEdit1) : KWIntEdit1, fault);
        return;
    }
    // EditId changes only when the save returns, and the dialog stays open with its input unless
    // ReportingFailure gives true.
    if (ReportingFailure([&] { EditId = SaveNameDialog(EditMode, EditId, KWEdit1->Text(), points); }))
        accept();
}
