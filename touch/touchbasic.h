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

// Clicks every visible, enabled touch button on `form` whose hot key is `key` (compared without
// regard to case); the number of buttons clicked.
int ClickTouchHotKeys(QWidget *form, QChar key);
