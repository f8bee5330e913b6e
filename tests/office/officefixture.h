#pragma once

// The back office's rules' fixture (tests/office/core/officedatabase.h) with its forms
// registered, and the keys and logins the forms' tests send.

#include "controls/kwedit.h"
#include "core/globals.h"
#include "core/operatorpassword.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "office/officelogin.h"
#include "tests/office/core/officedatabase.h"
#include "tests/support/formkeys.h"
#include "tests/support/loginkeys.h"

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

// The rules' fixture with the back office's forms registered.
class OfficeDatabase : public OfficeRulesDatabase {
public:
    OfficeDatabase()
    {
        gLoginKey.clear();
        RegisterOfficeForms();
    }
};
