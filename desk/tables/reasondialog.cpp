/*
 * Withdraws an open bill from its table after up to two answers from the person.
 * WithdrawTableCommand reads the bill, asks about a deposit if there is one, then runs
 * TReasonDialog for the reason. The deposit read at the start travels with the bill id into
 * WithdrawOpenBill, so the service can compare it with the one stored by then. Everything before
 * that call only reads, so leaving early changes nothing.
 */
#include "desk/tables/reasondialog.h"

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

TReasonDialog::TReasonDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_Whys"));
    setWindowTitle(QStringLiteral("原因"));
    auto *grid = new QGridLayout(this);
    lb_Info = new QLabel(this);
    ed_Whys = new TKWEdit(this);
    ed_Whys->setObjectName(QStringLiteral("ed_Whys"));
    bt_OK = new QPushButton(QStringLiteral("确认(PgDn)"), this);
    bt_OK->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    grid->addWidget(lb_Info, 0, 0);
    grid->addWidget(ed_Whys, 1, 0);
    grid->addLayout(OkCancelRow(bt_OK, bt_Cancel), 2, 0);
    setFixedWidth(340);
    connect(bt_OK, &QPushButton::clicked, this, &TReasonDialog::bt_OKClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TReasonDialog::bt_OKClick()
{
    // Only the check trims: a reason of blanks alone is rejected, but the caller receives the text
    // exactly as typed. On rejection the dialog stays open with the focus back in the field.
    if (ed_Whys->text().trimmed().isEmpty()) {
        ed_Whys->setFocus();
        ShowErrorDlg(QStringLiteral("[退台原因] 不能为空!"));
        return;
    }
    accept();
}

void TReasonDialog::FormKeyDown(QKeyEvent *event)
{
    // The page keys click the buttons, so PgDn passes through the same empty-reason check as the
    // mouse. Other keys go on to the base form.
    if (!PressPageKeys(event, bt_OK, bt_Cancel))
        TBaseForm::FormKeyDown(event);
}

QString WithdrawDepositQuestion(const QString &tableName, Money deposit)
{
    return QStringLiteral("餐台 ") + tableName + QStringLiteral(" 的账单已收押金 ") + MoneyText(deposit)
           + QStringLiteral(" 元，退台不退还押金。是否退台?");
}

int WithdrawTableCommand(const QString &billId)
{
    if (billId.isEmpty()) {
        ShowErrorDlg(QStringLiteral("[账单号]为空! 不能进行[退台]!"));
        return 0;
    }
    const TQuery bill = OpenSqlOn(
        QSqlDatabase(), QStringLiteral("select bTableID, bTableName, bForegift from BillInfo where bID = :id"),
        {{QStringLiteral("id"), billId}});
    // The query has no condition on the bill's state; a missing row is what counts as closed here.
    if (bill.IsEmpty()) {
        ShowErrorDlg(BillClosedText(billId));
        return 0;
    }
    const QString tableId = bill.FieldByName(QStringLiteral("bTableID")).AsString();
    const QString tableName = bill.FieldByName(QStringLiteral("bTableName")).AsString();
    // The deposit stays where it was taken: the guest gets it back only through a checkout,
    // which a withdrawn bill never has.
    const Money deposit = bill.FieldByName(QStringLiteral("bForegift")).AsMoney().Rounded(2);
    // A zero deposit skips the question. Any answer other than prOK ends the command with 0 before
    // a reason is asked for.
    if (deposit != Money() && ShowConfirmDlg(WithdrawDepositQuestion(tableName, deposit)) != prOK)
        return 0;
    TReasonDialog dialog;
    dialog.setWindowTitle(QStringLiteral("退台原因"));
    dialog.lb_Info->setText(QStringLiteral("请输入餐台 ") + tableName + QStringLiteral(" 的退台原因:"));
    dialog.ed_Whys->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Starts as failed, so both catch branches return 2 without setting anything. It becomes 1
    // right after the withdrawal returns and before the log is written, so the result speaks for
    // the withdrawal and not for the log entry.
    int result = 2;
    try {
        WithdrawOpenBill(billId, dialog.ed_Whys->text(), QSqlDatabase(), deposit);
        result = 1;
        LogTableCommand(QStringLiteral("将餐台 ") + tableName + QStringLiteral(" 退台! 账单号 ") + billId
                        + QStringLiteral(" !"));
    } catch (const ERefused &e) {
        ShowErrorDlg(e.Text());
    } catch (const EHallError &e) {
        // Rolled back as a whole; the map is redrawn below to show the table as it is.
        ShowErrorDlg(QStringLiteral("退台时发生错误!原因:<br>") + e.Text());
    }
    // Reached after success, refusal and error alike, but not after a cancel. The id is passed
    // quoted and with a trailing comma: table A01 gives 'A01', as the argument.
    NotifyTablesChanged(QStringLiteral("'") + tableId + QStringLiteral("',"));
    return result;
}
