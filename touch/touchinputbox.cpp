#include "touch/touchinputbox.h"

#include "core/prompts.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchkeyboardform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <functional>

namespace {

const QColor kFormColor = TouchKeypadColors().Form;
const QColor kDigitColor = TouchKeypadColors().Digit;
const QColor kClearColor = TouchKeypadColors().Clear;
const QColor kCancelColor = TouchKeypadColors().Cancel;
const QColor kOkColor = TouchKeypadColors().Ok;

// Types `text` into `edit` as keys, so its upper-casing and length limit apply.
void TypeInto(QLineEdit *edit, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    edit->end(false);
}

// The keypad of both forms: 1 … 9 in three rows at left 7, 80, 153 from `top`.
void AddDigits(QWidget *parent, TKWTouchButton *(&digits)[10], int top)
{
    for (int d = 1; d <= 9; ++d) {
        const int row = (d - 1) / 3, col = (d - 1) % 3;
        digits[d] = TouchKeypadButton(parent, QString::number(d), QRect(7 + col * 73, top + row * 63, 70, 60),
                                      kDigitColor);
    }
}

} // namespace

const TTouchKeypadColors &TouchKeypadColors()
{
    static const TTouchKeypadColors colors{KWColor(0xA4A719), KWColor(0xD9DC73), KWColor(0xFE92D7),
                                           KWColor(0x625EF7), KWColor(0xD4D902)};
    return colors;
}

QFont TouchBoldFont(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

bool TouchKeypadFormKey(TTouchForm &form, QKeyEvent *event, const std::function<bool(QChar)> &allowed)
{
    if (form.TTouchForm::FormKeyPress(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        form.done(prCancel);
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    return !allowed(c);
}

TTouchEdit::TTouchEdit(QWidget *parent) : QLineEdit(parent)
{
    MarkOwnKeypad(this);
    setMaxLength(10);
    setFont(TouchBoldFont(29));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
}

void TTouchEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isLetter() && text != text.toUpper()) {
        QKeyEvent upper(event->type(), event->key(), event->modifiers(), text.toUpper());
        QLineEdit::keyPressEvent(&upper);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TKWTouchButton *TouchKeypadButton(QWidget *parent, const QString &caption, QRect geometry, QColor color)
{
    auto *b = new TKWTouchButton(parent);
    b->setObjectName(QStringLiteral("bt_") + caption);
    b->SetCaption(caption);
    b->SetColor(color);
    b->setFont(TouchBoldFont(24));
    b->setGeometry(geometry);
    if (caption.size() == 1 && caption.at(0).isDigit()) {
        b->setProperty("Tag", int(caption.at(0).unicode()));
        b->SetFontColor(kFormColor);
    }
    return b;
}

TTouchInputBox::TTouchInputBox(int kind, QWidget *parent) : TTouchForm(parent), m_kind(kind)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(393, 328);
    KeyPanel = new TKWTouchPanel(this);
    KeyPanel->SetColor(kFormColor);
    KeyPanel->setGeometry(rect());
    lb_Msg = new QLabel(KeyPanel);
    lb_Msg->setFont(TouchBoldFont(20));
    lb_Msg->setWordWrap(true);
    lb_Msg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lb_Msg->setTextFormat(Qt::PlainText);
    lb_Msg->setStyleSheet(QStringLiteral("color: white"));
    lb_Msg->setGeometry(7, 6, 379, 56);
    ed_Input = new TTouchEdit(KeyPanel);
    ed_Input->setGeometry(7, 66, 379, 58);
    ed_Input->installEventFilter(this);

    AddDigits(KeyPanel, bt_, 132);
    bt_[0] = TouchKeypadButton(KeyPanel, QStringLiteral("0"), QRect(226, 132, 70, 60), kDigitColor);
    bt_Clear = TouchKeypadButton(KeyPanel, QStringLiteral("←"), QRect(226, 195, 70, 60), kClearColor);
    bt_Cancel = TouchKeypadButton(KeyPanel, QStringLiteral("×"), QRect(226, 258, 70, 60), kCancelColor);
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    bt_OK = TouchKeypadButton(KeyPanel, QStringLiteral("√"), QRect(306, 195, 70, 123), kOkColor);
    bt_OK->SetDefault(true);
    bt_OK->SetModalResult(prOK);
    KWTouchButton1 = TouchKeypadButton(KeyPanel, QStringLiteral("字母"), QRect(306, 132, 70, 60), kDigitColor);
    KWTouchButton1->setObjectName(QStringLiteral("KWTouchButton1"));
    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this, [this, digit] { bt_Click(digit); });
    connect(bt_Clear, &TKWTouchButton::OnClick, this, &TTouchInputBox::bt_ClearClick);
    connect(KWTouchButton1, &TKWTouchButton::OnClick, this, &TTouchInputBox::KeyboardClick);

    // The layout of the kind: "√" beside the lower two rows, or all three for whole numbers.
    if (kind == ikInteger) {
        bt_OK->setGeometry(306, 132, 70, 186);
        KWTouchButton1->hide();
    } else {
        bt_OK->setGeometry(306, 195, 70, 123);
        if (kind == ikDecimal)
            KWTouchButton1->SetCaption(QStringLiteral("."));
    }
}

void TTouchInputBox::bt_Click(TKWTouchButton *digit)
{
    TypeInto(ed_Input, QString(QChar(digit->property("Tag").toInt())));
}

void TTouchInputBox::bt_ClearClick()
{
    ed_Input->clear();
    ed_Input->setFocus();
}

void TTouchInputBox::KeyboardClick()
{
    if (m_kind == ikText) {
        ShowTouchKeyboard(ed_Input->mapToGlobal(QPoint(0, ed_Input->height())), ed_Input);
    } else if (m_kind == ikDecimal) {
        if (!ed_Input->text().contains(QLatin1Char('.')))
            TypeInto(ed_Input, QStringLiteral("."));
        ed_Input->end(false);
    }
}

bool TTouchInputBox::FormKeyPress(QKeyEvent *event)
{
    return TouchKeypadFormKey(*this, event, [this](QChar c) {
        if (c.isDigit())
            return true;
        if (m_kind == ikText)
            return c.isLetter() && c.unicode() < 0x80;
        return m_kind == ikDecimal && c == QLatin1Char('.');
    });
}

void TTouchInputBox::showEvent(QShowEvent *event)
{
    TTouchForm::showEvent(event);
    ed_Input->setFocus();
    ed_Input->selectAll();
}

bool TTouchInputBox::eventFilter(QObject *watched, QEvent *event)
{
    // A tap on the edit selects all of it.
    if (watched == ed_Input && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, ed_Input, [edit = ed_Input] { edit->selectAll(); });
    return TTouchForm::eventFilter(watched, event);
}

bool TouchInputBox(const QString &prompt, QString &value, int kind, bool password)
{
    TTouchInputBox box(kind, QApplication::activeWindow());
    box.lb_Msg->setText(prompt);
    box.ed_Input->setText(value);
    if (password) {
        box.ed_Input->setEchoMode(QLineEdit::Password);
        box.ed_Input->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    box.ed_Input->selectAll();
    const int result = box.exec();
    value = box.ed_Input->text();
    if (TTouchKeyboardForm *keyboard = TouchKeyboard())
        keyboard->close();
    return result == prOK;
}

TOperatorCheckForm::TOperatorCheckForm(QWidget *parent) : TTouchForm(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(300, 375);
    QPalette p = palette();
    p.setColor(QPalette::Window, kFormColor);
    setPalette(p);
    Panel1 = new TKWTouchPanel(this);
    Panel1->SetColor(kFormColor);
    Panel1->setGeometry(rect());
    const struct {
        const char *caption;
        int top;
    } rows[] = {{"账号", 8}, {"密码", 62}};
    TTouchEdit **edits[] = {&ed_UserID, &ed_PassWord};
    TKWTouchButton **picks[] = {&PickAccountButton, &PickPasswordButton};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromUtf8(rows[i].caption), Panel1);
        label->setFont(TouchBoldFont(20));
        label->setStyleSheet(QStringLiteral("color: white"));
        label->setGeometry(7, rows[i].top, 50, 48);
        *edits[i] = new TTouchEdit(Panel1);
        (*edits[i])->setFont(TouchBoldFont(32));
        (*edits[i])->setGeometry(57, rows[i].top, 163, 48);
        *picks[i] = TouchKeypadButton(Panel1, QStringLiteral("选中"), QRect(226, rows[i].top, 70, 48), kDigitColor);
        (*picks[i])->setFont(TouchBoldFont(18));
        TTouchEdit *edit = *edits[i];
        connect(*picks[i], &TKWTouchButton::OnClick, this, [edit] {
            edit->setFocus();
            edit->selectAll();
        });
    }
    ed_PassWord->setEchoMode(QLineEdit::Password);
    ed_PassWord->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    PickAccountButton->setObjectName(QStringLiteral("KWTouchButton8"));
    PickPasswordButton->setObjectName(QStringLiteral("KWTouchButton9"));

    AddDigits(Panel1, bt_, 119);
    bt_[0] = TouchKeypadButton(Panel1, QStringLiteral("0"), QRect(7, 308, 70, 60), kDigitColor);
    bt_00 = TouchKeypadButton(Panel1, QStringLiteral("00"), QRect(80, 308, 70, 60), kDigitColor);
    bt_Clear = TouchKeypadButton(Panel1, QStringLiteral("←"), QRect(153, 308, 70, 60), kClearColor);
    bt_Cancel = TouchKeypadButton(Panel1, QStringLiteral("×"), QRect(226, 119, 70, 123), kCancelColor);
    bt_Cancel->SetCancel(true);
    bt_Cancel->SetModalResult(prCancel);
    bt_OK = TouchKeypadButton(Panel1, QStringLiteral("√"), QRect(226, 245, 70, 123), kOkColor);
    bt_OK->SetDefault(true);
    for (TKWTouchButton *digit : bt_)
        connect(digit, &TKWTouchButton::OnClick, this,
                [this, digit] { TypeInto(typedInto(), QString(QChar(digit->property("Tag").toInt()))); });
    connect(bt_00, &TKWTouchButton::OnClick, this, [this] { TypeInto(typedInto(), QStringLiteral("00")); });
    connect(bt_Clear, &TKWTouchButton::OnClick, this, [this] { typedInto()->clear(); });
    connect(bt_OK, &TKWTouchButton::OnClick, this, &TOperatorCheckForm::bt_OKClick);
    ed_UserID->setFocus();
}

// The form's own focus, not the application's: a key or tap can arrive while the window
// manager has not yet made the form active (it appears over the full-screen map), and Enter
// in the account would then have closed the form with no password.
QLineEdit *TOperatorCheckForm::typedInto() const
{
    return focusWidget() == ed_UserID ? static_cast<QLineEdit *>(ed_UserID) : ed_PassWord;
}

void TOperatorCheckForm::bt_OKClick()
{
    if (focusWidget() == ed_UserID)
        ed_PassWord->setFocus();
    else
        done(prOK);
}

bool TOperatorCheckForm::FormKeyPress(QKeyEvent *event)
{
    return TouchKeypadFormKey(*this, event, [](QChar c) { return c.isDigit(); });
}
