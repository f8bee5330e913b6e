/*
 * Adds a further deposit to the bill of the current table. AddDepositCommand builds the dialog and
 * calls Prepare, which takes the bill from gCurTableInfo, checks it and shows the deposit paid so
 * far; the dialog runs only if that succeeds. Confirming stores the amount through AddBillDeposit
 * and logs it.
 */
#include "desk/tables/depositdialog.h"

#include "desk/tables/tabledialogparts.h"

#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "service/billguard.h"
#include "desk/deskregistry.h"
#include "desk/tables/opentableform.h"
#include "service/openbill.h"
#include "tablemap/tableinfo.h"
#include "service/tabletransfer.h"
#include "tablemap/tilepainter.h"
#include "devices/kitchentickets.h"
#include "core/datamodule.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "tablemap/core/tablemap.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TDepositDialog::TDepositDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ForegiftAdd"));
    setWindowTitle(QStringLiteral("添加押金"));
    auto *grid = new QGridLayout(this);
    lb_TableName = new QLabel(this);
    lb_Money = new QLabel(this);
    KWForegift = new TKWFloatEdit(this);
    KWForegift->setObjectName(QStringLiteral("KWForegift"));
    // The range reaches below zero, so the edit accepts negative amounts too.
    KWForegift->SetMinValue(-1e12);
    KWForegift->SetMaxValue(1e12);
    KWForegift->SetPrecision(2);
    KWOK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    KWCancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    grid->addWidget(new QLabel(QStringLiteral("餐台名称"), this), 0, 0);
    grid->addWidget(lb_TableName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("已交押金"), this), 1, 0);
    auto *money = new QHBoxLayout;
    money->addWidget(lb_Money);
    money->addWidget(new QLabel(QStringLiteral("元"), this));
    money->addStretch(1);
    grid->addLayout(money, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("本次押金"), this), 2, 0);
    grid->addWidget(KWForegift, 2, 1);
    grid->addLayout(OkCancelRow(KWOK, KWCancel), 3, 0, 1, 2);
    setFixedWidth(300);
    connect(KWOK, &QPushButton::clicked, this, &TDepositDialog::KWOKClick);
    connect(KWCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Has to run before the dialog is shown, because KWOKClick uses the BillId and TableName set here.
// When it returns false, the reason has already been shown.
bool TDepositDialog::Prepare()
{
    BillId = gCurTableInfo.BillId;
    if (BillId.isEmpty()) {
        ShowErrorDlg(QStringLiteral("[账单号]为空! 不能进行[续交押金]!"));
        return false;
    }
    // The query also asks for bInRoom = 1, so a bill that no longer has it finds no row and is
    // reported as closed, even if its record still exists.
    const TQuery bill = OpenSqlOn(
        QSqlDatabase(), QStringLiteral("select bTableName, bForegift from BillInfo where bID = :id and bInRoom = 1"),
        {{QStringLiteral("id"), BillId}});
    if (bill.IsEmpty()) {
        ShowErrorDlg(BillClosedText(BillId));
        return false;
    }
    TableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    lb_TableName->setText(TableName);
    lb_Money->setText(MoneyText(bill.FieldByName(QStringLiteral("bForegift")).AsMoney()));
    KWForegift->setFocus();
    return true;
}

void TDepositDialog::KWOKClick()
{
    // Taken from the text and not through a floating-point value, which could not hold an amount
    // such as 0.10 exactly.
    const Money amount = Money::FromString(KWForegift->text());
    try {
        AddBillDeposit(BillId, amount);
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("更新餐台 [") + TableName + QStringLiteral("] 的押金时出现错误！原因:<br>")
                     + e.Text());
        // The dialog stays open with the amount still in it, and nothing is logged.
        return;
    }
    LogTableCommand(TableName + QStringLiteral("续交押金[") + MoneyText(amount) + QStringLiteral("]"));
    accept();
}

void TDepositDialog::FormKeyDown(QKeyEvent *event)
{
    if (PressPageKeys(event, KWOK, KWCancel))
        return;
    // Enter in the amount confirms it (the edit would pass the focus on).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == KWForegift) {
        event->accept();
        KWOK->click();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

// Returns 1 once the deposit is stored, and 0 both when Prepare refuses and when the operator
// cancels, since QDialog's Accepted is 1 and Rejected is 0.
int AddDepositCommand()
{
    TDepositDialog dialog;
    if (!dialog.Prepare())
        return 0;
    return dialog.exec();
}
