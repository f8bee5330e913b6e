#pragma once

// A fresh restaurant database connected as con_Global, the program's globals in a scratch
// program folder, recorded prompts, and operators whose rights groups a test fills.

#include "controls/kwedit.h"
#include "foundation/globals.h"
#include "foundation/operatorpassword.h"
#include "foundation/prompts.h"
#include "foundation/sqlhelper.h"
#include "office/officelogin.h"
#include "tests/support/keys.h"
#include "tests/support/globaldatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class OfficeDatabase : public GlobalDatabase {
public:
    OfficeDatabase()
    {
        InitGlobals(folder.path());
        DM = &dm;
        gOperator = gOperatorId = gOperatorName = gOperatorPwd = QString();
        for (QString *rights : {&gRightsFront, &gRightsMember, &gRightsStock, &gRightsReport, &gRightsSettings})
            rights->clear();
        RegisterOfficeForms();
    }
    ~OfficeDatabase() { DM = nullptr; }

    // Runs a statement on a connection of its own (another station), failing the test on error.
    void Exec(const QString &sql)
    {
        QSqlDatabase other = database.open();
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Operator `id` with password "123" in group `groupId` holding `rights` (sPower1 ..).
    void AddOperator(const QString &id, const QString &name, const QString &groupId, const QStringList &rights)
    {
        QString columns, values;
        for (int i = 0; i < rights.size(); ++i) {
            columns += QStringLiteral(", sPower%1").arg(i + 1);
            values += QStringLiteral(", '%1'").arg(rights[i]);
        }
        Exec(QStringLiteral("insert into SetPowerGroup (sID, sName%1) values ('%2', '组%2'%3)")
                 .arg(columns, groupId, values));
        Exec(QStringLiteral("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState)"
                            " values ('%1', '%2', '%3', '%4', 1)")
                 .arg(id, name, OperatorPasswordHash(QStringLiteral("123")), groupId));
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};

inline void Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

// Types `text` into the edit as a person does: Latin letters and digits as keys, each other
// character committed through the input method. The edit's old text is selected and replaced.
inline void Type(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(edit, QString(c));
        } else {
            QInputMethodEvent typed;
            typed.setCommitString(c);
            QApplication::sendEvent(edit, &typed);
        }
    }
}

// Opens the combo's list with F4, walks to entry `index` with the arrow keys and takes it with
// Enter.
inline void Choose(QComboBox *combo, int index)
{
    combo->setFocus();
    PressKey(combo, Qt::Key_F4);
    QApplication::processEvents();
    QAbstractItemView *view = combo->view();
    PressKey(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        PressKey(view, Qt::Key_Down);
    PressKey(view, Qt::Key_Return);
    QApplication::processEvents();
}

// Types the id and password into the back office's login as a person does and presses Enter
// in the password; true when the login was accepted.
inline bool TypeLogin(TF_Login &login, const QString &id, const QString &password)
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
