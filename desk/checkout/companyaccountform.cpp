/*
 * Lets the cashier pick the company that a bill is charged to, and shows its credit. Query fills
 * the grid from the find text, and each change of row refreshes the three amounts through
 * ShowCredit. The choice is not stored separately: Chosen builds it from the grid's current row
 * whenever it is called, for the amounts, for the check in OKClick and for the caller after the
 * dialog was accepted. The form must therefore still exist when the caller reads it.
 */
#include "desk/checkout/companyaccountform.h"

#include "controls/kwedit.h"
#include "desk/reservations/destinegrid.h"
#include "foundation/housegrid.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Field names are plain Latin-1, but the captions are Chinese literals and have to be decoded as
// UTF-8.
TGridColumn Column(const char *field, const char *caption, int width)
{
    return DestineColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
}

QLabel *AmountLabel(QWidget *parent, const QRect &at)
{
    auto *label = new QLabel(QStringLiteral("0.00"), parent);
    label->setGeometry(at);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #FF0000"));
    return label;
}

} // namespace

TCompanyAccountForm::TCompanyAccountForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ComList"));
    setWindowTitle(QStringLiteral("往来单位选择"));
    setFixedSize(560, 400);
    auto *caption = new QLabel(QStringLiteral("查找客户"), this);
    caption->setGeometry(10, 10, 60, 24);
    edtFind = new TKWEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setGeometry(72, 10, 300, 24);
    edtFind->SetTabOnEnter(false);
    edtFind->setToolTip(QStringLiteral("可输入客户的编号/名称/代表人/身份证来查询"));
    edtFind->setPlaceholderText(edtFind->toolTip());

    TGridColumn state = Column("cState", "状态", 50);
    state.DisplayText = [](const QVariant &v) {
        // Only 0 is shown as 可用; 1, 2 or any other number reads 停用.
        return v.toInt() == 0 ? QStringLiteral("可用") : QStringLiteral("停用");
    };
    // The two hidden columns carry the credit limit and the amount used. Chosen reads them by
    // field name, so they must stay in the grid although the cashier does not see them.
    grd_Company = NewDestineGrid(this, QStringLiteral("grd_Company"),
                                 {Column("cID", "编号", 80), Column("cName", "名称", 150),
                                  Column("cDeputy", "代表人", 70), state, Column("cTallyCode", "记账身份证", 140),
                                  HiddenColumn(QStringLiteral("cTallyMone"), QStringLiteral("cTallyMone"), 80, 1),
                                  HiddenColumn(QStringLiteral("SumArrear"), QStringLiteral("SumArrear"), 80, 1)});
    grd_Company->setGeometry(10, 42, 540, 264);

    const char *const captions[] = {"最大挂账金额", "已挂账", "还可挂账"};
    QLabel **values[] = {&lb_MaxArrear, &lb_SumArrear, &lb_CanArrear};
    // The pairs stand 180 pixels apart. For i = 2 the caption starts at 370 and the amount at 462,
    // ending at 548 within the form's width of 560.
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(captions[i]) + QStringLiteral("："), this);
        label->setGeometry(10 + i * 180, 316, 90, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *values[i] = AmountLabel(this, QRect(102 + i * 180, 316, 86, 24));
    }
    bt_OK = new QPushButton(QStringLiteral("确定(PgDn)"), this);
    bt_OK->setGeometry(344, 356, 100, 30);
    bt_OK->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    bt_Cancel->setGeometry(450, 356, 100, 30);

    // The query runs again on every change of the text, so no search button is needed.
    connect(edtFind, &QLineEdit::textChanged, this, &TCompanyAccountForm::Query);
    connect(bt_OK, &QPushButton::clicked, this, &TCompanyAccountForm::OKClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    OnCurrentRow(grd_Company, [this] { ShowCredit(); });
    OnRowDoubleClick(grd_Company, [this] { OKClick(); });
    PrepareGrids(this);
}

// A null cState converts to 0, the value shown as 可用. State alone therefore does not prove that a
// row is selected, which is why OKClick tests cID first.
TCompanyCredit TCompanyAccountForm::Chosen() const
{
    TCompanyCredit c;
    c.Id = GridText(grd_Company, QStringLiteral("cID"));
    c.Name = GridText(grd_Company, QStringLiteral("cName"));
    c.State = grd_Company->CurrentValue(QStringLiteral("cState")).toInt();
    c.Limit = Money::FromString(grd_Company->CurrentValue(QStringLiteral("cTallyMone")).toString());
    c.Used = Money::FromString(grd_Company->CurrentValue(QStringLiteral("SumArrear")).toString());
    return c;
}

void TCompanyAccountForm::Query()
{
    try {
        ShowRows(grd_Company, OpenCompanyAccounts(edtFind->text()));
    } catch (const EHallError &e) {
        ShowErrorDlg(e.Text());
    }
    // Runs after a failed query too, so the amounts follow whatever row is current at that point.
    ShowCredit();
}

void TCompanyAccountForm::ShowCredit()
{
    const TCompanyCredit c = Chosen();
    lb_MaxArrear->setText(MoneyText(c.Limit));
    lb_SumArrear->setText(MoneyText(c.Used));
    lb_CanArrear->setText(MoneyText(CompanyLeft(c)));
}

void TCompanyAccountForm::OKClick()
{
    if (grd_Company->CurrentValue(QStringLiteral("cID")).isNull())
        return;
    // A refused company leaves the dialog open after the message, so that another row can be
    // chosen.
    const QString refusal = CompanyChoiceRefusal(Chosen());
    if (!refusal.isEmpty()) {
        ShowErrorDlg(refusal);
        return;
    }
    accept();
}

void TCompanyAccountForm::FormKeyDown(QKeyEvent *event)
{
    // The focus may sit in a child widget of the grid, hence the ancestor test. Enter takes the
    // row only from there, while PgDn works from any control.
    const bool inGrid = grd_Company->isAncestorOf(focusWidget());
    if (event->key() == Qt::Key_PageDown
        || (inGrid && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))) {
        event->accept();
        OKClick();
        return;
    }
    TBaseForm::FormKeyDown(event);
}

void TCompanyAccountForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Only a show made by the program loads the list; a restore by the window system keeps the
    // rows and the selection.
    if (!event->spontaneous()) {
        Query();
        edtFind->setFocus();
    }
}

// Accept and reject both end in done, so the column layouts are saved whichever way the dialog
// closes.
void TCompanyAccountForm::done(int result)
{
    SaveGridLayouts(this);
    TBaseForm::done(result);
}
