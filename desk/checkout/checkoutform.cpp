/*
 * Builds and runs the checkout window for a bill and the bills grouped with it. Prepare has to
 * succeed before the window is opened: it loads Model, makes the checks that may refuse the
 * checkout and fills the controls. From then on the handlers change Model through the service
 * functions, and the Show methods copy it back to the controls, with m_showing keeping those
 * writes from being taken for typing. SettleClick reads the remaining fields, validates the tender
 * and settles; after a failure it either loads the bills again or looks for online payments
 * already received.
 */
#include "desk/checkout/checkoutform.h"
#include "desk/checkout/checkoutcommand.h"

#include "controls/kwcheckbox.h"
#include "controls/kwcombobox.h"
#include "controls/kwedit.h"
#include "controls/kwmemo.h"
#include "controls/kwnumericedit.h"
#include "controls/kwpngbutton.h"
#include "desk/checkout/anydiscountdialog.h"
#include "desk/checkout/fixeddiscountdialog.h"
#include "service/billscheme.h"
#include "service/checkoutdiscount.h"
#include "service/orderlinesunsent.h"
#include "service/settle.h"
#include "desk/checkout/checkoutmemberform.h"
#include "desk/checkout/prebill.h"
#include "desk/checkout/settlefinish.h"
#include "devices/core/escpos.h"
#include "devices/posprint.h"
#include "devices/kitchentickets.h"
#include "foundation/formregistry.h"
#include "foundation/housegrid.h"
#include "core/lookups.h"
#include "core/prompts.h"
#include "core/rights.h"
#include "core/textutil.h"
#include "reports/frxreport.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// ShowTotals switches between the two heights: the larger one gives the on-account row its 29
// extra pixels, and the smaller one applies while that row is hidden.
const int kTotalsHeight = 125;
const int kTotalsWithAccountHeight = 154;

// The texts are plain char literals holding UTF-8, hence fromUtf8; any other conversion could
// garble the Chinese captions.
TGridColumn Column(const char *field, const char *caption, int width, bool money = false,
                   TGridColumn::TFooter footer = TGridColumn::fkNone)
{
    TGridColumn c;
    c.FieldName = QString::fromUtf8(field);
    c.Caption = QString::fromUtf8(caption);
    c.Width = width;
    c.IsMoney = money;
    c.Footer = footer;
    return c;
}

// ListRow fills these columns by position, so a column added, removed or moved here needs the same
// change there. The hidden dState and dTotal count as well: leaving out their values would shift
// "类别", the last column, out of place.
QList<TGridColumn> ListColumns()
{
    TGridColumn quantity = Column("dGoodsNum", "数量", 60, false, TGridColumn::fkSum);
    quantity.DisplayFormat = QStringLiteral(",0.00;-,0.00");
    TGridColumn state = Column("dState", "dState", 40);
    state.Visible = false;
    TGridColumn total = Column("dTotal", "dTotal", 60, true, TGridColumn::fkSum);
    total.Visible = false;
    return {Column("dGoodsID", "编号 ", 60),
            Column("bTableName", "餐台", 70),
            Column("dGoodsName", "品名", 130),
            Column("dGoodsUnit", "单位", 40),
            Column("dGoodsPrice", "单价", 60, true),
            Column("dRateAgio", "折扣", 45),
            quantity,
            Column("dSum", "合计", 70, true, TGridColumn::fkSum),
            Column("dMoveTable", "转单", 50),
            Column("dWaiter", "服务员", 80),
            Column("dUser", "操作员", 90),
            Column("dMemo", "备注", 80),
            state,
            total,
            Column("tName", "类别", 60)};
}

// One row of the line list, in the order of ListColumns; numbers as exact text.
QList<QVariant> ListRow(const TCheckoutLine &l)
{
    return {l.dGoodsID,
            l.bTableName,
            l.dGoodsName,
            l.dGoodsUnit,
            l.dGoodsPrice.ToString(),
            PlainNumberText(l.dRateAgio),
            l.dGoodsNum.ToString(),
            l.dSum.ToString(),
            l.dMoveTable,
            l.dWaiter,
            l.dUser,
            l.dMemo,
            l.dState,
            l.dTotal.ToString(),
            l.tName};
}

// The line list held by the checkout model, shown by a house grid.
class TCheckoutLinesModel : public TDataSetModel {
public:
    using TDataSetModel::TDataSetModel;

    // Replaces the whole list. A field named in `numbers` is declared Double although ListRow
    // delivers it as text; every other field is declared QString, so a new numeric column has to
    // be entered in that list too.
    void SetLines(const std::vector<TCheckoutLine> &lines)
    {
        QStringList names;
        QList<QMetaType> types;
        static const QStringList numbers{QStringLiteral("dGoodsPrice"), QStringLiteral("dRateAgio"),
                                         QStringLiteral("dGoodsNum"),   QStringLiteral("dSum"),
                                         QStringLiteral("dState"),      QStringLiteral("dTotal")};
        for (const TGridColumn &c : Columns()) {
            names << c.FieldName;
            types << QMetaType(numbers.contains(c.FieldName) ? QMetaType::Double : QMetaType::QString);
        }
        // The names and types come from Columns(), so SetColumns must have run before the first
        // call, as it does in BuildLinesAndMember. The rows follow once the fields are declared.
        BeginRows(names, types);
        std::vector<QList<QVariant>> rows;
        rows.reserve(lines.size());
        for (const TCheckoutLine &l : lines)
            rows.push_back(ListRow(l));
        AppendRows(std::move(rows));
    }
};

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Makes a bold label for a figure, starting at "0.00". Callers that use it for text, such as
// lb_DocNo and lb_Scheme, clear it at once so that no stray zero shows before the bill is loaded.
QLabel *Value(QWidget *parent, int pointSize = 11, const QColor &colour = Qt::black)
{
    auto *label = new QLabel(QStringLiteral("0.00"), parent);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

TKWPNGButton *PngButton(const QString &caption, const QString &hotKey, QWidget *parent)
{
    auto *button = new TKWPNGButton(parent);
    button->SetCaption(caption);
    if (!hotKey.isEmpty()) {
        button->SetHotKey(hotKey);
        button->SetShowHotKey(true);
    }
    button->setFixedSize(80, 56);
    return button;
}

// The hint under the tender for each payment type; empty where it is hidden.
QString PaymentHint(const TCheckoutModel &model)
{
    switch (model.PaymentType) {
    case ptCard: return QStringLiteral("卡内余额：") + MoneyText(model.Member.Balance);
    case ptBank: return QStringLiteral("使用[银行卡]付款,支付金额不能修改。");
    case ptVoucher: return QString();
    case ptZfb:
    case ptWx:
        // A payment already received comes first, and its hint names the amount and the order.
        // Without one, the hint stays empty while the code field is visible, and says that the
        // amount is fixed when that field is hidden.
        if (const TPaidOnline *paid = PaidOnlineOf(model, model.PaymentType))
            return QStringLiteral("已收款%1（订单号 %2），不用再扫码。").arg(MoneyText(paid->Amount), paid->OrderNo);
        return model.CodeVisible ? QString()
                                 : QStringLiteral("使用[") + PaymentTypeNames().value(model.PaymentType)
                                       + QStringLiteral("]付款,支付金额不能修改。");
    default: return QStringLiteral("请输入支付金额，点结账开始结账。");
    }
}

// For these types the operator can't type the amount. This is separate from Model.AmountEnabled,
// which greys the field out whatever the type; ShowTender applies the one and ShowAmount the
// other.
bool AmountReadOnly(int type)
{
    return type == ptCard || type == ptBank || type == ptZfb || type == ptWx;
}

// Reads the bill and its group once the kitchen has answered for their orders that a send of this
// station is printing: the bill's own before the read, the other bills' (known after it) before a
// second read. No other ticket is waited for.
bool LoadWithOrdersAnswered(TCheckoutModel &model, const QString &billId, QString &error)
{
    AwaitOrdersOfBills({billId});
    if (!LoadCheckoutBill(model, billId, error))
        return false;
    // Without this flag the first read stands, and neither the second wait nor the second read is
    // made.
    if (!model.LoadedWhilePrinting)
        return true;
    QStringList group;
    for (const TOutTable &bill : model.Bills)
        group << bill.bID;
    AwaitOrdersOfBills(group);
    return LoadCheckoutBill(model, billId, error);
}

} // namespace

// The order of the builders matters. The round-off menu uses the button and label made with the
// totals, the grid menu needs the grid, and ConnectControls needs both the widgets and the actions
// of the grid menu. No bill is read here; that is left to Prepare.
TCheckoutForm::TCheckoutForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_CheckOut"));
    setWindowTitle(QStringLiteral("宾客结账"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(BuildHeader());
    layout->addLayout(BuildLinesAndMember(), 1);
    layout->addLayout(BuildTenderAndTotals());
    BuildCommandBar(layout);
    BuildRoundOffMenu();
    BuildGridMenu();
    ConnectControls();
    setTabOrder(PaymentTypeCombo, TenderedEdit);
    setTabOrder(TenderedEdit, NoteEdit);
    resize(960, 640);
    PrepareGrids(this);
}

// The settlement number and the tables.
QHBoxLayout *TCheckoutForm::BuildHeader()
{
    auto *header = new QHBoxLayout;
    lb_DocNo = Value(this, 10, QColor(0, 0, 128));
    lb_DocNo->setText(QString());
    lb_TableName = Value(this, 10, QColor(0, 0, 128));
    lb_TableName->setText(QString());
    header->addWidget(new QLabel(QStringLiteral("主账单号："), this));
    header->addWidget(lb_DocNo);
    header->addSpacing(30);
    header->addWidget(new QLabel(QStringLiteral("结账餐台："), this));
    header->addWidget(lb_TableName, 1);
    SchemeCaption = new QLabel(QStringLiteral("折扣方案："), this);
    lb_Scheme = Value(this, 10, QColor(0, 128, 0));
    lb_Scheme->setText(QString());
    header->addWidget(SchemeCaption);
    header->addWidget(lb_Scheme);
    return header;
}

// The lines and the member panel.
QHBoxLayout *TCheckoutForm::BuildLinesAndMember()
{
    auto *middle = new QHBoxLayout;
    // ShowLines casts the grid's model to TCheckoutLinesModel without a check, so the grid must be
    // given exactly this model class.
    gtv_ListBill = new THouseGrid(this, new TCheckoutLinesModel);
    gtv_ListBill->setObjectName(QStringLiteral("gtv_ListBill"));
    gtv_ListBill->SetColumns(ListColumns());
    middle->addWidget(gtv_ListBill, 1);
    auto *member = new QGroupBox(QStringLiteral("会员信息"), this);
    auto *memberGrid = new QGridLayout(member);
    // The captions and the label pointers below are paired by index, and the loop runs over six of
    // each: entry 3 puts "累计消费：" beside lb_MebSum. Both arrays and the loop's limit have to change
    // together.
    const char *const memberCaptions[] = {"会员卡号：", "会员名称：", "会员级别：",
                                          "累计消费：", "卡内余额：", "当前积分："};
    QLabel **memberValues[] = {&lb_MebCard, &lb_MebName, &lb_MebLevel, &lb_MebSum, &lb_MebMoney, &lb_MebIntegral};
    for (int i = 0; i < 6; ++i) {
        memberGrid->addWidget(Caption(QString::fromUtf8(memberCaptions[i]), member), i, 0);
        *memberValues[i] = new QLabel(member);
        memberGrid->addWidget(*memberValues[i], i, 1);
    }
    // Row 6 lies below the last used row, 5, and takes up the spare height, which keeps the member
    // rows together at the top.
    memberGrid->setRowStretch(6, 1);
    member->setFixedWidth(200);
    middle->addWidget(member);
    return middle;
}

// The tender, the invoice and voucher choices, the totals and the settle buttons.
QHBoxLayout *TCheckoutForm::BuildTenderAndTotals()
{
    auto *lower = new QHBoxLayout;
    lower->addWidget(BuildTenderBox());
    lower->addWidget(BuildExtrasBox(), 1);
    lower->addLayout(BuildTotalsAndSettle());
    return lower;
}

// The payment type, the amount, the voucher number, the remark and the change.
QGroupBox *TCheckoutForm::BuildTenderBox()
{
    auto *tender = new QGroupBox(this);
    auto *tenderGrid = new QGridLayout(tender);
    PaymentTypeCombo = new TKWComboBox(tender);
    PaymentTypeCombo->setObjectName(QStringLiteral("KwCb_Fkfs"));
    // The position in this list is the payment type itself: ShowTender selects the item by
    // Model.PaymentType, and PaymentTypeChanged passes the chosen index back as the type. Sorting
    // or filtering the items would break both.
    PaymentTypeCombo->addItems(PaymentTypeNames());
    PaymentTypeCombo->SetTabOnEnter(true);
    TenderedEdit = new TKWFloatEdit(tender);
    TenderedEdit->setObjectName(QStringLiteral("edtXj"));
    QFont amountFont = TenderedEdit->font();
    amountFont.setPointSize(12);
    amountFont.setBold(true);
    TenderedEdit->setFont(amountFont);
    TenderCodeCaption = Caption(QStringLiteral("代金券号(Q)："), tender);
    TenderCodeEdit = new TKWEdit(tender);
    TenderCodeEdit->setObjectName(QStringLiteral("KWEdit_Djqh"));
    // Enter in this field settles the bill, as it does in the remark below; ConnectControls ties
    // returnPressed of both to SettleClick.
    TenderCodeEdit->SetTabOnEnter(false);
    NoteEdit = new TKWEdit(tender);
    NoteEdit->setObjectName(QStringLiteral("KWEdit_Bz"));
    NoteEdit->SetTabOnEnter(false);
    TenderHintLabel = new QLabel(tender);
    TenderHintLabel->setStyleSheet(QStringLiteral("color: #0000FF"));
    ChangeLabel = Value(tender, 12, Qt::red);
    tenderGrid->addWidget(Caption(QStringLiteral("付款方式(F)："), tender), 0, 0);
    tenderGrid->addWidget(PaymentTypeCombo, 0, 1);
    tenderGrid->addWidget(Caption(QStringLiteral("支付金额(Z)："), tender), 1, 0);
    tenderGrid->addWidget(TenderedEdit, 1, 1);
    tenderGrid->addWidget(TenderCodeCaption, 2, 0);
    tenderGrid->addWidget(TenderCodeEdit, 2, 1);
    tenderGrid->addWidget(Caption(QStringLiteral("付款备注(B)："), tender), 3, 0);
    tenderGrid->addWidget(NoteEdit, 3, 1);
    tenderGrid->addWidget(TenderHintLabel, 4, 0, 1, 2);
    tenderGrid->addWidget(Caption(QStringLiteral("找零金额："), tender), 5, 0);
    tenderGrid->addWidget(ChangeLabel, 5, 1);
    tender->setFixedWidth(300);
    return tender;
}

// The memo, the invoice and the returned voucher.
QGroupBox *TCheckoutForm::BuildExtrasBox()
{
    auto *extras = new QGroupBox(this);
    auto *extrasGrid = new QGridLayout(extras);
    MemoEdit = new TKWMemo(extras);
    MemoEdit->setObjectName(QStringLiteral("KWMemo1"));
    MemoEdit->setFixedHeight(50);
    InvoiceCheck = new TKWCheckBox(extras);
    InvoiceCheck->setText(QStringLiteral("开发票"));
    InvoiceAmountEdit = new TKWFloatEdit(extras);
    InvoiceAmountEdit->setObjectName(QStringLiteral("edtFpje"));
    InvoiceAmountEdit->setEnabled(false);
    ReturnCouponCheck = new TKWCheckBox(extras);
    ReturnCouponCheck->setText(QStringLiteral("是否返券"));
    ReturnCouponNoEdit = new TKWEdit(extras);
    ReturnCouponNoEdit->setObjectName(QStringLiteral("edtFqqh"));
    ReturnCouponNoEdit->setEnabled(false);
    ReturnCouponAmountEdit = new TKWFloatEdit(extras);
    ReturnCouponAmountEdit->setObjectName(QStringLiteral("edtFqje"));
    ReturnCouponAmountEdit->setEnabled(false);
    extrasGrid->addWidget(Caption(QStringLiteral("备注"), extras), 0, 0, Qt::AlignTop | Qt::AlignRight);
    extrasGrid->addWidget(MemoEdit, 0, 1, 1, 2);
    extrasGrid->addWidget(InvoiceCheck, 1, 0);
    extrasGrid->addWidget(Caption(QStringLiteral("发票金额"), extras), 1, 1);
    extrasGrid->addWidget(InvoiceAmountEdit, 1, 2);
    extrasGrid->addWidget(ReturnCouponCheck, 2, 0);
    extrasGrid->addWidget(Caption(QStringLiteral("券号"), extras), 2, 1);
    extrasGrid->addWidget(ReturnCouponNoEdit, 2, 2);
    extrasGrid->addWidget(Caption(QStringLiteral("返券金额"), extras), 3, 1);
    extrasGrid->addWidget(ReturnCouponAmountEdit, 3, 2);
    extrasGrid->setRowStretch(4, 1);
    return extras;
}

// The totals panel with its round-off button, then "结账(+)", "联合结账" and "打印预结清单".
QVBoxLayout *TCheckoutForm::BuildTotalsAndSettle()
{
    auto *right = new QVBoxLayout;
    pl_Totals = new QWidget(this);
    pl_Totals->setObjectName(QStringLiteral("pl_Totals"));
    pl_Totals->setFixedHeight(kTotalsHeight);
    auto *totals = new QGridLayout(pl_Totals);
    totals->setContentsMargins(4, 0, 4, 0);
    totals->setVerticalSpacing(0);
    lb_Sum = Value(pl_Totals);
    DiscountTotalLabel = Value(pl_Totals, 11, QColor(0, 128, 0));
    lb_DueMoney = Value(pl_Totals, 11, Qt::red);
    lb_Foregift = Value(pl_Totals);
    OnAccountCaption = Caption(QStringLiteral("挂账金额："), pl_Totals);
    OnAccountLabel = Value(pl_Totals);
    StillToPayLabel = Value(pl_Totals, 14, Qt::red);
    RoundOffButton = new QToolButton(pl_Totals);
    RoundOffButton->setObjectName(QStringLiteral("RzBmpButton12"));
    RoundOffButton->setArrowType(Qt::DownArrow);
    RoundOffButton->setToolTip(QStringLiteral("抹零"));
    auto *discountRow = new QHBoxLayout;
    discountRow->setSpacing(10); // the menu button stays 10 pixels right of the total
    discountRow->addWidget(DiscountTotalLabel);
    discountRow->addWidget(RoundOffButton);
    discountRow->addStretch(1);
    totals->addWidget(Caption(QStringLiteral("消费总额："), pl_Totals), 0, 0);
    totals->addWidget(lb_Sum, 0, 1);
    totals->addWidget(Caption(QStringLiteral("优惠总额："), pl_Totals), 1, 0);
    totals->addLayout(discountRow, 1, 1);
    totals->addWidget(Caption(QStringLiteral("应收总额："), pl_Totals), 2, 0);
    totals->addWidget(lb_DueMoney, 2, 1);
    totals->addWidget(Caption(QStringLiteral("已收总额："), pl_Totals), 3, 0);
    totals->addWidget(lb_Foregift, 3, 1);
    totals->addWidget(OnAccountCaption, 4, 0);
    totals->addWidget(OnAccountLabel, 4, 1);
    totals->addWidget(Caption(QStringLiteral("还应支付："), pl_Totals), 5, 0);
    totals->addWidget(StillToPayLabel, 5, 1);
    pl_Totals->setFixedWidth(230);
    right->addWidget(pl_Totals);
    SettleButton = new QPushButton(QStringLiteral("结账(+)"), this);
    SettleButton->setObjectName(QStringLiteral("Button1"));
    SettleButton->setMinimumHeight(36);
    UnionSettleButton = new QPushButton(QStringLiteral("联合结账"), this);
    PreBillButton = new QPushButton(QStringLiteral("打印预结清单"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(UnionSettleButton);
    buttons->addWidget(PreBillButton);
    right->addWidget(SettleButton);
    right->addLayout(buttons);
    right->addStretch(1);
    return right;
}

// The command buttons and the key hint.
void TCheckoutForm::BuildCommandBar(QVBoxLayout *layout)
{
    auto *commands = new QHBoxLayout;
    // The keys named on these buttons are for the operator to read and must agree with the table
    // in FormKeyDown, which starts at F2. Esc has no entry there and is passed on to TBaseForm.
    MemberCardButton = PngButton(QStringLiteral("会员刷卡"), QStringLiteral("F2"), this);
    CompanyAccountButton = PngButton(QStringLiteral("宾客挂账"), QStringLiteral("F3"), this);
    DiscountButton = PngButton(QStringLiteral("任意折扣"), QStringLiteral("F4"), this);
    FixedDiscountButton = PngButton(QStringLiteral("定额优惠"), QStringLiteral("F5"), this);
    OpenDrawerButton = PngButton(QStringLiteral("打开钱箱"), QStringLiteral("F6"), this);
    CloseButton = PngButton(QStringLiteral("返      回"), QStringLiteral("Esc"), this);
    for (TKWPNGButton *b :
         {MemberCardButton, CompanyAccountButton, DiscountButton, FixedDiscountButton, OpenDrawerButton})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(CloseButton);
    layout->addLayout(commands);
    ShortcutsLabel = new QLabel(
        QStringLiteral("快捷键：F2-会员刷卡  F3-宾客挂账 F4-任意折扣 F5-定额优惠 F6-打开钱箱 F7-打印预结清单 Esc-退出"),
        this);
    ShortcutsLabel->setStyleSheet(QStringLiteral("color: #0000FF"));
    layout->addWidget(ShortcutsLabel);
}

// The round-off menu: check items, at most one checked.
void TCheckoutForm::BuildRoundOffMenu()
{
    RoundOffMenu = new QMenu(this);
    const char *const roundOffs[] = {"抹去小于1元的零头", "抹去小于10元的零头", "补整到1元", "补整到10元",
                                     "四舍五入（银行家算法）"};
    QAction **roundOffActions[] = {&DropUnderOneAction, &DropUnderTenAction, &RoundUpToOneAction, &RoundUpToTenAction,
                                   &BankersRoundingAction};
    // Mode n is entry n - 1 of both arrays, the numbering ShowTotals uses as well. Mode 3, for
    // instance, is "补整到1元" in roundOffs[2] and is stored in RoundUpToOneAction.
    for (int mode = 1; mode <= 5; ++mode) {
        QAction *action = RoundOffMenu->addAction(QString::fromUtf8(roundOffs[mode - 1]));
        action->setCheckable(true);
        // Connected to triggered and not to toggled: ShowTotals calls setChecked on these actions,
        // which emits toggled, and a toggled handler would then choose a round-off that nobody
        // clicked.
        connect(action, &QAction::triggered, this, [this, mode] { RoundOffClick(mode); });
        *roundOffActions[mode - 1] = action;
    }
    // Opens the menu at the lower left corner of the discount total, not under the small arrow
    // button itself.
    connect(RoundOffButton, &QToolButton::clicked, this,
            [this] { RoundOffMenu->popup(DiscountTotalLabel->mapToGlobal(QPoint(0, DiscountTotalLabel->height()))); });
}

// The grid's menu: the commands again and the column chooser.
void TCheckoutForm::BuildGridMenu()
{
    pop_Form = new QMenu(this);
    // The button and F2 trigger this same action. When a member was chosen, the lines, the totals
    // and the tender are all shown again from Model; when ChooseCheckoutMember returns false, the
    // window is left as it is.
    MemberCardAction = pop_Form->addAction(QStringLiteral("会员刷卡"), this, [this] {
        if (!ChooseCheckoutMember(this, Model))
            return;
        ShowLines();
        ShowTotals();
        ShowTender();
        FocusAfterPaymentType();
    });
    CompanyAccountAction = pop_Form->addAction(QStringLiteral("宾客挂账"), this, &TCheckoutForm::CompanyAccountClick);
    DiscountAction = pop_Form->addAction(QStringLiteral("任意折扣"), this, &TCheckoutForm::DiscountClick);
    FixedDiscountAction = pop_Form->addAction(QStringLiteral("定额优惠"), this, &TCheckoutForm::FixedDiscountClick);
    OpenDrawerAction = pop_Form->addAction(QStringLiteral("打开钱箱"), this, &TCheckoutForm::OpenDrawerClick);
    PreBillAction = pop_Form->addAction(QStringLiteral("打印预结单"), this, &TCheckoutForm::PreBillClick);
    pop_Form->addSeparator();
    ChooseColumnsAction =
        pop_Form->addAction(QStringLiteral("设置显示列"), this, [this] { ChooseGridColumns(gtv_ListBill); });
    pop_Form->addSeparator();
    CloseAction = pop_Form->addAction(QStringLiteral("返      回"), this, &QDialog::reject);
    MemberCardAction->setShortcutVisibleInContextMenu(true);
    const QList<QPair<QAction *, const char *>> keys{{MemberCardAction, "F2"}, {CompanyAccountAction, "F3"},
                                                     {DiscountAction, "F4"},   {FixedDiscountAction, "F5"},
                                                     {OpenDrawerAction, "F6"}, {PreBillAction, "F7"}};
    for (const auto &[action, key] : keys) // shown in the menu; the form's key preview runs them
        action->setText(action->text() + QLatin1Char('\t') + QLatin1String(key));
    gtv_ListBill->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in the coordinates of its viewport, so it is mapped from
    // there; mapping it from the view would shift the menu by the size of the headers.
    connect(gtv_ListBill->View(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pop_Form->popup(gtv_ListBill->View()->viewport()->mapToGlobal(p)); });
}

// The buttons, the fields' keys and the check boxes.
void TCheckoutForm::ConnectControls()
{
    connect(MemberCardButton, &TKWPNGButton::OnClick, MemberCardAction, &QAction::trigger);
    connect(CompanyAccountButton, &TKWPNGButton::OnClick, CompanyAccountAction, &QAction::trigger);
    connect(DiscountButton, &TKWPNGButton::OnClick, this, &TCheckoutForm::DiscountClick);
    connect(FixedDiscountButton, &TKWPNGButton::OnClick, this, &TCheckoutForm::FixedDiscountClick);
    connect(OpenDrawerButton, &TKWPNGButton::OnClick, this, &TCheckoutForm::OpenDrawerClick);
    connect(CloseButton, &TKWPNGButton::OnClick, this, &QDialog::reject);
    connect(SettleButton, &QPushButton::clicked, this, &TCheckoutForm::SettleClick);
    connect(UnionSettleButton, &QPushButton::clicked, this, &TCheckoutForm::UnionMoneyClick);
    connect(PreBillButton, &QPushButton::clicked, this, &TCheckoutForm::PreBillClick);
    connect(PaymentTypeCombo, &TKWComboBox::OnChange, this, &TCheckoutForm::PaymentTypeChanged);
    // textChanged also fires when the program sets the text, unlike textEdited, which is why
    // AmountChanged has to test m_showing.
    connect(TenderedEdit, &QLineEdit::textChanged, this, &TCheckoutForm::AmountChanged);
    connect(TenderedEdit, &QLineEdit::returnPressed, NoteEdit, [this] { NoteEdit->setFocus(); });
    connect(TenderCodeEdit, &QLineEdit::returnPressed, this, &TCheckoutForm::SettleClick);
    connect(NoteEdit, &QLineEdit::returnPressed, this, &TCheckoutForm::SettleClick);
    // Unticking sets the amount back to 0, so an old figure does not reappear when the box is
    // ticked again.
    connect(InvoiceCheck, &TKWCheckBox::OnClick, this, [this] {
        InvoiceAmountEdit->setEnabled(InvoiceCheck->Checked());
        if (InvoiceCheck->Checked())
            InvoiceAmountEdit->setFocus();
        else
            InvoiceAmountEdit->SetValue(0);
    });
    // Ticking the box proposes an amount worked out by CalcReturnVoucher from what is due at that
    // moment, and the operator may then change it. Unticking clears both fields.
    connect(ReturnCouponCheck, &TKWCheckBox::OnClick, this, [this] {
        const bool on = ReturnCouponCheck->Checked();
        ReturnCouponNoEdit->setEnabled(on);
        ReturnCouponAmountEdit->setEnabled(on);
        if (on) {
            ReturnCouponAmountEdit->setText(MoneyText(CalcReturnVoucher(Model.Due)));
        } else {
            ReturnCouponAmountEdit->SetValue(0);
            ReturnCouponNoEdit->clear();
        }
    });
}

// Keeps the bill's id so that Load can run again later, after unsent dishes were dealt with or
// when a settlement asks for a reload. On false the caller must not open the window.
bool TCheckoutForm::Prepare(const QString &billId)
{
    m_billId = billId;
    return Load();
}

// Fills Model first and the controls last, once every check has passed. On false the controls keep
// their earlier contents although Model may already have been replaced, so the window must not go
// on with them; SettleClick closes it in that case.
bool TCheckoutForm::Load()
{
    // The checkout reads what the kitchen got of the bills' orders, and asks about what it did not.
    QString error;
    try {
        if (!LoadWithOrdersAnswered(Model, m_billId, error)) {
            ShowErrorDlg(error);
            return false;
        }
        // Refuses while another connection holds one of the bills, and only looks for online
        // payments when nothing stands in the way. This refusal and a thrown EHallError both end
        // up in `error`, so a single message is shown below.
        error = CheckoutSessionRefusal(Model);
        if (error.isEmpty())
            ReadPaidOnline(Model);
    } catch (const EHallError &e) {
        error = QStringLiteral("读取账单时发生错误!原因:") + e.Text();
    }
    if (!error.isEmpty()) {
        ShowErrorDlg(error);
        return false;
    }
    // Dishes the kitchen never got are not charged without a word: once they are sent, removed
    // or (those it may have) billed as they stand, the bills are read again (and asked about
    // again while a ticket still fails).
    switch (AskAboutUnsentLines(IncludedBillIds(Model))) {
    // Only this outcome goes on to show the bill just read. The next three start again from the
    // read, as Model no longer matches the stored lines, and any other outcome gives up the
    // checkout.
    case TUnsentOutcome::NoneUnsent: break;
    case TUnsentOutcome::Sent:
    case TUnsentOutcome::Removed:
    case TUnsentOutcome::Billed: return Load();
    default: return false;
    }
    lb_DocNo->setText(Model.DocNo);
    lb_TableName->setText(Model.TableNames);
    ShowLines();
    ShowTotals();
    ShowTender();
    return true;
}

void TCheckoutForm::ShowLines()
{
    static_cast<TCheckoutLinesModel *>(gtv_ListBill->Model())->SetLines(Model.Lines);
    // Caption and value are hidden together when no scheme applies, so the header shows no caption
    // without a value.
    const QString schemes = BillSchemesText(Model);
    lb_Scheme->setText(schemes);
    SchemeCaption->setVisible(!schemes.isEmpty());
    lb_Scheme->setVisible(!schemes.isEmpty());
}

void TCheckoutForm::ShowTotals()
{
    lb_Sum->setText(MoneyText(Model.Consume));
    DiscountTotalLabel->setText(MoneyText(Model.Discount));
    lb_DueMoney->setText(MoneyText(Model.Due));
    lb_Foregift->setText(MoneyText(Model.Received));
    // The on-account row appears only for an amount above zero, and the panel's fixed height
    // follows it, from 125 to 154; otherwise the extra row would be squeezed into the smaller
    // panel.
    const bool account = Model.AccountAmount > Money();
    OnAccountLabel->setText(MoneyText(Model.AccountAmount));
    OnAccountLabel->setVisible(account);
    OnAccountCaption->setVisible(account);
    pl_Totals->setFixedHeight(account ? kTotalsWithAccountHeight : kTotalsHeight);
    QAction *const roundOffs[] = {DropUnderOneAction, DropUnderTenAction, RoundUpToOneAction, RoundUpToTenAction,
                                  BankersRoundingAction};
    // Sets the marks from Model, whatever the clicked item did to its own. With RoundOffMode 2
    // just DropUnderTenAction is checked; a mode outside 1 to 5 clears all five.
    for (int mode = 1; mode <= 5; ++mode)
        roundOffs[mode - 1]->setChecked(Model.RoundOffMode == mode);
    const TCheckoutMember &m = Model.Member;
    lb_MebCard->setText(m.CardNo);
    // An empty card number means that no member was chosen. The guest then gets a general name,
    // and the sums and points stay blank, so that they can't be read as a member's real zero
    // balance.
    lb_MebName->setText(m.CardNo.isEmpty() ? QStringLiteral("普通宾客") : m.Name);
    lb_MebLevel->setText(m.Level);
    lb_MebSum->setText(m.CardNo.isEmpty() ? QString() : MoneyText(m.Accumulated));
    lb_MebMoney->setText(m.CardNo.isEmpty() ? QString() : MoneyText(m.Balance));
    lb_MebIntegral->setText(m.CardNo.isEmpty() ? QString() : QString::number(m.CurrentPoints));
    // A change of the totals also changes what remains to be paid and the change, so the amount is
    // refreshed here and callers need not do it.
    ShowAmount();
}

void TCheckoutForm::ShowTender()
{
    // m_showing is a plain flag and not a counter. It is cleared before ShowAmount is called,
    // because that method sets and clears the flag itself.
    m_showing = true;
    PaymentTypeCombo->SetItemIndex(Model.PaymentType);
    const QString hint = PaymentHint(Model);
    TenderHintLabel->setText(hint);
    TenderHintLabel->setVisible(!hint.isEmpty());
    // One field serves two purposes: it takes the payer's code for ptZfb and ptWx, and otherwise a
    // voucher number. The caption has to follow the type, while CodeVisible alone decides whether
    // the field is shown.
    const bool online = (Model.PaymentType == ptZfb || Model.PaymentType == ptWx) && Model.CodeVisible;
    TenderCodeCaption->setText(online ? QStringLiteral("扫付款码(Q)：") : QStringLiteral("代金券号(Q)："));
    TenderCodeCaption->setVisible(Model.CodeVisible);
    TenderCodeEdit->setVisible(Model.CodeVisible);
    TenderedEdit->setReadOnly(AmountReadOnly(Model.PaymentType));
    NoteEdit->setText(Model.PayMemo);
    m_showing = false;
    ShowAmount();
}

void TCheckoutForm::ShowAmount()
{
    m_showing = true;
    // Compares amounts and not texts, so the operator's typing is left alone: with "5" in the
    // field and 5 tendered, the text stays and the cursor does not jump. A disabled field is
    // always rewritten, since nobody can be typing in it.
    if (!Model.AmountEnabled || Money::FromString(TenderedEdit->text()) != Model.Tendered)
        TenderedEdit->setText(MoneyText(Model.Tendered));
    TenderedEdit->setEnabled(Model.AmountEnabled);
    m_showing = false;
    StillToPayLabel->setText(MoneyText(Model.Remaining));
    ChangeLabel->setText(MoneyText(Model.Change));
}

void TCheckoutForm::AmountChanged()
{
    if (m_showing)
        return;
    // A lone "+" is the settle key and not an amount, so it becomes 0. The flag makes the nested
    // textChanged signal return at once, and the code below runs a single time for the new text.
    if (TenderedEdit->text() == QLatin1String("+")) {
        m_showing = true;
        TenderedEdit->setText(QStringLiteral("0"));
        m_showing = false;
    }
    Model.Tendered = Money::FromString(TenderedEdit->text());
    UpdateChange(Model);
    // UpdateChange works on Model and not on the field. When the amount is disabled, ShowAmount
    // writes the model's figure back over the typed one and greys the field out.
    if (!Model.AmountEnabled)
        ShowAmount();
    StillToPayLabel->setText(MoneyText(Model.Remaining));
    ChangeLabel->setText(MoneyText(Model.Change));
}

// Model changes first, then the controls, and the focus comes last, because FocusAfterPaymentType
// asks whether the code field is visible and ShowTender is what decides that.
void TCheckoutForm::PaymentTypeChanged()
{
    ChoosePaymentType(Model, PaymentTypeCombo->ItemIndex());
    ShowTender();
    FocusAfterPaymentType();
}

// For ptZfb and ptWx the focus goes to the code field, so that a scanned code lands there; when
// that field is hidden, the amount gets the focus. For the other types the amount is also
// selected, so the first digit typed replaces it.
void TCheckoutForm::FocusAfterPaymentType()
{
    if (Model.PaymentType != ptZfb && Model.PaymentType != ptWx) {
        TenderedEdit->setFocus();
        TenderedEdit->selectAll();
    } else if (TenderCodeEdit->isVisible() && TenderCodeEdit->isEnabled()) {
        TenderCodeEdit->setFocus();
    } else {
        TenderedEdit->setFocus();
    }
}

// Copies the fields that have no change handler of their own; the payment type and the amount are
// already in Model. It has to run before settling or printing, as both work from Model. A hidden
// or unticked field counts as empty or zero: a voucher number typed before switching to a type
// that hides the field is not carried along.
void TCheckoutForm::ReadChoices()
{
    Model.PayMemo = NoteEdit->text();
    Model.CodeText = TenderCodeEdit->isVisible() ? TenderCodeEdit->text() : QString();
    Model.Memo = MemoEdit->toPlainText();
    Model.Invoice = InvoiceCheck->Checked() ? Money::FromString(InvoiceAmountEdit->text()) : Money();
    Model.ReturnVoucher = ReturnCouponCheck->Checked();
    Model.ReturnVoucherNo = Model.ReturnVoucher ? ReturnCouponNoEdit->text() : QString();
    Model.ReturnVoucherAmount = Model.ReturnVoucher ? Money::FromString(ReturnCouponAmountEdit->text()) : Money();
}

// Every way to settle ends here: the button, "+", and Enter in the code or remark field. The
// window closes as accepted only after SettleAndFinish returns true; each other path either leaves
// it open for another try or, when the reload fails, rejects it.
void TCheckoutForm::SettleClick()
{
    ReadChoices();
    // Only a positive remainder stops the settlement. With 100 to pay and 80 tendered, 20 remain
    // and the operator is sent back to the amount; a remainder of zero goes on.
    if (Model.Remaining > Money()) {
        ShowTipBox(QStringLiteral("付款金额不足！"));
        TenderedEdit->setFocus();
        return;
    }
    // The tenders are put together before the validation, so ValidateTender judges Model in the
    // state that would be settled.
    CollectTenders(Model);
    const QString refusal = ValidateTender(Model);
    if (!refusal.isEmpty()) {
        ShowInfoDlg(refusal);
        // Sends the operator to the field that matters for the type: the code for online payments
        // and vouchers, the amount for the rest.
        if (Model.PaymentType == ptZfb || Model.PaymentType == ptWx || Model.PaymentType == ptVoucher)
            TenderCodeEdit->setFocus();
        else
            TenderedEdit->setFocus();
        return;
    }
    TSettleResult result;
    if (SettleAndFinish(Model, &result)) {
        accept();
        return;
    }
    // The bills changed at another station: what is shown is no longer what would be stored.
    if (result.Outcome.Reload) {
        // After a successful reload the window stays open with the new figures and nothing has
        // been settled, so the operator has to confirm again. When the load fails, the window
        // closes, as its contents can no longer be relied on.
        if (!Load())
            reject();
        return;
    }
    ReadPaidOnlineAgain();
}

void TCheckoutForm::ReadPaidOnlineAgain()
{
    // A payment taken before the settlement failed stays with the bill: the retry uses it and
    // asks for no code.
    try {
        ReadPaidOnline(Model);
    } catch (const EHallError &) {
        return; // the settlement looks for them again itself
    }
    // Choosing the same type again brings Model in line with the payment just found, and
    // ShowTender then shows the hint with its amount and order number. Without a payment of this
    // type the window is left untouched, including a code already typed.
    if (PaidOnlineOf(Model, Model.PaymentType)) {
        ChoosePaymentType(Model, Model.PaymentType);
        ShowTender();
        FocusAfterPaymentType();
    }
}

// A checkable item has already flipped its own mark when this runs. Both paths therefore end in
// ShowTotals, which puts the marks back in line with Model.RoundOffMode.
void TCheckoutForm::RoundOffClick(int mode)
{
    if (!HasFrontRight(FrontRight::FixedDiscountAndRoundOff)) {
        ShowTipBox(kRightsRefusedText);
        ShowTotals(); // the item keeps its mark
        return;
    }
    ChooseRoundOff(Model, mode);
    ShowTotals();
}

// The dialog gets the types and lines as Model has them now, and the rates are applied only when
// it was accepted. Rates change the lines themselves, so the list is shown again along with the
// totals and the tender.
void TCheckoutForm::DiscountClick()
{
    TAnyDiscountDialog dialog(this);
    dialog.SetRows(BuildTypeSummary(Model), AgioItems(Model));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyAgioRates(Model, dialog.Choice());
    ShowLines();
    ShowTotals();
    ShowTender();
}

void TCheckoutForm::FixedDiscountClick()
{
    // For example, with 90 due and a fixed discount of 10 standing, the limit given to the dialog
    // is 100. Using the due amount alone would count the old discount against the new one.
    TFixedDiscountDialog dialog(this);
    // The amount replaces the fixed discount standing (a terminal's round-off among them): at most
    // the bill's due without it.
    dialog.SetMaxAmount(Model.Due + Model.FixedDiscount);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The discount is recorded under the operator who gave the consent in the dialog, who need not
    // be the one logged in. The line list is not refreshed here, unlike after a change of rates.
    SetFixedDiscount(Model, dialog.Amount(), dialog.Authoriser().Id);
    ShowTotals();
    ShowTender();
}

// The drawer is opened by a command sent through the receipt printer. Latin-1 maps each byte to
// the character of the same value, so the control bytes enter the text unchanged; decoding them as
// UTF-8 could alter them.
void TCheckoutForm::OpenDrawerClick()
{
    PrintTextReceipt(QString::fromLatin1(OpenDrawerCommand()), QString(), QString(), 1);
}

// The fields are read first so that the remarks and choices typed so far are in Model when the
// list is printed. A report error is shown and the checkout stays open.
void TCheckoutForm::PreBillClick()
{
    ReadChoices();
    try {
        PrintPreBill(Model);
    } catch (const EReportError &e) {
        ShowErrorDlg(e.Text());
    }
}

void TCheckoutForm::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    // Combinations with Ctrl, Alt and the like are left to the base form. Shift has to pass, since
    // many keyboards need it for "+" and for the capital letters below, and the keypad flag comes
    // with the keypad's own "+".
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        TBaseForm::FormKeyDown(event);
        return;
    }
    const std::function<void()> actions[] = {[this] { MemberCardAction->trigger(); },
                                             [this] { CompanyAccountAction->trigger(); },
                                             [this] { DiscountClick(); },
                                             [this] { FixedDiscountClick(); },
                                             [this] { OpenDrawerClick(); },
                                             [this] { PreBillClick(); }};
    // The key codes F2 to F7 are consecutive, so the distance from F2 is the index into the table:
    // F5 gives 3, the fixed discount. A new entry needs the upper bound raised as well, and the
    // order of the table must stay that of the keys.
    if (key >= Qt::Key_F2 && key <= Qt::Key_F7) {
        event->accept();
        actions[key - Qt::Key_F2]();
        return;
    }
    // "+" settles from anywhere, also from an edit.
    if (key == Qt::Key_Plus) {
        event->accept();
        SettleClick();
        return;
    }
    // The letters are those in brackets in the captions, and they are compared as typed text, so a
    // capital moves the focus while a small "f" goes on to the base form. Q is skipped while the
    // code field is hidden, because a hidden field can't take the focus.
    const QString text = event->text();
    QWidget *target = text == QLatin1String("F")   ? static_cast<QWidget *>(PaymentTypeCombo)
                      : text == QLatin1String("Z") ? static_cast<QWidget *>(TenderedEdit)
                      : text == QLatin1String("B") ? static_cast<QWidget *>(NoteEdit)
                      : text == QLatin1String("Q") && TenderCodeEdit->isVisible()
                          ? static_cast<QWidget *>(TenderCodeEdit)
                          : nullptr;
    if (target) {
        event->accept();
        target->setFocus();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void TCheckoutForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Only the program's own show moves the focus; restoring a minimised window leaves it where
    // the operator was. A disabled amount is skipped, as it could not take the focus.
    if (!event->spontaneous() && TenderedEdit->isEnabled()) {
        TenderedEdit->setFocus();
        TenderedEdit->selectAll();
    }
}

// Runs for presses that reach the form itself, such as those on its empty areas; a child that
// handles its own click keeps the press from getting here. The layouts of the form's grids are
// saved before the press is passed on.
void TCheckoutForm::mousePressEvent(QMouseEvent *event)
{
    SaveGridLayouts(this);
    TBaseForm::mousePressEvent(event);
}
