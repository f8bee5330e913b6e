/*
 * Builds a frameless five-row keyboard and turns each tap into Qt key events for whichever control
 * of the program has the focus. A tap stores the key's caption and goes by its tag to a handler,
 * which calls send() and then releaseStep() to end the latched modifiers. Shift, Caps and F-key
 * mode are member state that both the sending code and updateCaptions() read, so the captions have
 * to be refreshed after they change. ShowTouchKeyboard() creates the single window on demand and
 * places it; closing it stores its position and destroys it.
 */
#include "touch/touchkeyboard.h"

#include "touch/touchface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace {

// Goes back to null by itself when the closed window is destroyed, so the next opening builds a
// new keyboard with Caps off.
QPointer<Tfrmtouch> gKeyboard;

constexpr int kWidth = 502;
constexpr int kHeight = 201;
// The full keyboard's width: the keyboard never opens further right than screen width less it.
constexpr int kFullWidth = 774;
constexpr int kRow = 40;

// Tags of the non-character keys.
enum : int {
    // These share one number space with the character tags in kSymbols, and SpeedBtnKeyClick()
    // tests them first: a value used in both would hide the character. Modifier tags must not be
    // 0, because a latch stores its tag and 0 means released.
    tagWinLeft = 10, tagWinRight = 11, tagApp = 12, tagShift = 13, tagShift2 = 14, tagAlt = 15,
    tagAlt2 = 16, tagCtrl = 17, tagCtrl2 = 18, tagEnter = 19, tagEsc = 20, tagBack = 21,
    tagTab = 22, tagSpace = 23, tagLetter = 4, tagFKeys = 112, tagCaps = -1
};

// The character of a digit or symbol key on a US layout, plain and shifted.
struct TSymbol {
    // For digits this is the character code, which lets the constructor pass '7' itself (55) as
    // the tag.
    int tag;
    char plain, shifted;
    Qt::Key key;
};
const TSymbol kSymbols[] = {
    {48, '0', ')', Qt::Key_0}, {49, '1', '!', Qt::Key_1}, {50, '2', '@', Qt::Key_2},
    {51, '3', '#', Qt::Key_3}, {52, '4', '$', Qt::Key_4}, {53, '5', '%', Qt::Key_5},
    {54, '6', '^', Qt::Key_6}, {55, '7', '&', Qt::Key_7}, {56, '8', '*', Qt::Key_8},
    {57, '9', '(', Qt::Key_9}, {186, ';', ':', Qt::Key_Semicolon}, {187, '=', '+', Qt::Key_Equal},
    {188, ',', '<', Qt::Key_Comma}, {189, '-', '_', Qt::Key_Minus}, {190, '.', '>', Qt::Key_Period},
    {191, '/', '?', Qt::Key_Slash}, {192, '`', '~', Qt::Key_QuoteLeft},
    {219, '[', '{', Qt::Key_BracketLeft}, {220, '\\', '|', Qt::Key_Backslash},
    {221, ']', '}', Qt::Key_BracketRight}, {222, '\'', '"', Qt::Key_Apostrophe},
};

// Null means the tag has no character; updateCaptions() relies on that to leave keys such as Enter
// or Tab as they are.
const TSymbol *Symbol(int tag)
{
    for (const TSymbol &s : kSymbols)
        if (s.tag == tag)
            return &s;
    return nullptr;
}

// The keyboard's place, kept per user as SoftWare\Vivazovadi\Soft\TouchKey\Window.
const QString kSettingsGroup = QStringLiteral("TouchKey/Window");

} // namespace

Tfrmtouch::Tfrmtouch(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // send() asks the application for its focused control, so opening the keyboard must not take
    // the focus from the edit.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Tahoma"));
    // Sized in pixels like the keys, so the captions keep their proportion to the fixed key
    // widths.
    f.setPixelSize(11);
    setFont(f);
    // Neighbouring keys share their border line: each key starts one pixel before the last ends.
    int x = 0;
    // Looping over a QByteArray leaves out the literal's closing zero, which a loop over the
    // literal itself would turn into an extra key.
    for (char c : QByteArray("1234567890")) {
        addKey(QString(QLatin1Char(c)), c, x, 0, 50);
        x += 49;
    }
    x = 0;
    for (char c : QByteArray("qwertyuiop")) {
        addKey(QString(QLatin1Char(c)), tagLetter, x, kRow, 50);
        x += 49;
    }
    addKey(QStringLiteral("a"), tagLetter, 0, 2 * kRow, 88);
    x = 87;
    for (char c : QByteArray("sdfghjk")) {
        addKey(QString(QLatin1Char(c)), tagLetter, x, 2 * kRow, 50);
        x += 49;
    }
    addKey(QStringLiteral("l"), tagLetter, x, 2 * kRow, 70);
    x = 0;
    for (char c : QByteArray("zxcvbnm")) {
        addKey(QString(QLatin1Char(c)), tagLetter, x, 3 * kRow, 50);
        x += 49;
    }
    addKey(QStringLiteral("← Back"), tagBack, x, 3 * kRow, 75);
    addKey(QStringLiteral("Esc"), tagEsc, x + 74, 3 * kRow, 75);
    // The bottom row: without Shift and Caps a shifted character could not be typed.
    addKey(QStringLiteral("Shift"), tagShift, 0, 4 * kRow, 88);
    addKey(QStringLiteral("Caps"), tagCaps, 87, 4 * kRow, 70);
    addKey(QStringLiteral("Space"), tagSpace, 156, 4 * kRow, 196);
    addKey(QStringLiteral("Tab"), tagTab, 351, 4 * kRow, 70);
    addKey(QStringLiteral("Enter"), tagEnter, 420, 4 * kRow, 81);
    resize(kWidth, kHeight);
    // A null `now` means no control has the focus; the last window is then kept, so changeEvent()
    // still knows where to return the activation.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() != this)
            m_lastActive = now->window();
    });
}

Tfrmtouch::~Tfrmtouch() = default;

void Tfrmtouch::addKey(const QString &caption, int tag, int x, int y, int width)
{
    auto *key = new QToolButton(this);
    key->setText(caption);
    // The text on the key changes with Shift, Caps and F-key mode; this property keeps the first
    // caption, by which Key() finds it and updateCaptions() works out the new text.
    key->setProperty("caption", caption);
    key->setProperty("Tag", tag);
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setGeometry(x, y, width, kRow + 1);
    connect(key, &QToolButton::clicked, this, [this, tag, caption] {
        // Must be set before the dispatch: all letters share one tag, and only the caption tells
        // them apart.
        m_tapped = caption;
        if (tag == tagCaps)
            BitBtnCapsMouseUp();
        else if (tag == tagFKeys)
            SpeedBtn58Click();
        else
            SpeedBtnKeyClick(tag);
    });
    m_keys << key;
}

QToolButton *Tfrmtouch::Key(const QString &caption) const
{
    for (QToolButton *key : m_keys)
        if (key->property("caption").toString() == caption)
            return key;
    return nullptr;
}

void Tfrmtouch::send(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() == this)
        return; // nothing of this program to type into: the key goes nowhere
    Qt::KeyboardModifiers modifiers;
    if (m_shift)
        modifiers |= Qt::ShiftModifier;
    if (m_alt)
        modifiers |= Qt::AltModifier;
    if (m_ctrl)
        modifiers |= Qt::ControlModifier;
    if (m_win)
        modifiers |= Qt::MetaModifier;
    // Ctrl or Alt with a character gives no text, as a hardware keyboard does.
    const QString typed = (m_ctrl || m_alt) ? QString() : text;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QApplication::sendEvent(target, &press);
    // Asked again because the press may have moved the focus, as Tab does, or closed the target's
    // window; the old pointer could be dangling.
    if (QWidget *still = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(still, &release);
    }
}

void Tfrmtouch::SpeedBtnKeyClick(int tag)
{
    switch (tag) {
    case tagLetter: {
        const QString letter = m_tapped;
        if (letter.size() != 1 || !letter.at(0).isLower())
            return;
        // Shift and Caps cancel out: with both on, a letter is lower case again.
        const bool upper = (m_shift != 0) != m_caps;
        // The key code is the same for both cases, only the text differs: "c" gives Key_A + 2,
        // which is Key_C, with "c" or "C".
        send(Qt::Key_A + (letter.at(0).toLatin1() - 'a'), upper ? letter.toUpper() : letter);
        releaseStep();
        return;
    }
    case tagBack:
        send(Qt::Key_Backspace, QStringLiteral("\b"));
        releaseStep();
        return;
    case tagTab:
        send(Qt::Key_Tab, QStringLiteral("\t"));
        releaseStep();
        return;
    case tagSpace:
        send(Qt::Key_Space, QStringLiteral(" "));
        releaseStep();
        return;
    case tagEnter:
        send(Qt::Key_Return, QStringLiteral("\r"));
        releaseStep();
        close();
        return;
    case tagEsc:
        close();
        return;
    case tagShift:
    case tagShift2:
        latch(m_shift, tag, Key(QStringLiteral("Shift")));
        // Tapping Shift leaves F-key mode whether it latches or releases, so the digit keys show
        // and send characters again.
        m_fKeys = false;
        updateCaptions();
        return;
    case tagAlt:
    case tagAlt2:
        latch(m_alt, tag, Key(QStringLiteral("Alt")));
        return;
    case tagCtrl:
    case tagCtrl2:
        latch(m_ctrl, tag, Key(QStringLiteral("Ctrl")));
        return;
    case tagWinLeft:
    case tagWinRight:
        latch(m_win, tag, Key(QStringLiteral("Win")));
        return;
    default:
        break;
    }
    if (const TSymbol *s = Symbol(tag)) {
        // In F-key mode tag 51 ("3") gives Key_F1 + 2, which is F3; "0" comes after "9" and gives
        // F10. The mode outlasts the key, unlike the latches.
        if (m_fKeys && tag >= 48 && tag <= 57)
            send(tag == 48 ? Qt::Key_F10 : Qt::Key_F1 + (tag - 49), QString());
        else if (m_fKeys && tag == 189)
            send(Qt::Key_F11, QString());
        else if (m_fKeys && tag == 187)
            send(Qt::Key_F12, QString());
        else
            send(s->key, QString(QLatin1Char(m_shift ? s->shifted : s->plain)));
        releaseStep();
    }
}

// Toggles: a released modifier takes the tag, a latched one goes to 0 whatever tag is passed. Blue
// text marks the latched state; a null button changes the state alone.
void Tfrmtouch::latch(int &state, int tag, QToolButton *button)
{
    state = state ? 0 : tag;
    if (button) {
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, state ? QColor(0, 0, 255) : QColor(0, 0, 0));
        button->setPalette(p);
    }
}

// Called after send(), which reads the modifiers, so that a latch covers exactly one key.
void Tfrmtouch::releaseStep()
{
    // The keys went to their control at once (no system queue to wait for); the latches end.
    if (m_shift) {
        latch(m_shift, m_shift, Key(QStringLiteral("Shift")));
        updateCaptions();
    }
    if (m_alt)
        latch(m_alt, m_alt, Key(QStringLiteral("Alt")));
    if (m_ctrl)
        latch(m_ctrl, m_ctrl, Key(QStringLiteral("Ctrl")));
    if (m_win)
        latch(m_win, m_win, Key(QStringLiteral("Win")));
}

void Tfrmtouch::BitBtnCapsMouseUp()
{
    m_caps = !m_caps;
    updateCaptions();
}

void Tfrmtouch::SpeedBtn58Click()
{
    m_fKeys = !m_fKeys;
    updateCaptions();
}

void Tfrmtouch::updateCaptions()
{
    const bool upper = (m_shift != 0) != m_caps;
    for (QToolButton *key : m_keys) {
        const int tag = key->property("Tag").toInt();
        const QString caption = key->property("caption").toString();
        if (tag == tagLetter) {
            key->setText(upper ? caption.toUpper() : caption);
        } else if (tag >= 48 && tag <= 57 && m_fKeys) {
            key->setText(QStringLiteral("F%1").arg(tag == 48 ? 10 : tag - 48));
        } else if (const TSymbol *s = Symbol(tag)) {
            key->setText(QString(QLatin1Char(m_shift ? s->shifted : s->plain)));
        }
    }
}

void Tfrmtouch::showEvent(QShowEvent *event)
{
    m_shift = m_alt = m_ctrl = m_win = 0;
    m_fKeys = false;
    updateCaptions();
    // focusChanged reports only later changes, so the window already active at opening is noted
    // here.
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        m_lastActive = active;
    QWidget::showEvent(event);
}

void Tfrmtouch::changeEvent(QEvent *event)
{
    // Should the window manager activate the keyboard after all, the window typed into gets the
    // activation back at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_lastActive)
        m_lastActive->activateWindow();
    QWidget::changeEvent(event);
}

void Tfrmtouch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void Tfrmtouch::closeEvent(QCloseEvent *event)
{
    // Ends latches left over when the keyboard is closed without a key being sent, as Esc does.
    releaseStep();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vivazovadi"),
                       QStringLiteral("Soft"));
    settings.beginGroup(kSettingsGroup);
    settings.setValue(QStringLiteral("Top"), y());
    settings.setValue(QStringLiteral("Left"), x());
    settings.setValue(QStringLiteral("Numkey"), m_numKey);
    settings.endGroup();
    QWidget::closeEvent(event);
}

Tfrmtouch *TouchKeyboard() { return gKeyboard; }

void ShowTouchKeyboard(const QPoint &point)
{
    if (!gKeyboard)
        gKeyboard = new Tfrmtouch;
    gKeyboard->resize(kWidth, kHeight);
    int top = point.y();
    // The point is the edit's lower edge: with y = 600 the top is 600 - 201 - 40 = 359, so the
    // keyboard ends at 560 and leaves room for the edit.
    if (TouchFace() == TTouchFace::Quick)
        top = point.y() - kHeight - 40;
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    // On a screen 1024 wide the limit is 1024 - 774 = 250, so a point at x = 400 opens the
    // keyboard at 250.
    const int left = std::min(point.x(), screenWidth - kFullWidth);
    gKeyboard->move(left, top);
    gKeyboard->show();
    gKeyboard->raise();
}
