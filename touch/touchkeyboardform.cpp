#include "touch/touchkeyboardform.h"

#include "touchcontrols/kwtouchbutton.h"
#include "touch/touchform.h"
#include "touch/touchface.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

#include <algorithm>

namespace {

QPointer<TTouchKeyboardForm> gKeyboard;
// The entry the keyboard types into; when it is no longer shown the keyboard closes.
QPointer<QWidget> gEntry;
// Opened by a tap on its entry: a touch on a blank part of the form closes it. A keyboard a form
// opens with a key of its own ("字母") stays until closed or the form closes.
bool gOpenedByTap = false;

// The main keys' size, the size the keyboard opens with.
constexpr int kWidth = 502;
constexpr int kHeight = 201;
// The full keyboard's width (main and extended keys): the keyboard never opens further right
// than screen width less it, and the keypad alone keeps its right edge.
constexpr int kFullWidth = 774;
constexpr int kRow = 40;

// Tags of the non-character keys; the keys the key table gives no tag get negative ones.
enum : int {
    tagWinLeft = 10,
    tagWinRight = 11,
    tagApp = 12,
    tagShift = 13,
    tagShift2 = 14,
    tagAlt = 15,
    tagAlt2 = 16,
    tagCtrl = 17,
    tagCtrl2 = 18,
    tagEnter = 19,
    tagEsc = 20,
    tagBack = 21,
    tagTab = 22,
    tagSpace = 23,
    tagLetter = 4,
    tagFKeys = 112,
    tagCaps = -1,
    tagClose = -2,
    tagKex = -3,
    tagNumExtended = -4,
    tagNumKeypad = -5
};

// The character of a digit or symbol key on a US layout, plain and shifted.
struct TSymbol {
    int tag;
    char plain, shifted;
    Qt::Key key;
};
const TSymbol kSymbols[] = {
    {48, '0', ')', Qt::Key_0},
    {49, '1', '!', Qt::Key_1},
    {50, '2', '@', Qt::Key_2},
    {51, '3', '#', Qt::Key_3},
    {52, '4', '$', Qt::Key_4},
    {53, '5', '%', Qt::Key_5},
    {54, '6', '^', Qt::Key_6},
    {55, '7', '&', Qt::Key_7},
    {56, '8', '*', Qt::Key_8},
    {57, '9', '(', Qt::Key_9},
    {186, ';', ':', Qt::Key_Semicolon},
    {187, '=', '+', Qt::Key_Equal},
    {188, ',', '<', Qt::Key_Comma},
    {189, '-', '_', Qt::Key_Minus},
    {190, '.', '>', Qt::Key_Period},
    {191, '/', '?', Qt::Key_Slash},
    {192, '`', '~', Qt::Key_QuoteLeft},
    {219, '[', '{', Qt::Key_BracketLeft},
    {220, '\\', '|', Qt::Key_Backslash},
    {221, ']', '}', Qt::Key_BracketRight},
    {222, '\'', '"', Qt::Key_Apostrophe},
};

const TSymbol *Symbol(int tag)
{
    for (const TSymbol &s : kSymbols)
        if (s.tag == tag)
            return &s;
    return nullptr;
}

// The function key a digit or symbol key presses in F-key mode ("1" … "9" F1 … F9, "0" F10,
// "-" F11, "=" F12); 0 for the others.
int FunctionKey(int tag)
{
    if (tag >= 49 && tag <= 57)
        return tag - 48;
    return tag == 48 ? 10 : tag == 189 ? 11 : tag == 187 ? 12 : 0;
}

// The extended keys: their tag is the key's scan code.
const struct {
    int tag;
    Qt::Key key;
} kExtendedKeys[] = {
    {71, Qt::Key_Home}, {72, Qt::Key_Up},   {73, Qt::Key_PageUp},   {75, Qt::Key_Left},   {77, Qt::Key_Right},
    {79, Qt::Key_End},  {80, Qt::Key_Down}, {81, Qt::Key_PageDown}, {82, Qt::Key_Insert}, {83, Qt::Key_Delete},
};

// A key of the extended panel or the keypad in its grid of columns and 40-pixel rows.
struct TGridKey {
    const char *caption;
    int tag, column, row, columns = 1, rows = 1;
};
// Symbols and modifiers first (the main keys have no room for them), then the editing keys
// with the arrows as an inverted T. No "Ime" key: switching the input method is the desktop's
// business, and keys never leave this program.
const TGridKey kExtendedPanel[] = {
    {"`", 192, 0, 0},
    {"-", 189, 1, 0},
    {"=", 187, 2, 0},
    {"[", 219, 3, 0},
    {"]", 221, 4, 0},
    {"\\", 220, 5, 0},
    {";", 186, 0, 1},
    {"'", 222, 1, 1},
    {",", 188, 2, 1},
    {".", 190, 3, 1},
    {"/", 191, 4, 1},
    {"App", tagApp, 5, 1},
    {"Ins", 82, 0, 2},
    {"Home", 71, 1, 2},
    {"PgUp", 73, 2, 2},
    {"Ctrl", tagCtrl, 3, 2},
    {"Alt", tagAlt, 4, 2},
    {"Win", tagWinLeft, 5, 2},
    {"Del", 83, 0, 3},
    {"End", 79, 1, 3},
    {"PgDn", 81, 2, 3},
    {"Num", tagNumExtended, 3, 3},
    {"▲", 72, 4, 3},
    {"X", tagClose, 5, 3},
    {"F1..F12", tagFKeys, 0, 4, 3},
    {"◄", 75, 3, 4},
    {"▼", 80, 4, 4},
    {"►", 77, 5, 4},
};
constexpr int kExtendedColumns = 6, kExtendedStep = 45;
// The extended panel starts on the main keys' last pixel column so that their borders meet.
constexpr int kExtendedLeft = kWidth - 2;
// The keypad's first row is its grip and "Num"; Esc is two rows high, 0 two columns wide.
const TGridKey kKeypadPanel[] = {
    {"Num", tagNumKeypad, 3, 0},
    {"7", 55, 0, 1},
    {"8", 56, 1, 1},
    {"9", 57, 2, 1},
    {"←", tagBack, 3, 1},
    {"4", 52, 0, 2},
    {"5", 53, 1, 2},
    {"6", 54, 2, 2},
    {"-", 189, 3, 2},
    {"1", 49, 0, 3},
    {"2", 50, 1, 3},
    {"3", 51, 2, 3},
    {"Esc", tagEsc, 3, 3, 1, 2},
    {"0", 48, 0, 4, 2},
    {".", 190, 2, 4},
};
constexpr int kKeypadColumns = 4, kKeypadStep = 49;
constexpr int kKeypadWidth = kKeypadColumns * kKeypadStep + 1;

// Neighbouring keys share their border line: a key is one pixel wider than its step; the last
// column reaches the panel's edge.
QRect GridPlace(const TGridKey &key, int step, int columns, int panelWidth)
{
    const int left = key.column * step;
    const int right = key.column + key.columns == columns ? panelWidth : (key.column + key.columns) * step + 1;
    return QRect(left, key.row * kRow, right - left, key.rows * kRow + 1);
}

// The keypad's drag handle: a field of grip dots.
class TKeyGrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        for (int y = height() / 2 - 6; y <= height() / 2 + 6; y += 6)
            for (int x = width() / 2 - 30; x <= width() / 2 + 30; x += 6)
                p.fillRect(x, y, 2, 2, palette().dark());
    }
};

void SetCaptionColour(QToolButton *button, bool blue)
{
    if (!button)
        return;
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, blue ? QColor(0, 0, 255) : QColor(0, 0, 0));
    button->setPalette(p);
}

// The place `place` moved as little as it takes to lie on the screen it is mostly on.
QRect KeptOnScreen(QRect place)
{
    QScreen *screen = QGuiApplication::screenAt(place.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    const QRect area = screen->geometry();
    place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() + 1 - place.width())));
    place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() + 1 - place.height())));
    return place;
}

// The keyboard's place, kept per user as SoftWare\Vivazovadi\Soft\TouchKey\Window.
const QString kSettingsGroup = QStringLiteral("TouchKey/Window");

} // namespace

TTouchKeyboardForm::TTouchKeyboardForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    InstallWindowPlaceMending();
    setFocusPolicy(Qt::NoFocus);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    for (QWidget *&panel : m_panels)
        panel = new QWidget(this);
    QWidget *main = m_panels[int(TKeyPanel::Main)];
    main->setGeometry(0, 0, kWidth, kHeight);
    // Neighbouring keys share their border line: each key starts one pixel before the last ends.
    int x = 0;
    for (char c : QByteArray("1234567890")) {
        addKey(main, QString(QLatin1Char(c)), c, QRect(x, 0, 50, kRow + 1));
        x += 49;
    }
    x = 0;
    for (char c : QByteArray("qwertyuiop")) {
        addKey(main, QString(QLatin1Char(c)), tagLetter, QRect(x, kRow, 50, kRow + 1));
        x += 49;
    }
    addKey(main, QStringLiteral("a"), tagLetter, QRect(0, 2 * kRow, 88, kRow + 1));
    x = 87;
    for (char c : QByteArray("sdfghjk")) {
        addKey(main, QString(QLatin1Char(c)), tagLetter, QRect(x, 2 * kRow, 50, kRow + 1));
        x += 49;
    }
    addKey(main, QStringLiteral("l"), tagLetter, QRect(x, 2 * kRow, 70, kRow + 1));
    x = 0;
    for (char c : QByteArray("zxcvbnm")) {
        addKey(main, QString(QLatin1Char(c)), tagLetter, QRect(x, 3 * kRow, 50, kRow + 1));
        x += 49;
    }
    addKey(main, QStringLiteral("← Back"), tagBack, QRect(x, 3 * kRow, 75, kRow + 1));
    addKey(main, QStringLiteral("Esc"), tagEsc, QRect(x + 74, 3 * kRow, 75, kRow + 1));
    // The bottom row: without Shift and Caps a shifted character could not be typed; "KEX" at
    // the right opens the extended keys beside it.
    const struct {
        const char *caption;
        int tag, width;
    } bottom[] = {{"Shift", tagShift, 88}, {"Caps", tagCaps, 70},   {"Space", tagSpace, 157},
                  {"Tab", tagTab, 60},     {"Enter", tagEnter, 81}, {"KEX", tagKex, 50}};
    x = 0;
    for (const auto &key : bottom) {
        addKey(main, QString::fromUtf8(key.caption), key.tag, QRect(x, 4 * kRow, key.width, kRow + 1));
        x += key.width - 1;
    }

    QWidget *extended = m_panels[int(TKeyPanel::Extended)];
    extended->setGeometry(kExtendedLeft, 0, kFullWidth - kExtendedLeft, kHeight);
    for (const TGridKey &key : kExtendedPanel)
        addKey(extended, QString::fromUtf8(key.caption), key.tag,
               GridPlace(key, kExtendedStep, kExtendedColumns, extended->width()));

    QWidget *keypad = m_panels[int(TKeyPanel::Keypad)];
    keypad->setGeometry(0, 0, kKeypadWidth, kHeight);
    m_grip = new TKeyGrip(keypad);
    m_grip->setGeometry(0, 0, 3 * kKeypadStep + 1, kRow + 1);
    m_grip->setCursor(Qt::SizeAllCursor);
    for (const TGridKey &key : kKeypadPanel)
        addKey(keypad, QString::fromUtf8(key.caption), key.tag,
               GridPlace(key, kKeypadStep, kKeypadColumns, kKeypadWidth));

    // The drag handles: "KEX" (a tap still shows or hides the extended keys) and the grip.
    Key(QStringLiteral("KEX"))->installEventFilter(this);
    m_grip->installEventFilter(this);
    ShowMainPanel();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() != this)
            m_lastActive = now->window();
    });
}

TTouchKeyboardForm::~TTouchKeyboardForm() = default;

void TTouchKeyboardForm::addKey(QWidget *panel, const QString &caption, int tag, const QRect &place)
{
    auto *key = new QToolButton(panel);
    key->setText(caption);
    key->setProperty("caption", caption);
    key->setProperty("Tag", tag);
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setGeometry(place);
    connect(key, &QToolButton::clicked, this, [this, tag, caption] { onKey(tag, caption); });
    m_keys << key;
}

void TTouchKeyboardForm::onKey(int tag, const QString &caption)
{
    m_tapped = caption;
    switch (tag) {
    case tagCaps: BitBtnCapsMouseUp(); return;
    case tagFKeys: SpeedBtn58Click(); return;
    case tagKex: ExtendedPanelClick(); return;
    case tagNumExtended: KeypadOnlyClick(); return;
    case tagNumKeypad: FullKeyboardClick(); return;
    case tagClose: close(); return;
    default:
        if (tag >= 71 && tag <= 83)
            ExtendKeyClick(tag);
        else
            SpeedBtnKeyClick(tag);
    }
}

QToolButton *TTouchKeyboardForm::Key(const QString &caption, TKeyPanel panel) const
{
    for (QToolButton *key : m_keys)
        if (key->parentWidget() == m_panels[int(panel)] && key->property("caption").toString() == caption)
            return key;
    return nullptr;
}

bool TTouchKeyboardForm::KeypadShown() const
{
    return !m_panels[int(TKeyPanel::Keypad)]->isHidden();
}

void TTouchKeyboardForm::send(int key, const QString &text)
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
    if (QWidget *still = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(still, &release);
    }
}

void TTouchKeyboardForm::SpeedBtnKeyClick(int tag)
{
    switch (tag) {
    case tagLetter: {
        const QString letter = m_tapped;
        if (letter.size() != 1 || !letter.at(0).isLower())
            return;
        const bool upper = (m_shift != 0) != m_caps;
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
    case tagEsc: close(); return;
    case tagApp:
        send(Qt::Key_Menu, QString());
        releaseStep();
        return;
    case tagShift:
    case tagShift2:
        latch(m_shift, tag, Key(QStringLiteral("Shift")));
        m_fKeys = m_fKeys && !m_shift;
        updateCaptions();
        return;
    case tagAlt:
    case tagAlt2: latch(m_alt, tag, Key(QStringLiteral("Alt"), TKeyPanel::Extended)); return;
    case tagCtrl:
    case tagCtrl2: latch(m_ctrl, tag, Key(QStringLiteral("Ctrl"), TKeyPanel::Extended)); return;
    case tagWinLeft:
    case tagWinRight: latch(m_win, tag, Key(QStringLiteral("Win"), TKeyPanel::Extended)); return;
    default: break;
    }
    if (const TSymbol *s = Symbol(tag)) {
        if (const int f = m_fKeys ? FunctionKey(tag) : 0)
            send(Qt::Key_F1 + f - 1, QString());
        else
            send(s->key, QString(QLatin1Char(m_shift ? s->shifted : s->plain)));
        releaseStep();
    }
}

void TTouchKeyboardForm::ExtendKeyClick(int tag)
{
    for (const auto &extended : kExtendedKeys)
        if (extended.tag == tag) {
            send(extended.key, QString());
            releaseStep();
        }
}

void TTouchKeyboardForm::latch(int &state, int tag, QToolButton *button)
{
    state = state ? 0 : tag;
    SetCaptionColour(button, state != 0);
}

void TTouchKeyboardForm::releaseStep()
{
    // The keys went to their control at once (no system queue to wait for); the latches end.
    if (m_shift) {
        latch(m_shift, m_shift, Key(QStringLiteral("Shift")));
        updateCaptions();
    }
    if (m_alt)
        latch(m_alt, m_alt, Key(QStringLiteral("Alt"), TKeyPanel::Extended));
    if (m_ctrl)
        latch(m_ctrl, m_ctrl, Key(QStringLiteral("Ctrl"), TKeyPanel::Extended));
    if (m_win)
        latch(m_win, m_win, Key(QStringLiteral("Win"), TKeyPanel::Extended));
}

void TTouchKeyboardForm::BitBtnCapsMouseUp()
{
    m_caps = !m_caps;
    updateCaptions();
}

void TTouchKeyboardForm::SpeedBtn58Click()
{
    m_fKeys = !m_fKeys;
    updateCaptions();
}

void TTouchKeyboardForm::updateCaptions()
{
    // Every key shows what a tap sends: the keypad's digits follow the F-key mode and Shift too.
    const bool upper = (m_shift != 0) != m_caps;
    for (QToolButton *key : m_keys) {
        const int tag = key->property("Tag").toInt();
        const QString caption = key->property("caption").toString();
        if (tag == tagLetter)
            key->setText(upper ? caption.toUpper() : caption);
        else if (const int f = m_fKeys ? FunctionKey(tag) : 0)
            key->setText(QStringLiteral("F%1").arg(f));
        else if (const TSymbol *s = Symbol(tag))
            key->setText(QString(QLatin1Char(m_shift ? s->shifted : s->plain)));
    }
    SetCaptionColour(Key(QStringLiteral("F1..F12"), TKeyPanel::Extended), m_fKeys);
}

void TTouchKeyboardForm::setWindowPlace(bool keypad, const QRect &place)
{
    m_panels[int(TKeyPanel::Main)]->setVisible(!keypad);
    m_panels[int(TKeyPanel::Extended)]->setVisible(!keypad && m_numKey);
    m_panels[int(TKeyPanel::Keypad)]->setVisible(keypad);
    setGeometry(place);
}

void TTouchKeyboardForm::ShowMainPanel()
{
    m_numKey = false;
    setWindowPlace(false, QRect(pos(), QSize(kWidth, kHeight)));
}

void TTouchKeyboardForm::ExtendedPanelClick()
{
    m_numKey = !m_numKey;
    setWindowPlace(false, QRect(pos(), QSize(m_numKey ? kFullWidth : kWidth, kHeight)));
}

void TTouchKeyboardForm::KeypadOnlyClick()
{
    // The keypad's right edge where the full keyboard's was.
    QRect place(0, y(), kKeypadWidth, kHeight);
    place.moveRight(x() + kFullWidth - 1);
    setWindowPlace(true, KeptOnScreen(place));
}

void TTouchKeyboardForm::FullKeyboardClick()
{
    m_numKey = true;
    QRect place(0, y(), kFullWidth, kHeight);
    place.moveRight(geometry().right());
    setWindowPlace(false, KeptOnScreen(place));
}

bool TTouchKeyboardForm::eventFilter(QObject *watched, QEvent *event)
{
    // A handle pressed and moved further than a tap drags the keyboard; the handle's key then
    // takes no tap from the release.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_dragFrom = mouse->globalPosition().toPoint();
            m_dragStart = pos();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
            break;
        const QPoint moved = mouse->globalPosition().toPoint() - m_dragFrom;
        if (!m_dragging && moved.manhattanLength() < QApplication::startDragDistance())
            break;
        if (!m_dragging)
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                button->setDown(false);
        m_dragging = true;
        move(m_dragStart + moved);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        m_dragging = false;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TTouchKeyboardForm::showEvent(QShowEvent *event)
{
    for (int *state : {&m_shift, &m_alt, &m_ctrl, &m_win})
        *state = 0;
    for (const char *modifier : {"Alt", "Ctrl", "Win"})
        SetCaptionColour(Key(QString::fromLatin1(modifier), TKeyPanel::Extended), false);
    SetCaptionColour(Key(QStringLiteral("Shift")), false);
    m_fKeys = false;
    updateCaptions();
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        m_lastActive = active;
    QWidget::showEvent(event);
}

void TTouchKeyboardForm::changeEvent(QEvent *event)
{
    // Should the window manager activate the keyboard after all, the window typed into gets the
    // activation back at once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_lastActive)
        m_lastActive->activateWindow();
    QWidget::changeEvent(event);
}

void TTouchKeyboardForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void TTouchKeyboardForm::closeEvent(QCloseEvent *event)
{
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

TTouchKeyboardForm *TouchKeyboard()
{
    return gKeyboard;
}

TKeyboardPlace PlaceTouchKeyboard(const QRect &screen, const QRect &form, const QRect &edit,
                                  const QList<QRect> &buttons, const QPoint &preferred, const QSize &size,
                                  int fullWidth)
{
    const int maxLeft = std::max(screen.left(), screen.right() + 1 - fullWidth);
    const int left = std::clamp(preferred.x(), screen.left(), maxLeft);
    const int bottom = screen.bottom() + 1 - size.height();
    const QPoint candidates[] = {
        {left, preferred.y()},     {left, form.bottom() + 1},          {left, form.top() - size.height()},
        {left, edit.bottom() + 1}, {left, edit.top() - size.height()}, {screen.left(), bottom},
        {maxLeft, bottom},         {screen.left(), screen.top()},      {maxLeft, screen.top()},
    };
    const auto covered = [&](const QPoint &at) {
        const QRect place(at, size);
        int count = 0;
        // A button whose border alone lies under the keyboard still shows and takes its taps.
        for (const QRect &button : buttons)
            count += place.intersects(button.adjusted(2, 2, -2, -2)) ? 1 : 0;
        return count;
    };
    const auto onScreen = [&](const QPoint &at) { return at.y() >= screen.top() && at.y() <= bottom; };
    for (const QPoint &at : candidates)
        if (onScreen(at) && !QRect(at, size).intersects(edit) && covered(at) == 0)
            return {at, form.topLeft()};
    if (form.height() + size.height() <= screen.height()) {
        // The form goes up as far as it takes, the keyboard under it at the screen's bottom.
        const int formTop = std::min(form.top(), bottom - form.height());
        return {{left, formTop + form.height()}, {form.left(), formTop}};
    }
    QPoint best = candidates[0];
    int bestCost = -1;
    for (const QPoint &at : candidates) {
        if (!onScreen(at))
            continue;
        const int cost = (QRect(at, size).intersects(edit) ? 1000 : 0) + covered(at);
        if (bestCost < 0 || cost < bestCost) {
            best = at;
            bestCost = cost;
        }
    }
    return {best, form.topLeft()};
}

namespace {

// The places of the form's own buttons and tab rows (not the keyboard's keys), in screen
// coordinates: what the keyboard leaves free.
QList<QRect> FormButtons(QWidget *form)
{
    QList<QRect> places;
    QList<QWidget *> buttons;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w) || qobject_cast<TKWTouchButton *>(w)
            || qobject_cast<QTabBar *>(w))
            buttons << w;
    for (QWidget *b : std::as_const(buttons))
        if (b->window() == form && b->isVisible())
            places << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return places;
}

// A form and where the keyboard stood for one of its entries: the next opening for the same
// entry of the same form puts both there again, wherever the window manager showed the form
// this time, so a person typing from memory finds the keys where they were.
struct TKeptPlace {
    QRect Screen;
    QList<QRect> Buttons; // relative to the form, as they were then
    QPoint Form, Keyboard;
};
QHash<QString, TKeptPlace> &KeptPlaces()
{
    static QHash<QString, TKeptPlace> places;
    return places;
}

// The form, its entry and the point asked for, the last two relative to the form.
QString PlaceKey(QWidget *form, QWidget *edit, const QPoint &point)
{
    const QRect entry = edit && edit != form ? QRect(edit->mapTo(form, QPoint(0, 0)), edit->size()) : QRect();
    const QPoint asked = point - form->frameGeometry().topLeft();
    return QStringLiteral("%1/%2/%3x%4/%5,%6,%7x%8/%9,%10")
        .arg(QString::fromLatin1(form->metaObject()->className()), form->objectName())
        .arg(form->width())
        .arg(form->height())
        .arg(entry.x())
        .arg(entry.y())
        .arg(entry.width())
        .arg(entry.height())
        .arg(asked.x())
        .arg(asked.y());
}

QList<QRect> RelativeTo(const QList<QRect> &places, const QPoint &origin)
{
    QList<QRect> relative;
    for (const QRect &r : places)
        relative << r.translated(-origin);
    return relative;
}

// The bottom-left corner of `edit` on the screen: the point the program's face opens at.
QPoint FacePoint(QWidget *edit)
{
    MendWindowPlace(edit->window());
    return edit->mapToGlobal(QPoint(0, edit->height()));
}

} // namespace

void ShowTouchKeyboard(const QPoint &point, QWidget *edit)
{
    if (!edit)
        edit = QApplication::focusWidget();
    QWidget *owner = edit ? edit->window() : QApplication::activeWindow();
    if (owner && owner == gKeyboard)
        owner = gKeyboard->parentWidget();
    if (!gKeyboard)
        gKeyboard = new TTouchKeyboardForm(owner);
    else if (gKeyboard->parentWidget() != owner)
        gKeyboard->setParent(owner, gKeyboard->windowFlags()); // a separate window still, now that one's
    gKeyboard->ShowMainPanel();
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    int top = point.y();
    // HallQuick's above the edit, unless that runs off the screen's top (an edit near the top,
    // as a payment dialog's card number): then below it, as HallOrder's.
    if (TouchFace() == TTouchFace::Quick && (!screen || point.y() - kHeight - 40 >= screen->geometry().top()))
        top = point.y() - kHeight - 40;
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QPoint at(std::min(point.x(), area.width() - kFullWidth), top);
    if (owner && (!edit || edit->window() == owner)) {
        MendWindowPlace(owner); // the edit's place on the screen goes by the form's
        // A form without an entry to type into: the keyboard only stands aside.
        const QString key = PlaceKey(owner, edit, point);
        const QRect frame = owner->frameGeometry();
        const QList<QRect> buttons = FormButtons(owner);
        const auto kept = KeptPlaces().constFind(key);
        if (kept != KeptPlaces().cend() && kept->Screen == area
            && kept->Buttons == RelativeTo(buttons, frame.topLeft())) {
            if (kept->Form != frame.topLeft())
                owner->move(kept->Form);
            at = kept->Keyboard;
        } else {
            const QRect editPlace =
                edit && edit != owner ? QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()) : QRect();
            const TKeyboardPlace place =
                PlaceTouchKeyboard(area, frame, editPlace, buttons, at, QSize(kWidth, kHeight), kFullWidth);
            if (place.Form != frame.topLeft())
                owner->move(place.Form);
            at = place.Keyboard;
            KeptPlaces().insert(key, {area, RelativeTo(buttons, frame.topLeft()), place.Form, place.Keyboard});
        }
    }
    gEntry = edit && edit != owner ? edit : nullptr;
    gOpenedByTap = false;
    gKeyboard->move(at);
    gKeyboard->show();
    gKeyboard->raise();
}

void ShowTouchKeyboardFor(QWidget *edit)
{
    ShowTouchKeyboard(FacePoint(edit), edit);
}

namespace {

constexpr char kOwnKeypad[] = "touchOwnKeypad";

// The text entry a tap on `w` reaches, when it may be typed on the keyboard.
QWidget *TappedEntry(QWidget *w)
{
    QWidget *entry = nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->isReadOnly())
        entry = line;
    else if (auto *text = qobject_cast<QTextEdit *>(w ? w->parentWidget() : nullptr); text && !text->isReadOnly())
        entry = text;
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w ? w->parentWidget() : nullptr);
             plain && !plain->isReadOnly())
        entry = plain;
    if (!entry || !entry->isEnabled() || entry->window() == gKeyboard)
        return nullptr;
    // A number box's line is the box's: its mark counts.
    for (QWidget *up = entry; up && !up->isWindow(); up = up->parentWidget())
        if (up->property(kOwnKeypad).toBool())
            return nullptr;
    return entry;
}

// A part of a form that does nothing when touched: the form itself, a label, a frame, a group
// or the empty part of a page or a tab row's widget.
bool Blank(QWidget *w)
{
    if (w == gKeyboard || w->window() == gKeyboard)
        return false;
    if (w->isWindow() || qobject_cast<QLabel *>(w) || qobject_cast<QTabWidget *>(w)
        || qobject_cast<QStackedWidget *>(w))
        return true;
    if (auto *group = qobject_cast<QGroupBox *>(w))
        return !group->isCheckable();
    const QMetaObject *kind = w->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject || qobject_cast<TKWTouchPanel *>(w);
}

class TTouchEntries : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (QWidget *entry = TappedEntry(w)) {
                // After the entry has taken the tap (and the focus).
                QTimer::singleShot(0, entry, [entry] {
                    if (entry->isVisible()) {
                        ShowTouchKeyboardFor(entry);
                        gOpenedByTap = true;
                    }
                });
            }
            break;
        case QEvent::Show:
            if (w->isWindow() && w->isModal() && gKeyboard && w != gKeyboard && gKeyboard->isVisible()
                && gKeyboard->parentWidget() != w) {
                // The new form's focus is set once it shows.
                QTimer::singleShot(0, w, [w] {
                    if (!gKeyboard || !gKeyboard->isVisible() || !w->isVisible())
                        return;
                    QWidget *focus = w->focusWidget();
                    ShowTouchKeyboard(FacePoint(focus ? focus : w), focus ? focus : w);
                });
            }
            break;
        case QEvent::MouseButtonPress:
            // A touch on a blank part of the keyboard's form: the person is done typing.
            if (gKeyboard && gKeyboard->isVisible() && gOpenedByTap && w->window() == gKeyboard->parentWidget()
                && Blank(w))
                gKeyboard->close();
            break;
        case QEvent::FocusIn:
            // A drop-down takes no typing, and the keyboard's space key would open its list.
            if (gKeyboard && gKeyboard->isVisible())
                if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable())
                    gKeyboard->close();
            break;
        case QEvent::Hide:
            // The form closing, or the entry no longer shown (another page of its tabs): the
            // keyboard would stand over what the person sees now.
            if (gKeyboard && ((w->isWindow() && w == gKeyboard->parentWidget()) || (gEntry && w == gEntry)))
                gKeyboard->close();
            break;
        default: break;
        }
        return false;
    }
};

} // namespace

void InstallTouchEntries()
{
    static TTouchEntries *entries = nullptr;
    if (entries)
        return;
    entries = new TTouchEntries;
    entries->setParent(qApp);
    qApp->installEventFilter(entries);
}

void MarkOwnKeypad(QWidget *edit)
{
    edit->setProperty(kOwnKeypad, true);
}
