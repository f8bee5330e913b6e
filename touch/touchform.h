#pragma once

// The base form of the touch windows: every typed character clicks the touch buttons that carry
// it as their hot key, and Enter and Esc reach the Default and Cancel buttons.

#include <QDialog>

class QKeyEvent;

class TTouchForm : public QDialog {
    Q_OBJECT
public:
    explicit TTouchForm(QWidget *parent = nullptr);

    // Sees every key typed in the form before the focused control does (key preview); true
    // drops the key. The base clicks the hot-key buttons (the character goes on) and gives
    // Enter and Esc to the Default and Cancel buttons; a form's own handling calls it first.
    virtual bool FormKeyPress(QKeyEvent *event);
};

// Puts right Qt's record of where the top-level `window` stands on an X11 desktop. Qt asks the
// X server where a window is when it hears of the window's first move; asked after the window
// manager has taken the window into its frame but before it has placed the frame, the answer is
// the frame's corner, and no later notice corrects it. A touch is then mapped onto the window
// that far off, and the edit's place the keyboard goes by is wrong. A window whose record differs
// from where the X server has it is asked for that place: its record is that place at once, and
// the window manager's answer to the request confirms it. Nothing is done before the window is
// exposed (the window manager may still be placing it).
void MendWindowPlace(QWidget *window);
// Mends a top-level window's place each time it comes on the screen (every expose: the record
// can go wrong at any showing, and the check is one question to the X server); every touch form
// and the on-screen keyboard install it.
void InstallWindowPlaceMending();

// Clicks every visible, enabled touch button on `form` whose hot key is `key` (compared without
// regard to case); the number of buttons clicked.
int ClickTouchHotKeys(QWidget *form, QChar key);
