#include "foundation/lockscreen.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "controls/kwflash.h"
#include "core/globals.h"
#include "core/operatorpassword.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

TLockScreen::TLockScreen(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_LockScreen"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    Flash = new TKWFlash(this);
    Flash->LoadMovie(gAppPath + QStringLiteral("clock.swf"));
    connect(Flash, &TKWFlash::OnLMouseDown, this, [this] { TogglePasswordPanel(); });
    connect(Flash, &TKWFlash::OnRMouseDown, this, [this] { TogglePasswordPanel(); });

    pnlPassword = new QWidget(this);
    pnlPassword->resize(313, 89);
    pnlPassword->setAutoFillBackground(true);
    QPalette white = pnlPassword->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlPassword->setPalette(white);
    edtPassword = new TKWEdit(pnlPassword);
    edtPassword->SetCaption(QStringLiteral("请输入密码"));
    edtPassword->SetCaptionPosition(lpTop);
    edtPassword->SetPasswordChar(QLatin1Char('*'));
    edtPassword->SetTabOnEnter(false);
    edtPassword->setGeometry(20, 40, 190, 24);
    btnOK = new TKWButton(QStringLiteral("确定"), pnlPassword);
    btnOK->setGeometry(220, 39, 75, 26);
    pnlPassword->hide();

    connect(edtPassword, &QLineEdit::returnPressed, this, [this] { TryUnlock(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { TryUnlock(); });
}

void TLockScreen::TogglePasswordPanel()
{
    pnlPassword->move((width() - pnlPassword->width()) / 2, (height() - pnlPassword->height()) / 2);
    pnlPassword->setVisible(!pnlPassword->isVisible());
    if (pnlPassword->isVisible()) {
        pnlPassword->raise();
        edtPassword->setFocus();
    }
}

void TLockScreen::TryUnlock()
{
    if (!OperatorPasswordMatches(edtPassword->text(), gOperatorPwd))
        return;
    m_unlocked = true;
    accept();
}

void TLockScreen::FormKeyDown(QKeyEvent *event)
{
    // No key unlocks or closes the screen; the edit still takes what is typed into it.
    if (event->key() == Qt::Key_Escape)
        event->accept();
    else
        event->ignore();
}

void TLockScreen::closeEvent(QCloseEvent *event)
{
    if (m_unlocked)
        event->accept();
    else
        event->ignore();
}

void TLockScreen::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    Flash->setGeometry(rect());
}

void TLockScreen::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // Nothing typed while locked may reach another window; what the keyboard sends comes here
    // and goes on to the focused control.
    grabKeyboard();
}

void TLockScreen::hideEvent(QHideEvent *event)
{
    releaseKeyboard();
    TBaseForm::hideEvent(event);
}

void TLockScreen::keyPressEvent(QKeyEvent *event)
{
    if (!PassToFocus(event))
        event->accept(); // no key does anything on the screen itself
}

void TLockScreen::keyReleaseEvent(QKeyEvent *event)
{
    PassToFocus(event);
}

bool TLockScreen::PassToFocus(QKeyEvent *event)
{
    QWidget *focus = focusWidget();
    if (m_passing || !focus || focus == this || !isAncestorOf(focus))
        return false;
    // A key the control leaves travels back up to the screen: it ends there.
    m_passing = true;
    QCoreApplication::sendEvent(focus, event);
    m_passing = false;
    return true;
}

void LockScreen()
{
    gScreenLocked = true;
    {
        TLockScreen screen;
        // Full screen before it runs, so that it shows as a modal window.
        screen.setWindowState(Qt::WindowFullScreen);
        screen.exec();
    }
    gScreenLocked = false;
}
