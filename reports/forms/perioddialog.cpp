/*
 * Lets the user enter one period's name and times. The constructor fills the fields from the
 * period given, BtnOkClick accepts only with a name, and Period reads the fields back for the
 * caller; nothing is stored here.
 */
#include "reports/forms/perioddialog.h"

#include "core/prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPeriodDialog::TPeriodDialog(const TPeriod &period, QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_AppendPeriod"));
    setWindowTitle(QStringLiteral("新增时段"));
    auto *grid = new QGridLayout(this);
    EdtPeriodName = new QLineEdit(period.Name, this);
    EdtPeriodName->setObjectName(QStringLiteral("EdtPeriodName"));
    MskEdtPeriodFrom = new QLineEdit(this);
    MskEdtPeriodFrom->setObjectName(QStringLiteral("MskEdtPeriodFrom"));
    MskEdtPeriodTo = new QLineEdit(this);
    MskEdtPeriodTo->setObjectName(QStringLiteral("MskEdtPeriodTo"));
    // The mask is set before the texts so that they are laid into it, with the colon fixed.
    // QLineEdit leaves blank positions out of text(), so a half-filled time comes back short;
    // Period passes both times through NormalisedTime.
    for (QLineEdit *time : {MskEdtPeriodFrom, MskEdtPeriodTo})
        time->setInputMask(QStringLiteral("90:00;_"));
    MskEdtPeriodFrom->setText(period.From);
    MskEdtPeriodTo->setText(period.To);
    grid->addWidget(new QLabel(QStringLiteral("时段名称"), this), 0, 0);
    grid->addWidget(EdtPeriodName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("从"), this), 1, 0);
    grid->addWidget(MskEdtPeriodFrom, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), this), 1, 2);
    grid->addWidget(MskEdtPeriodTo, 1, 3);
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOk->setDefault(true);
    grid->addWidget(BtnOk, 2, 1);
    grid->addWidget(cancel, 2, 3);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    setFixedSize(300, 130);
}

// Reads the fields afresh on each call, and trims the name just as the check in BtnOkClick does.
TPeriod TPeriodDialog::Period() const
{
    return TPeriod{EdtPeriodName->text().trimmed(), NormalisedTime(MskEdtPeriodFrom->text()),
                   NormalisedTime(MskEdtPeriodTo->text())};
}

// A name of spaces alone counts as empty: the dialog then stays open with the cursor back in the
// name.
void TPeriodDialog::BtnOkClick()
{
    if (EdtPeriodName->text().trimmed().isEmpty()) {
        ShowInfoDlg(QStringLiteral("请输入餐段名称"));
        EdtPeriodName->setFocus();
        return;
    }
    accept();
}
