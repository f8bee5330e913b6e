/*
 * Lets one sale line's quantity and price be corrected from touch keys or the keyboard, with the
 * product refreshed on every change of a box. Saving first fills empty boxes, then asks Refusal,
 * and either closes with prOK or stays open with the refused box focused. The form changes no sale
 * itself: the caller reads Values after prOK and must check its result, since text that is no
 * number closes with prOK too.
 */
#include "quick/salelineeditform.h"

#include "core/bounds.h"
#include "core/prompts.h"
#include "quick/posmessage.h"
#include "core/textutil.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeypad.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

const QColor kDigitColor(0x3C, 0x78, 0xC8);
const QColor kKeyColor(0xE0, 0x8A, 0x1E);

// An empty box counts `empty`; text that is no number gives false. A number of any length is
// read, so that the bounds refuse one beyond them.
bool BoxValue(const QLineEdit *box, Money empty, Money &out)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        out = empty;
        return true;
    }
    return ReadTypedFigure(text, out);
}

// Drops the sign, so that a return line of -3 is held to the same bounds as a sale of 3.
Money Size(Money quantity)
{
    return quantity < Money() ? -quantity : quantity;
}

// Entering a box selects its text.
class TSelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The selection waits for the event loop because the mouse press that brings the focus
        // goes on to place the cursor, which would undo a selection made here. With the box as
        // context, the call is dropped if the box is destroyed first.
        if (event->type() == QEvent::FocusIn)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};

} // namespace

TSaleLineEditForm::TSaleLineEditForm(const QString &name, Money quantity, Money price, QWidget *parent)
    : TTouchForm(parent)
{
    setObjectName(QStringLiteral("F_Xgsp"));
    setWindowTitle(QStringLiteral("修改商品"));
    setFixedSize(560, 380);
    QFont big;
    big.setPixelSize(24);
    big.setBold(true);

    Label_Spmc = new QLabel(name, this);
    Label_Spmc->setFont(big);
    Label_Spmc->setGeometry(20, 15, 300, 40);
    auto *sl = new QLabel(QStringLiteral("数量："), this);
    auto *dj = new QLabel(QStringLiteral("单价："), this);
    auto *hj = new QLabel(QStringLiteral("合计："), this);
    Edit_Sl = new QLineEdit(PlainNumberText(quantity), this);
    Edit_Dj = new QLineEdit(PlainNumberText(price), this);
    Label_Hj = new QLabel(this);
    const int tops[] = {70, 140, 210};
    QWidget *captions[] = {sl, dj, hj};
    QWidget *fields[] = {Edit_Sl, Edit_Dj, Label_Hj};
    auto *select = new TSelectOnFocus(this);
    for (int i = 0; i < 3; ++i) {
        captions[i]->setFont(big);
        captions[i]->setGeometry(20, tops[i], 80, 50);
        fields[i]->setFont(big);
        fields[i]->setGeometry(100, tops[i], 200, 50);
    }
    Edit_Sl->setObjectName(QStringLiteral("Edit_Sl"));
    Edit_Dj->setObjectName(QStringLiteral("Edit_Dj"));
    for (QLineEdit *box : {Edit_Sl, Edit_Dj}) {
        box->installEventFilter(select);
        connect(box, &QLineEdit::textChanged, this, &TSaleLineEditForm::showTotal);
    }

    const int left = 320, top = 15;
    // Three keys to a row, 73 apart across and 63 down: 5 gets column 4 % 3 = 1 and row 4 / 3 = 1,
    // so it lands at x 393, y 78.
    for (int d = 1; d <= 9; ++d)
        Digit[d] = TouchKeypadButton(this, QString::number(d),
                                     QRect(left + (d - 1) % 3 * 73, top + (d - 1) / 3 * 63, 70, 60), kDigitColor);
    Digit[0] = TouchKeypadButton(this, QStringLiteral("0"), QRect(left, top + 189, 70, 60), kDigitColor);
    btn_Dot = TouchKeypadButton(this, QStringLiteral("."), QRect(left + 73, top + 189, 70, 60), kDigitColor);
    btn_Clear = TouchKeypadButton(this, QStringLiteral("←"), QRect(left + 146, top + 189, 70, 60), kKeyColor);
    // insert replaces selected text, so the first key after a box gains the focus starts a new
    // number and later keys extend it.
    for (int d = 0; d <= 9; ++d)
        connect(Digit[d], &TKWTouchButton::OnClick, this, [this, d] { typedInto()->insert(QString::number(d)); });
    connect(btn_Dot, &TKWTouchButton::OnClick, this, [this] { typedInto()->insert(QStringLiteral(".")); });
    connect(btn_Clear, &TKWTouchButton::OnClick, this, [this] { typedInto()->clear(); });
    btn_Save = TouchKeypadButton(this, QStringLiteral("保存"), QRect(left, top + 270, 105, 60), kDigitColor);
    btn_Exit = TouchKeypadButton(this, QStringLiteral("退出"), QRect(left + 114, top + 270, 105, 60), kKeyColor);
    btn_Exit->SetCancel(true);
    btn_Exit->SetModalResult(prCancel);
    connect(btn_Save, &TKWTouchButton::OnClick, this, &TSaleLineEditForm::save);
    // The boxes got their text before textChanged was connected, so the first total needs its own
    // call.
    showTotal();
    Edit_Sl->setFocus();
}

// Whenever the quantity box lacks the focus, the keys go to the price box, even if that has no
// focus either.
QLineEdit *TSaleLineEditForm::typedInto() const
{
    return Edit_Sl->hasFocus() ? Edit_Sl : Edit_Dj;
}

void TSaleLineEditForm::showTotal()
{
    // Values beyond the bounds show no product: it could exceed what an amount holds.
    Money quantity, price;
    if (BoxValue(Edit_Sl, Money(), quantity) && BoxValue(Edit_Dj, Money(), price)
        && QuantityRefusal(Size(quantity)).isEmpty() && PriceRefusal(price).isEmpty())
        Label_Hj->setText(PlainNumberText(quantity * price));
    else
        Label_Hj->clear();
}

QString TSaleLineEditForm::Refusal() const
{
    Money quantity, price;
    if (!Values(quantity, price))
        return QString(); // not a number: the line stays as it was
    // A return line keeps its sign; its size has the bounds of any quantity.
    const QString refusal = QuantityRefusal(Size(quantity));
    return refusal.isEmpty() ? PriceRefusal(price) : refusal;
}

bool TSaleLineEditForm::Values(Money &quantity, Money &price) const
{
    return BoxValue(Edit_Sl, Money::FromInt(1), quantity) && BoxValue(Edit_Dj, Money(), price);
}

void TSaleLineEditForm::save()
{
    // Writing the defaults into the boxes first shows on screen what is about to be checked and
    // kept; each setText also refreshes the total.
    if (Edit_Sl->text().trimmed().isEmpty())
        Edit_Sl->setText(QStringLiteral("1"));
    if (Edit_Dj->text().trimmed().isEmpty())
        Edit_Dj->setText(QStringLiteral("0"));
    if (const QString refusal = Refusal(); !refusal.isEmpty()) {
        ShowPosMessage(refusal, 0);
        // Refusal tests the quantity before the price, so an acceptable quantity means the price
        // was refused. Values succeeds here, as a refusal arises only from two readable numbers.
        Money quantity, price;
        Values(quantity, price);
        (QuantityRefusal(Size(quantity)).isEmpty() ? Edit_Dj : Edit_Sl)->setFocus();
        return;
    }
    done(prOK);
}

bool TSaleLineEditForm::FormKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    // Enter walks through the dialog, from the quantity to the price and then to saving. It is
    // taken before the base class sees the key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (Edit_Sl->hasFocus())
            Edit_Dj->setFocus();
        else
            save();
        return true;
    }
    if (TTouchForm::FormKeyPress(event))
        return true;
    if (key == Qt::Key_Escape) {
        done(prCancel);
        return true;
    }
    // Only digits, "." and backspace reach the boxes.
    const QString text = event->text();
    // Keys without text, such as the arrows, are let through as well. A letter or a minus ends at
    // the line below and is swallowed.
    if (key == Qt::Key_Backspace || text.isEmpty())
        return false;
    return !(text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.')));
}
