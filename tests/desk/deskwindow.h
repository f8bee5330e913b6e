#pragma once

// The main window against the sample database, logged in and shown at a fixed size, with the
// table command routines and services that a test registers reset afterwards.

#include "controls/kwedit.h"
#include "controls/kwroomview.h"
#include "desk/deskregistry.h"
#include "desk/login.h"
#include "desk/deskmainform.h"
#include "tablemap/mapimage.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/loginkeys.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

class DeskWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<DeskDatabase>();
        window = std::make_unique<TDeskMainForm>();
        gMainWindow = window.get();
        window->FinishCreation();
        TOperatorLoginForm login(FrontDeskLogin());
        login.UserLabel = window->Label_Main_User;
        ASSERT_TRUE(TypeLogin(login, loginId, loginPassword));
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        db->prompts.Clear();
    }

    void TearDown() override
    {
        for (int code = 1; code <= 11; ++code)
            RegisterTableCommand(code, nullptr);
        DeskServices() = TDeskServices();
        db->prompts.QueueResult(prOK);
        window.reset();
        db.reset();
    }

    // Registers a routine for `code` that records its key and answers `result`.
    void Record(int code, int result = 1)
    {
        RegisterTableCommand(code, [this, code, result](const QString &key) {
            calls << QStringLiteral("%1:%2").arg(code).arg(key);
            return result;
        });
    }

    int IndexOf(const QString &tableId) const
    {
        for (int i = 0; i < window->Tiles.size(); ++i)
            if (window->Tiles[i].TableId == tableId)
                return i;
        return -1;
    }
    const TTableInfo &Tile(const QString &tableId) const { return window->Tiles.at(IndexOf(tableId)); }

    // Clicks the map image at the middle of a tile.
    void ClickTile(const QString &tableId)
    {
        const QRect r = Tile(tableId).Rect.ToQRect();
        QTest::mouseClick(window->imgView, Qt::LeftButton, Qt::NoModifier, r.center());
    }

    // The operator who logs in (set before SetUp): the administrator unless a test says.
    QString loginId = QStringLiteral("0000");
    QString loginPassword;
    std::unique_ptr<DeskDatabase> db;
    std::unique_ptr<TDeskMainForm> window;
    QStringList calls;
};
