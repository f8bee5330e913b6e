/*
 * Shows a cashier's shift figures and closes the shift. The constructor builds one caption and one
 * value label per figure and fills them with the operator's rows that are still open. Confirm
 * stores the hand-over, puts the stored figures over that preview, prints if the box is ticked and
 * brings up the next login. The labels are the only place the form keeps the figures: PrintValues
 * reads the printout's fields back from their text, so ShowSums has to run before anything is
 * printed. The memo waits in the form until Confirm passes it on.
 */
#include "desk/handoverform.h"

#include "controls/kwcheckbox.h"
#include "desk/login.h"
#include "desk/deskmainform.h"
#include "devices/receipts.h"
#include "core/datamodule.h"
#include "foundation/formregistry.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "foundation/telling.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each figure takes two grid columns, the caption and then its value, so column 1 lands in grid
// columns 2 and 3. The value reads 0.00 until ShowSums or a direct setText replaces it. The parent
// owns both labels.
QLabel *AddFigure(QGridLayout *grid, int row, int column, const QString &caption, const QString &name, QWidget *parent)
{
    auto *c = new QLabel(caption, parent);
    auto *value = new QLabel(QStringLiteral("0.00"), parent);
    value->setObjectName(name);
    value->setMinimumWidth(130);
    grid->addWidget(c, row, column * 2, Qt::AlignRight);
    grid->addWidget(value, row, column * 2 + 1);
    return value;
}

} // namespace

THandOverForm::THandOverForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_HandOver"));
    setWindowTitle(QStringLiteral("交班"));
    setFixedSize(560, 450);
    auto *grid = new QGridLayout;
    lb_User = AddFigure(grid, 0, 0, QStringLiteral("交 班 人"), QStringLiteral("lb_User"), this);
    lb_BTime = AddFigure(grid, 1, 0, QStringLiteral("起始时间"), QStringLiteral("lb_BTime"), this);
    lb_ETime = AddFigure(grid, 1, 1, QStringLiteral("终止时间"), QStringLiteral("lb_ETime"), this);
    lb_SumMoney = AddFigure(grid, 2, 0, QStringLiteral("实收总额"), QStringLiteral("lb_SumMoney"), this);
    lb_Type1 = AddFigure(grid, 3, 0, QStringLiteral("现    金"), QStringLiteral("lb_Type1"), this);
    lb_Type2 = AddFigure(grid, 3, 1, QStringLiteral("储 值 卡"), QStringLiteral("lb_Type2"), this);
    lb_Type3 = AddFigure(grid, 4, 0, QStringLiteral("现 金 券"), QStringLiteral("lb_Type3"), this);
    lb_Type4 = AddFigure(grid, 4, 1, QStringLiteral("银 行 卡"), QStringLiteral("lb_Type4"), this);
    KWLabel_Zfb = AddFigure(grid, 5, 0, QStringLiteral("支 付 宝"), QStringLiteral("KWLabel_Zfb"), this);
    KWLabel_Wx = AddFigure(grid, 5, 1, QStringLiteral("微    信"), QStringLiteral("KWLabel_Wx"), this);
    lb_Type5 = AddFigure(grid, 6, 0, QStringLiteral("挂    账"), QStringLiteral("lb_Type5"), this);
    lb_Type6 = AddFigure(grid, 6, 1, QStringLiteral("签    单"), QStringLiteral("lb_Type6"), this);
    lb_Type7 = AddFigure(grid, 7, 0, QStringLiteral("其他方式"), QStringLiteral("lb_Type7"), this);
    lb_Type8 = AddFigure(grid, 7, 1, QStringLiteral("抹零金额"), QStringLiteral("lb_Type8"), this);
    lb_Invoice = AddFigure(grid, 8, 0, QStringLiteral("发票总额"), QStringLiteral("lb_Invoice"), this);
    lb_DestMoney = AddFigure(grid, 8, 1, QStringLiteral("预订押金"), QStringLiteral("lb_DestMoney"), this);
    lb_Foregift = AddFigure(grid, 9, 0, QStringLiteral("营业押金"), QStringLiteral("lb_Foregift"), this);
    // The members' top-ups went into the drawer like the deposits.
    lb_TopUp = AddFigure(grid, 9, 1, QStringLiteral("会员充值"), QStringLiteral("lb_TopUp"), this);
    lb_Ticket = AddFigure(grid, 10, 0, QStringLiteral("送出赠券"), QStringLiteral("lb_Ticket"), this);
    // Already in the figures above, tender by tender.
    lb_Undone = AddFigure(grid, 10, 1, QStringLiteral("反结账冲减"), QStringLiteral("lb_Undone"), this);
    // Shown on the printouts only.
    auto *hidden = new QGridLayout;
    lb_zl = AddFigure(hidden, 0, 0, QStringLiteral("找    零"), QStringLiteral("lb_zl"), this);
    lb_Consume = AddFigure(hidden, 0, 1, QStringLiteral("消费总额"), QStringLiteral("lb_Consume"), this);
    lb_Deduct = AddFigure(hidden, 0, 2, QStringLiteral("优惠总额"), QStringLiteral("lb_Deduct"), this);
    // ShowSums writes to these labels too, so they have to exist although they are not seen. Three
    // figures make six grid items, captions as well as values, and all six are hidden.
    for (int i = 0; i < hidden->count(); ++i)
        hidden->itemAt(i)->widget()->hide();

    cb_Print = new TKWCheckBox(this);
    cb_Print->setText(QStringLiteral("打印交班信息"));
    bt_Print = new QPushButton(QStringLiteral("打印 (-)"), this);
    bt_OK = new QPushButton(QStringLiteral("交班(PgDn)"), this);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_Memo = new QPushButton(QStringLiteral("交班备注(+)"), this);
    bt_Cancel = new QPushButton(QStringLiteral("取消 (PgUp)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cb_Print);
    buttons->addStretch(1);
    for (QPushButton *b : {bt_Print, bt_Memo, bt_OK, bt_Cancel}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one of them. With this
        // off, the dialog does not turn a stray Enter into a hand-over.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *main = new QVBoxLayout(this);
    main->addLayout(grid);
    // The hidden grid was created without a parent; adding it here gives it an owner. Its hidden
    // widgets take no room in the dialog.
    main->addLayout(hidden);
    main->addStretch(1);
    main->addLayout(buttons);
    connect(bt_Print, &QPushButton::clicked, this, &THandOverForm::PrintHandOver);
    connect(bt_Memo, &QPushButton::clicked, this, &THandOverForm::EditMemo);
    connect(bt_OK, &QPushButton::clicked, this, &THandOverForm::Confirm);
    connect(bt_Cancel, &QPushButton::clicked, this, &THandOverForm::reject);

    // Ticked until a choice has been stored; Confirm writes the choice back.
    cb_Print->SetCheckedWithoutClick(ReadSettingBool(QStringLiteral("HandOver"), true));
    lb_User->setText(gOperator);
    // A provisional end time: Confirm replaces it with the one the hand-over was stored with.
    lb_ETime->setText(NowText(0));
    try {
        // Start comes first because ShowSums uses it for the label of the beginning time. If
        // either read fails, the error is told and the dialog still opens.
        Start = HandOverStart(gOperatorId, TSettlementSource::Desk);
        ShowSums(ReadHandOverSums(gOperatorId, THandOverRows::Open()));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
}

// Serves both the preview and the stored sums, so the two are always formatted alike. A new figure
// needs a pair here, and one in PrintValues as well if it is to be printed.
void THandOverForm::ShowSums(const THandOverSums &s)
{
    const std::pair<QLabel *, Money> figures[] = {
        {lb_SumMoney, s.Income},     {lb_Type1, s.Cash},        {lb_Type2, s.ICCard},    {lb_Type3, s.Ticket},
        {lb_Type4, s.BankCard},      {lb_Type5, s.Arrear},      {lb_Type6, s.SignDoc},   {lb_Type7, s.Other},
        {lb_Type8, s.Trunc},         {KWLabel_Zfb, s.Zfb},      {KWLabel_Wx, s.Wx},      {lb_Invoice, s.Invoice},
        {lb_DestMoney, s.DestMoney}, {lb_Foregift, s.Foregift}, {lb_TopUp, s.TopUps},    {lb_Ticket, s.GivenTickets},
        {lb_Undone, s.Undone},       {lb_zl, s.Change},         {lb_Consume, s.Consume}, {lb_Deduct, s.Deduct}};
    for (const auto &[label, value] : figures)
        label->setText(MoneyText(value));
    lb_BTime->setText(WindowStartText(Start, s));
}

// Maps the receipt's field names to the text now on the labels, so the paper carries the same
// amounts, in the same format, as the screen. Only the print time and the memo do not come from a
// label.
QMap<QString, QString> THandOverForm::PrintValues() const
{
    const std::pair<const char *, QLabel *> sources[] = {
        {"jb", lb_User},        {"qssj", lb_BTime}, {"zzsj", lb_ETime},   {"ssje", lb_SumMoney}, {"zl", lb_zl},
        {"xj", lb_Type1},       {"czk", lb_Type2},  {"xjq", lb_Type3},    {"yhk", lb_Type4},     {"zfb", KWLabel_Zfb},
        {"wx", KWLabel_Wx},     {"gz", lb_Type5},   {"qd", lb_Type6},     {"qtfs", lb_Type7},    {"yyyj", lb_Foregift},
        {"ydyj", lb_DestMoney}, {"mlje", lb_Type8}, {"fpze", lb_Invoice}, {"sczq", lb_Ticket},   {"hycz", lb_TopUp},
        {"fjcj", lb_Undone}};
    QMap<QString, QString> values;
    for (const auto &[name, label] : sources)
        values.insert(QString::fromUtf8(name), label->text());
    // Taken at each call, so a second printout of the same figures carries its own time.
    values.insert(QStringLiteral("dysj"), NowText(0));
    values.insert(QStringLiteral("jbbz"), Memo);
    return values;
}

// Prints whatever the labels show at that moment, before or after Confirm. Standard exceptions end
// here in a message, so a printer failure does not keep Confirm from going on to the next login.
void THandOverForm::PrintHandOver()
{
    try {
        PrintHandOverReceipt(PrintValues());
    } catch (const std::exception &e) {
        ShowErrorDlg(QString::fromStdString(e.what()));
    }
}

void THandOverForm::EditMemo()
{
    // The input works on a copy, so cancelling leaves the memo as it was, while confirming an
    // empty text clears it.
    QString text = Memo;
    if (!InputText(text, QStringLiteral("请输入交班备注:")))
        return;
    if (!text.isEmpty() && text != Memo)
        bt_Memo->setToolTip(text);
    Memo = text;
}

void THandOverForm::Confirm()
{
    try {
        QString end;
        // The row names the station and the program, so each program's shifts chain on their own.
        const THandOverSums stored = ConfirmHandOver({TSettlementSource::Desk, gOperatorId, gMachineNo}, Memo, end);
        // Settlements may have been added while the dialog stood open, so the end time and the
        // sums are replaced by what was stored. This has to happen before PrintHandOver below,
        // which reads the labels.
        lb_ETime->setText(end);
        ShowSums(stored);
        // Without the data module the log entry is left out.
        if (DM)
            WriteLogTold(QStringLiteral("POS"), QStringLiteral("交班"));
    } catch (const EHallError &e) {
        ShowErrorDlg(QStringLiteral("插入 [交班] 记录时发生错误!原因:<br>") + e.Text());
    }
    if (cb_Print->Checked())
        PrintHandOver();
    // The choice is kept only on this path; leaving with the cancel button keeps the earlier
    // setting.
    WriteSettingBool(QStringLiteral("HandOver"), cb_Print->Checked());
    {
        // The block destroys the login form before this dialog closes.
        TOperatorLoginForm login(FrontDeskLogin());
        login.Tag = 1; // leaving it keeps the program running
        // The cast gives null when the main window is of another type, and the login then gets no
        // user label from here.
        if (auto *main = qobject_cast<TDeskMainForm *>(gMainWindow))
            login.UserLabel = main->Label_Main_User;
        login.exec();
    }
    accept();
}

void THandOverForm::FormKeyDown(QKeyEvent *event)
{
    // Plus and minus count as commands only from the number pad; the same characters on the main
    // keys go to the base form. The two page keys work from either place.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (event->key() == Qt::Key_PageDown) {
        event->accept();
        Confirm();
    } else if (event->key() == Qt::Key_PageUp) {
        event->accept();
        reject();
    } else if (keypad && event->key() == Qt::Key_Plus) {
        event->accept();
        EditMemo();
    } else if (keypad && event->key() == Qt::Key_Minus) {
        event->accept();
        PrintHandOver();
    } else {
        TBaseForm::FormKeyDown(event);
    }
}

void RegisterHandOver()
{
    // The form is built anew for each opening, so the figures are always read afresh.
    RegisterForm(QStringLiteral("TF_HandOver"), [] {
        THandOverForm form(MainWindowWidget());
        form.exec();
    });
}
