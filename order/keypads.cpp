/*
 * Provides the small modal keypads for a dish quantity or price, a table, a bill, a goods id and
 * an amount. The base class lays out the keys and edits one entry; subclasses supply the prompt,
 * the dot key's behaviour and, through Result(), the string that takes the text. √ stores the
 * trimmed entry and closes with prOK, × closes without storing. The strings are static and outlive
 * the form, so a caller reads them after a true return and before the next keypad of that kind
 * overwrites them.
 */
#include "order/keypads.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchinput.h"
#include "touch/touchkeyboard.h"
#include "touchcore/resstr.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// The keypad's width and the top of its keys; a food keypad puts the goods above the entry.
constexpr int kWidth = 300;
// Prompt and entry must stay above this line: the entry ends at 50 + 56 = 106, and in
// TReturnDishKeypad at 52 + 54 = 106.
constexpr int kKeyTop = 112;

QLabel *WhiteLabel(QWidget *parent, int pixels, QRect geometry)
{
    auto *label = new QLabel(parent);
    label->setFont(TouchBoldFont(pixels));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white"));
    label->setGeometry(geometry);
    return label;
}

} // namespace

TNumericKeypad::TNumericKeypad(int mode, QWidget *parent) : TTouchForm(parent), Mode(mode)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const TTouchKeypadColors &colors = TouchKeypadColors();
    QPalette p = palette();
    p.setColor(QPalette::Window, colors.Form);
    setPalette(p);
    auto *panel = new TKWTouchPanel(this);
    panel->SetColor(colors.Form);
    lb_Prompt = WhiteLabel(panel, 20, QRect(7, 6, kWidth - 14, 40));
    Edit1 = new TTouchEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(12);
    Edit1->setGeometry(7, 50, kWidth - 14, 56);

    // 7 8 9 / 4 5 6 / 1 2 3 / 0 . ← in four rows; "选中", "×" and "√" in the right column.
    for (int d = 1; d <= 9; ++d) {
        // Row 0 is the top: 7 gives row 2 - 6 / 3 = 0 and column 0, while 5 gives row 1 and column
        // 1, at x 80 and y 175. The steps of 73 and 63 leave 3 pixels between keys.
        const int row = 2 - (d - 1) / 3, col = (d - 1) % 3;
        bt_[d] = TouchKeypadButton(panel, QString::number(d), QRect(7 + col * 73, kKeyTop + row * 63, 70, 60),
                                   colors.Digit);
    }
    bt_[0] = TouchKeypadButton(panel, QStringLiteral("0"), QRect(7, kKeyTop + 189, 70, 60), colors.Digit);
    // Virtual calls stay in this class during construction, so a subclass that overrides DotText()
    // has to set the caption again in its own constructor.
    bt_Dot = TouchKeypadButton(panel, DotText(), QRect(80, kKeyTop + 189, 70, 60), colors.Digit);
    bt_Dot->setObjectName(QStringLiteral("bt_Dot"));
    bt_Clear = TouchKeypadButton(panel, QStringLiteral("←"), QRect(153, kKeyTop + 189, 70, 60), colors.Clear);
    bt_Clear->setObjectName(QStringLiteral("bt_Clear"));
    bt_Select = TouchKeypadButton(panel, QStringLiteral("选中"), QRect(226, kKeyTop, 70, 60), colors.Digit);
    bt_Select->setObjectName(QStringLiteral("bt_Select"));
    bt_Select->setFont(TouchBoldFont(18));
    bt_Cancel = TouchKeypadButton(panel, QStringLiteral("×"), QRect(226, kKeyTop + 63, 70, 60), colors.Cancel);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    // Two rows tall: 60 + 3 + 60 = 123, which ends level with the bottom row of digits.
    bt_OK = TouchKeypadButton(panel, QStringLiteral("√"), QRect(226, kKeyTop + 126, 70, 123), colors.Ok);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_OK->SetDefault(true);
    setFixedSize(kWidth, kKeyTop + 256);
    panel->setGeometry(rect());

    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this, [this, digit] { typeText(digit->Caption()); });
    connect(bt_Dot, &TKWTouchButton::OnClick, this, [this] { DotClick(); });
    connect(bt_Clear, &TKWTouchButton::OnClick, this, [this] {
        Edit1->clear();
        Edit1->setFocus();
    });
    connect(bt_Select, &TKWTouchButton::OnClick, this, [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TNumericKeypad::okClick);
}

void TNumericKeypad::SetPrompt(const QString &prompt)
{
    lb_Prompt->setText(prompt);
}

// The limit of 12 characters holds here too: insert() drops what does not fit, so 00 after eleven
// digits adds one 0.
void TNumericKeypad::typeText(const QString &text)
{
    // Typed where the caret is, over a selection, as the edit takes keys.
    Edit1->insert(text);
    Edit1->setFocus();
}

// With a null Result() nothing is stored, yet the form still closes with prOK. An empty entry is
// stored as an empty string, so callers must expect one.
void TNumericKeypad::okClick()
{
    if (QString *result = Result())
        *result = Edit1->text().trimmed();
    done(prOK);
}

void TNumericKeypad::DotClick()
{
    typeText(DotText());
}

bool TNumericKeypad::FormKeyPress(QKeyEvent *event)
{
    // isLetter() also accepts Chinese characters, so the 0x80 bound limits letters to ASCII.
    return TouchKeypadFormKey(*this, event, [this](QChar c) {
        return c.isDigit() || c == QLatin1Char('.') || (TakesLetters() && c.isLetter() && c.unicode() < 0x80);
    });
}

// Centres the keypad on its owner's window: for one of 1024 x 768 at the origin, 511 - 149 and 383
// - 183 put the 300 x 368 keypad at 362, 200. Without a parent it is not moved.
void TNumericKeypad::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    // The caller's screen stays behind; the keypad in its middle.
    if (QWidget *owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    Edit1->setFocus();
}

// Rearranges what the base constructor has built; the panel is a local there, so it is reached
// through lb_Prompt. Modes other than 5 and 6 get no prompt and, as Result() is null, store
// nothing.
TReturnDishKeypad::TReturnDishKeypad(int mode, const QString &goodsId, const QString &goodsName, QWidget *parent)
    : TNumericKeypad(mode, parent)
{
    setWindowTitle(QStringLiteral("退菜"));
    // The goods above the prompt: the prompt and the entry move down by one line.
    QWidget *panel = lb_Prompt->parentWidget();
    FoodID = WhiteLabel(panel, 16, QRect(7, 4, 80, 22));
    FoodID->setObjectName(QStringLiteral("FoodID"));
    FoodName = WhiteLabel(panel, 16, QRect(90, 4, kWidth - 97, 22));
    FoodName->setObjectName(QStringLiteral("FoodName"));
    FoodID->setText(goodsId);
    FoodName->setText(goodsName);
    lb_Prompt->setGeometry(7, 24, kWidth - 14, 26);
    Edit1->setGeometry(7, 52, kWidth - 14, 54);
    if (mode == 5)
        SetPrompt(QStringLiteral("沽清数量"));
    else if (mode == 6)
        SetPrompt(QStringLiteral("菜品时价"));
}

QString *TReturnDishKeypad::Result()
{
    return Mode == 5 || Mode == 6 ? &FoodBackResult() : nullptr;
}

TFindTableKeypad::TFindTableKeypad(int mode, QWidget *parent) : TNumericKeypad(mode, parent)
{
    switch (mode) {
    case 1:
        SetPrompt(QStringLiteral("请输入餐台编号"));
        break;
    case 2:
        SetPrompt(ResText(QStringLiteral("R018")));
        break;
    case 3:
        SetPrompt(ResText(QStringLiteral("R017")));
        break;
    case 4:
        SetPrompt(ResText(QStringLiteral("R020")));
        break;
    default:
        break;
    }
    bt_Dot->SetCaption(DotText());
}

QString *TFindTableKeypad::Result()
{
    return Mode >= 1 && Mode <= 4 ? &FindTableResult(Mode) : nullptr;
}

QString TFindTableKeypad::DotText() const
{
    // An amount paid is whole hundreds far more often than it has cents; a goods id has no
    // decimals but may have letters.
    return Mode == 4 ? QStringLiteral("00") : Mode == 3 ? QStringLiteral("字母") : QStringLiteral(".");
}

void TFindTableKeypad::DotClick()
{
    // In mode 3 the key opens the on-screen keyboard; the base would type 字母 into the entry.
    if (Mode != 3)
        return TNumericKeypad::DotClick();
    Edit1->setFocus();
    ShowTouchKeyboardFor(Edit1);
}

bool ShowFoodBack(int mode, const QString &goodsId, const QString &goodsName)
{
    TReturnDishKeypad keypad(mode, goodsId, goodsName, QApplication::activeWindow());
    return keypad.exec() == prOK;
}

// Quantity and price share this one string, so a later entry of either kind replaces the earlier
// one.
QString &FoodBackResult()
{
    static QString result;
    return result;
}

bool ShowFindTable(int mode)
{
    TFindTableKeypad keypad(mode, QApplication::activeWindow());
    return keypad.exec() == prOK;
}

QString &FindTableResult(int mode)
{
    static QString results[5];
    // Modes outside 1 to 4 fall to slot 0, which keeps the index within the array; Result() gives
    // null for them, so a keypad does not write there.
    return results[mode >= 1 && mode <= 4 ? mode : 0];
}
