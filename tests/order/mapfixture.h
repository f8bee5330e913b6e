#pragma once

// HallOrder's main window over the sample restaurant (tests/desk/fixture.sql), its options in
// the test's program folder, nobody logged in; and the touches a person gives the map.

#include "order/ordermainwindow.h"
#include "order/tablemapdata.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcontrols/kwtouchview.h"
#include "tests/desk/deskfixture.h"
#include "touch/touchlogin.h"
#include "touchcore/order.h"
#include "touchcore/posoptions.h"
#include "touchcore/touchoperator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

class TableMap : public ::testing::Test {
protected:
    TableMap()
    {
        ResetPosOptions(std::make_unique<TPosOptions>(db.folder.path() + "/"));
        CurrentOperator().Logout();
        CurrentOperator().OnLogin = nullptr;
        CurrentOperator().OnRefused = ShowRightRefused;
        window.LoadAreas();
        window.BuildTableMap();
    }
    ~TableMap() override
    {
        CurrentOperator().OnLogin = nullptr;
        CurrentOperator().Logout();
        ResetOrderService();
        ResetPosOptions(nullptr);
    }

    // "id:state" of every tile, checking that each is painted in its state's colour.
    QStringList Tiles() const
    {
        QStringList tiles;
        for (int i = 0; i < window.tv_Tables->Items().Count(); ++i) {
            const TTouchItem *item = window.tv_Tables->Items()[i];
            tiles << QStringLiteral("%1:%2").arg(item->ID).arg(item->State);
            EXPECT_EQ(item->Color(), TableStateColor(item->State)) << qPrintable(item->ID);
        }
        return tiles;
    }
    QStringList Counts() const
    {
        return {window.bt_ShowAll->Caption(), window.bt_Null->Caption(), window.bt_Use->Caption(),
                window.bt_Destine->Caption()};
    }
    void TouchArea(int index)
    {
        TTouchItemClickEvent click(index);
        QCoreApplication::sendEvent(window.tv_Area, &click);
    }
    // A touch on the tile of `id`, as the view reports it.
    void TouchTable(const QString &id)
    {
        for (int i = 0; i < window.tv_Tables->Items().Count(); ++i) {
            if (window.tv_Tables->Items()[i]->ID == id) {
                TTouchItemClickEvent click(i);
                QCoreApplication::sendEvent(window.tv_Tables, &click);
                return;
            }
        }
        ADD_FAILURE() << qPrintable(id);
    }
    // Whoever a right asks for logs in as `id` with `password` (an empty id: nobody does).
    static void LoginAs(const QString &id, const QString &password = QString())
    {
        CurrentOperator().OnLogin = [id, password] {
            return id.isEmpty() ? TOperatorLogin() : CheckTouchLogin(id, password).Login;
        };
    }

    DeskDatabase db;
    TOrderMainWindow window;
};
