/*
 * Asks for the quantity and the reason when a dish on an order line is returned or given away. One
 * dialog serves both cases: Setup, which must run before it is shown, stores the kind, limits the
 * quantity to that of the line and loads the matching reasons. The OK button, PageDown and Enter
 * in the reason box all go through Confirm, which decides between staying open, accepting and
 * rejecting. After acceptance the caller reads the input with Disposal().
 */
#include "desk/ordering/disposedishdialog.h"

#include "controls/kwnumericedit.h"
#include "service/billguard.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TDisposeDishDialog

TDisposeDishDialog::TDisposeDishDialog(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_DisposeFood"));
    setWindowTitle(QStringLiteral("退菜处理"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lb_GoodsName = new QLabel(this);
    lb_Unit = new QLabel(this);
    lb_Price = new QLabel(this);
    lb_Count = new QLabel(this);
    lb_CountCaption = new QLabel(QStringLiteral("退菜数量"), this);
    lb_MemoCaption = new QLabel(QStringLiteral("退菜原因"), this);
    ed_Count = new TKWFloatEdit(this);
    ed_Count->setObjectName(QStringLiteral("ed_Count"));
    ed_Count->SetFloatFormat(ffGeneral);
    ed_Count->SetPrecision(15);
    cbb_Memo = new QComboBox(this);
    cbb_Memo->setObjectName(QStringLiteral("cbb_Memo"));
    cbb_Memo->setEditable(true);
    cbb_Memo->setInsertPolicy(QComboBox::NoInsert);
    cb_Loss = new QCheckBox(QStringLiteral("是否造成损失"), this);
    grid->addWidget(new QLabel(QStringLiteral("项目名称："), this), 0, 0);
    grid->addWidget(lb_GoodsName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("单位："), this), 1, 0);
    grid->addWidget(lb_Unit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单价："), this), 1, 2);
    grid->addWidget(lb_Price, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("数量："), this), 2, 0);
    grid->addWidget(lb_Count, 2, 1);
    grid->addWidget(lb_CountCaption, 3, 0);
    grid->addWidget(ed_Count, 3, 1, 1, 3);
    grid->addWidget(lb_MemoCaption, 4, 0);
    grid->addWidget(cbb_Memo, 4, 1, 1, 3);
    grid->addWidget(cb_Loss, 5, 1, 1, 3);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消(PgUp)"), this);
    bt_OK->setAutoDefault(false);
    bt_Cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    layout->addLayout(buttons);
    // Connected to Confirm and not to accept(), so the dialog cannot be accepted by the button
    // without a reason.
    connect(bt_OK, &QPushButton::clicked, this, &TDisposeDishDialog::Confirm);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, 240);
}

// The constructor's captions are those of a return, and only a gift changes them and hides the
// loss box. Nothing here changes them back, so a dialog set up for a gift should not be reused for
// a return.
void TDisposeDishDialog::Setup(TDishDisposalKind kind, const TOrderLine &line)
{
    Kind = kind;
    lb_GoodsName->setText(QStringLiteral("[") + line.GoodsId + QStringLiteral("]") + line.GoodsName);
    lb_Unit->setText(line.Unit);
    lb_Price->setText(MoneyText(line.Price));
    lb_Count->setText(MoneyText(line.Quantity));
    // Both bounds: above 0 and at most the line's quantity (equal bounds would mean none).
    ed_Count->SetMinValue(0.0001);
    ed_Count->SetMaxValue(line.Quantity.ToDouble());
    // Proposes one piece, or the whole line if it holds no more than that: a line of 3 starts with
    // 1, a line of 0.5 with 0.5.
    ed_Count->setText(line.Quantity > Money::FromInt(1) ? QStringLiteral("1") : PlainNumberText(line.Quantity));
    if (kind == TDishDisposalKind::Gift) {
        setWindowTitle(QStringLiteral("赠菜"));
        lb_CountCaption->setText(QStringLiteral("赠菜数量"));
        lb_MemoCaption->setText(QStringLiteral("赠菜原因"));
        cb_Loss->hide();
        resize(340, 210);
    }
    cbb_Memo->clear();
    // The stored reason kinds: 4 for a returned dish, 5 for a gift.
    const int reasonType = kind == TDishDisposalKind::Gift ? 5 : 4;
    // The list is only a help for typing. If it cannot be loaded, the error is shown and a reason
    // can still be entered, as the box is editable.
    try {
        const TQuery reasons =
            OpenSqlOn(QSqlDatabase(), QStringLiteral("select mMemo from FoodMemo where mType = :type order by mID"),
                      {{QStringLiteral("type"), reasonType}});
        for (int row = 0; row < reasons.RecordCount(); ++row)
            cbb_Memo->addItem(reasons.Value(row, 0).toString());
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // The first reason added became current by itself. Resetting index and text leaves the box
    // blank, so the user has to choose or type a reason before Confirm lets the dialog through.
    cbb_Memo->setCurrentIndex(-1);
    cbb_Memo->setEditText(QString());
    cbb_Memo->setFocus();
}

TDisposal TDisposeDishDialog::Disposal() const
{
    TDisposal d;
    // A count that cannot be read becomes zero, which Confirm takes as nothing to dispose of.
    if (!Money::TryParse(ed_Count->text().trimmed(), d.Quantity))
        d.Quantity = Money();
    d.Reason = cbb_Memo->currentText().trimmed();
    // A loss is reported only for a return; for a gift the flag is false whatever the state of the
    // hidden box.
    d.Loss = Kind == TDishDisposalKind::Return && cb_Loss->isChecked();
    return d;
}

// The reason is checked first, and a blank one keeps the dialog open. With a reason but an empty
// or zero count the dialog closes as if cancelled, so an accepted dialog has a reason and a
// quantity above zero.
void TDisposeDishDialog::Confirm()
{
    if (cbb_Memo->currentText().trimmed().isEmpty()) {
        // The message takes its wording from the caption, so it names the gift or the return
        // reason to match the kind.
        ShowInfoDlg(QStringLiteral("[") + lb_MemoCaption->text() + QStringLiteral("] 不能为空!"));
        cbb_Memo->setFocus();
        return;
    }
    if (Disposal().Quantity > Money())
        accept();
    else
        reject();
}

void TDisposeDishDialog::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: event->accept(); return Confirm();
    case Qt::Key_PageUp: event->accept(); return reject();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In an editable combo box the focus may be reported for the box or for its inner line
        // edit, so both are tested. Enter in the quantity field is left to the base form.
        if (focusWidget() == cbb_Memo || focusWidget() == cbb_Memo->lineEdit()) {
            event->accept();
            return Confirm();
        }
        break;
    default: break;
    }
    TBaseForm::FormKeyDown(event);
}
