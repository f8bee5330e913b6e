#pragma once

// The on-screen keyboard of both touch programs: an always-on-top tool window of large keys that
// never takes the focus. A tap sends the key's press and release, with the latched modifiers
// and the character a US layout gives, to this program's focused control; no key ever leaves
// the program.
//
// Three panels: the main keys (502 × 201, what opens), the extended keys to their right ("KEX"
// shows and hides them: 774 wide) and the numeric keypad, shown alone ("Num" on either panel
// switches, the right edge staying where it was). The "KEX" key and the keypad's grip move the
// keyboard when dragged.

#include <QPointer>
#include <QWidget>

class QToolButton;

enum class TKeyPanel { Main, Extended, Keypad };

class TTouchKeyboardForm : public QWidget {
    Q_OBJECT
public:
    explicit TTouchKeyboardForm(QWidget *parent = nullptr);
    ~TTouchKeyboardForm() override;

    // A key of `panel` by its caption as first shown ("a", "1", "Shift", "← Back", "Home", ...).
    QToolButton *Key(const QString &caption, TKeyPanel panel = TKeyPanel::Main) const;
    // The keypad's drag handle.
    QWidget *Grip() const { return m_grip; }

    // What a tagged key does (the tag of the key table).
    void SpeedBtnKeyClick(int tag);
    // The extended keys (tags 71 to 83: Home, the arrows, Ins, Del, ...).
    void ExtendKeyClick(int tag);
    void BitBtnCapsMouseUp();
    void SpeedBtn58Click();    // F-key mode on or off
    void ExtendedPanelClick(); // "KEX": the extended panel shown or hidden
    void KeypadOnlyClick();    // "Num" of the extended panel: the keypad alone
    void FullKeyboardClick();  // "Num" of the keypad: the full keyboard again
    // The main keys alone (what opening the keyboard shows).
    void ShowMainPanel();

    bool ShiftLatched() const { return m_shift != 0; }
    bool ExtendedShown() const { return m_numKey; }
    bool KeypadShown() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addKey(QWidget *panel, const QString &caption, int tag, const QRect &place);
    void onKey(int tag, const QString &caption);
    void send(int key, const QString &text);
    void releaseStep();
    void latch(int &state, int tag, QToolButton *button);
    void updateCaptions();
    void setWindowPlace(bool keypad, const QRect &place);

    QWidget *m_panels[3] = {};
    QWidget *m_grip = nullptr;
    QList<QToolButton *> m_keys;
    int m_shift = 0, m_alt = 0, m_ctrl = 0, m_win = 0;
    bool m_fKeys = false;
    bool m_caps = false;
    bool m_numKey = false; // the extended panel is shown
    QString m_tapped;      // the caption of the letter key tapped
    // A drag of a handle: where the pointer and the window were when it was pressed.
    bool m_pressed = false, m_dragging = false;
    QPoint m_dragFrom, m_dragStart;
    // The window that was active before a tap; given back the activation if the keyboard takes it.
    QPointer<QWidget> m_lastActive;
};

// Where the keyboard stands to serve an entry, in screen coordinates, and where the entry's form
// stands then (moved only when nothing else leaves the entry and the form's buttons free).
struct TKeyboardPlace {
    QPoint Keyboard;
    QPoint Form;
};
// The first of these places of a keyboard of `size` on `screen` that covers neither `edit` nor
// any of `buttons` (the form's; their 2-pixel borders aside): `preferred`, below `form`, above it, below `edit`, above it,
// then the screen's corners; the left edges as `preferred`'s, kept `fullWidth` from the screen's
// right edge. When none is free and the form and the keyboard fit the screen's height
// together, the form goes up to the screen's top and the keyboard below it; otherwise the place
// that covers the fewest buttons, never the edit when it can be helped.
TKeyboardPlace PlaceTouchKeyboard(const QRect &screen, const QRect &form, const QRect &edit,
                                  const QList<QRect> &buttons, const QPoint &preferred, const QSize &size,
                                  int fullWidth);

// Opens the keyboard (one at a time) with its main keys alone for `edit`: at `point`, the
// bottom-left corner of the edit in screen coordinates (HallOrder's just below it, HallQuick's
// with its bottom 40 pixels above it; never further right than the screen width less 774)
// unless it would cover the edit or a button or tab row of its form there, else where
// PlaceTouchKeyboard says. The same place for the same entry of the same form each time: the
// place found first is kept (while the form's buttons stand as they did) and the form is put
// back where it stood then.
// The keyboard belongs to the window of `edit` (else of the focused control, else the active
// window): the window manager keeps it above that window even when it fills the screen, and a
// modal form that opened it does not block its keys.
void ShowTouchKeyboard(const QPoint &point, QWidget *edit = nullptr);
// Opens the keyboard for `edit` at the point of its program's face (below the edit, or above it
// for HallQuick).
void ShowTouchKeyboardFor(QWidget *edit);
// The keyboard when one is open.
TTouchKeyboardForm *TouchKeyboard();

// A touch program's text entries: a tap on one (a line, a text box, a number box) opens the
// keyboard for it, unless the entry has a keypad of its own (MarkOwnKeypad). A modal form that
// opens while the keyboard shows takes the keyboard over: the keys type into that form and the
// keyboard stands aside from its entry and buttons; the form closing closes it. The keyboard
// also closes when its entry is no longer shown (another page of the form's tabs) and, when a tap
// on the entry opened it, on a touch on a blank part of its form (a label, a panel, a page's
// empty space); one a form opens with a key of its own ("字母") stays until closed.
void InstallTouchEntries();
// The entry is typed on its form's own keypad: a tap on it opens no keyboard.
void MarkOwnKeypad(QWidget *edit);
