#pragma once

// A HallQuick station on a fresh restaurant database: its settings in a folder of its own,
// goods in three types, three cashiers, two depots, and every touch message box answered and
// recorded as a person reads it.

#include "core/globals.h"
#include "core/operatorpassword.h"
#include "core/sqlhelper.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/gtestqt.h"
#include "tests/support/pointer.h"
#include "touch/touchface.h"
#include "touch/touchmessagebox.h"
#include "touchcontrols/kwtouchbutton.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// Answers every touch message box that opens: records its text (the runs as drawn) and presses
// "√", or "×" while `answerCancel` is set.
class TPosMessages {
public:
    TPosMessages()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<TTouchMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            QString text;
            for (const TMsgRun &run : box->Layout().runs)
                text += run.text;
            texts << text;
            ClickAtPointer(answerCancel && box->bt_Cancel->isVisible() ? box->bt_Cancel : box->bt_OK);
        });
        m_timer.start();
    }

    QStringList texts;
    bool answerCancel = false;

private:
    QTimer m_timer;
};

// With TOUCH_SHOTS naming a folder (tests/quick/onxvfb.sh runs the tests on a desktop of the
// touch screen's size), a picture of the whole screen goes there as `name`-<width>x<height>.png.
inline void KeepScreenShot(const char *name)
{
    const QString folder = qEnvironmentVariable("TOUCH_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(200);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(
        QStringLiteral("%1-%2x%3.png").arg(QLatin1String(name)).arg(screen.width()).arg(screen.height())));
}

// Waits until `window` is the window that takes the keys and taps (on a desktop the window
// manager gives the activation some moments after the window shows).
inline void WaitActive(QWidget *window)
{
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// Three goods types (besides the shipped one), six goods (one not on sale), a second depot and three cashiers: 0001 "123"
// (stored hashed), 0002 "123", 0003 disabled.
inline void StorePosSample()
{
    QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
    for (const char *sql : {"insert into GType (tID, tName) values (4, '饮料'), (2, '主食'), (3, '小吃')",
                            "insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSpec, gSellM, gIsSell) values "
                            "('6901234567892', 4, 'Cola 可乐', 'KL', '瓶', '330ml', 3.5, 1), "
                            "('6901234567893', 4, '雪碧', 'XB', '瓶', '', 3.5, 1), "
                            "('1001', 2, '牛肉面', 'NRM', '碗', '', 12.5, 1), "
                            "('1002', 2, '鸡蛋炒饭', 'JDCF', '份', '', 10, 1), "
                            "('2001', 3, '炸鸡翅', 'ZJC', '份', '', 15, 1), "
                            "('2002', 3, '停售小吃', 'TSXC', '份', '', 8, 0)",
                            "insert into SetDepot (sID, sName) values ('001', '前台仓')",
                            "insert into SetPowerGroup (sID, sName) values ('009', '收银')"})
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    q.prepare("insert into PersonnelInfo (pID, pName, pPassWord, pPowerGroupID, pState) values "
              "('0001', '张三', :p, '009', 1), ('0002', '李四', '123', '009', 1), "
              "('0003', '王五', '123', '009', 0)");
    q.bindValue(":p", OperatorPasswordHash("123"));
    EXPECT_TRUE(q.exec());
}

class PosStation : public ::testing::Test {
protected:
    PosStation()
    {
        InitGlobals(folder.path());
        SetTouchFace(TTouchFace::Quick);
        StorePosSample();
        LoadStationSettings();
    }
    ~PosStation() override
    {
        gOperator.clear();
        gOperatorId.clear();
        gOperatorName.clear();
        gPosPrint = TPosPrint();
        SetTouchFace(TTouchFace::Order);
    }

    void Exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kGlobalConnectionName));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    GlobalDatabase database;
    QTemporaryDir folder;
};
