#pragma once

// The operator login filled in by hand.

#include "controls/kwedit.h"
#include "foundation/operatorloginform.h"
#include "tests/support/keys.h"

#include <QTest>

// Types the id and password into the login as a person does and presses Enter in the
// password; true when the login was accepted.
inline bool TypeLogin(TOperatorLoginForm &login, const QString &id, const QString &password)
{
    if (!login.isVisible())
        login.show();
    login.activateWindow();
    login.edtName->setFocus();
    QTest::keyClick(login.edtName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(login.edtName, Qt::Key_Delete);
    QTest::keyClicks(login.edtName, id);
    PressKey(login.edtName, Qt::Key_Return);
    QTest::keyClick(login.edtPwd, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(login.edtPwd, Qt::Key_Delete);
    QTest::keyClicks(login.edtPwd, password);
    PressKey(login.edtPwd, Qt::Key_Return);
    return login.result() == QDialog::Accepted;
}
