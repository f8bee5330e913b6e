#pragma once

#include "foundation/baseform.h"

class QWidget;
class TKWButton;
class TKWEdit;
class TKWFlash;

// The lock screen of an unattended station: a full-screen clock; a click on it shows the
// password panel, and only the logged-in operator's password unlocks.
//
// The window stays on top, full screen and modal, and holds the keyboard, passing what is
// typed on to the password edit; what the desktop itself offers (switching consoles with its
// own keys) a program cannot take away.
class TLockScreen : public TBaseForm {
    Q_OBJECT
public:
    explicit TLockScreen(QWidget *parent = nullptr);

    TKWFlash *Flash = nullptr;
    QWidget *pnlPassword = nullptr;
    TKWEdit *edtPassword = nullptr;
    TKWButton *btnOK = nullptr;

    // Shows or hides the password panel, centred on the screen.
    void TogglePasswordPanel();
    // Unlocks when the typed password is the operator's.
    void TryUnlock();
    bool Unlocked() const { return m_unlocked; }

protected:
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void reject() override {}

private:
    // Keys reach the screen itself while it holds the keyboard: they go on to the focused
    // control. False when no control of the screen has the focus.
    bool PassToFocus(QKeyEvent *event);
    bool m_unlocked = false;
    bool m_passing = false;
};

// Locks the screen until the operator's password is typed (gScreenLocked meanwhile).
void LockScreen();
