// The sale screen as the cashier works it: the search box (typed and scanned), tiles, the sale
// list with its line panel and the line dialog, the total, the empty checkout and the drawer.
#include "quick/quicksaleform.h"

#include "core/textutil.h"
#include "devices/core/escpos.h"
#include "quick/salelineeditform.h"
#include "quick/posloginform.h"
#include "quick/salelist.h"
#include "touchcontrols/kwtouchview.h"
#include "tests/devices/printerlistener.h"
#include "tests/quick/posstation.h"
#include "bench/support/windowstall.h"
#include "tests/support/heldtable.h"
#include "tests/support/keys.h"
#include "tests/support/modal.h"
#include "touch/touchkeyboardform.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class SaleScreen : public PosStation {
protected:
    SaleScreen()
    {
        form.showMaximized(); // the screen's size: 1024 × 768 and 1920 × 1080 on the desktop runs
        QApplication::processEvents();
    }

    QStringList Captions(TKWTouchView &view)
    {
        QStringList captions;
        for (int i = 0; i < view.Items().Count(); ++i)
            captions << view.Items()[i]->Caption();
        return captions;
    }
    QStringList TileIds()
    {
        QStringList ids;
        for (int i = 0; i < form.tv_Goods->Items().Count(); ++i)
            ids << form.tv_Goods->Items()[i]->ID;
        return ids;
    }
    void Search(const QString &text)
    {
        form.edt_Search->setFocus();
        form.edt_Search->clear();
        TypeInto(form.edt_Search, text);
    }
    void PressTile(const QString &id)
    {
        for (int i = 0; i < form.tv_Goods->Items().Count(); ++i)
            if (form.tv_Goods->Items()[i]->ID == id) {
                ClickAtPointer(form.tv_Goods, form.tv_Goods->ItemRect(i).center());
                QApplication::processEvents();
                AwaitAnswers(); // a goods taken off sale meanwhile: the tiles are read again
                return;
            }
        ADD_FAILURE() << "no tile " << id.toStdString();
    }
    void PressLine(int index)
    {
        if (form.pnl_Line->isVisible())
            PanelKey(form.btn_Close); // the open panel may cover the line
        ClickAtPointer(form.tv_Sale, form.tv_Sale->ItemRect(index).center());
        QApplication::processEvents();
        ASSERT_TRUE(form.pnl_Line->isVisible());
    }
    void PanelKey(TKWTouchButton *key)
    {
        ClickAtPointer(key);
        QApplication::processEvents();
    }

    TPosMessages messages;
    TQuickSaleForm form;
};

TEST_F(SaleScreen, TheSearchFindsTilesAsTypedAndAScannedCodeAddsOneLine)
{
    EXPECT_EQ(Captions(*form.tv_Type), (QStringList{"所有商品", "其他", "主食", "小吃", "饮料"}));
    EXPECT_EQ(TileIds().size(), 5); // goods not on sale have no tile
    const struct {
        QString typed;
        QStringList ids;
    } searches[] = {
        {"cola", {"6901234567892"}}, // names whatever their case
        {"nrm", {"1001"}},           // quick codes whatever their case
        {"69012345678", {"6901234567892", "6901234567893"}},
        {"%", {}}, // no wildcard
        {" 2001 ", {"2001"}},
    };
    for (const auto &s : searches) {
        Search(s.typed);
        EXPECT_EQ(TileIds(), s.ids) << s.typed.toStdString();
    }

    // A search reads the goods at its first key and narrows them at the next ones; a shorter
    // text widens again, and a goods stored meanwhile shows from the next search on.
    Search("6901234567893");
    EXPECT_EQ(TileIds(), QStringList{"6901234567893"});
    PressKey(form.edt_Search, Qt::Key_Backspace);
    EXPECT_EQ(TileIds(), (QStringList{"6901234567892", "6901234567893"}));
    QSqlQuery store(QSqlDatabase::database(kGlobalConnectionName));
    ASSERT_TRUE(store.exec("insert into GoodsInfo (gID, gTypeID, gName, gJM, gUnit, gSellM, gIsSell) "
                           "values ('6901234567894', 4, '芬达', 'FD', '瓶', 3.5, 1)"));
    TypeInto(form.edt_Search, "4");
    EXPECT_EQ(TileIds(), QStringList());
    Search("6901234567894");
    EXPECT_EQ(TileIds(), QStringList{"6901234567894"});
    ASSERT_TRUE(store.exec("delete from GoodsInfo where gID = '6901234567894'"));

    // A scanner types the code and Enter: one line, the box empty for the next code.
    Search("6901234567893");
    PressKey(form.edt_Search, Qt::Key_Return);
    EXPECT_EQ(Captions(*form.tv_Sale), QStringList{"1、雪碧\r    ￥3.50 * 1"});
    EXPECT_EQ(form.edt_Search->text(), "");
    EXPECT_EQ(form.Label4->text(), "3.50");
    // Enter while two goods are shown adds nothing.
    Search("690123456789");
    PressKey(form.edt_Search, Qt::Key_Return);
    EXPECT_EQ(form.tv_Sale->Items().Count(), 1);
    EXPECT_EQ(form.edt_Search->text(), "690123456789");
    // An unknown code is told and leaves the box empty: the next scan finds its goods.
    Search("6909999999999");
    PressKey(form.edt_Search, Qt::Key_Return);
    EXPECT_EQ(messages.texts, QStringList{"没有找到条码为[6909999999999]的商品！"});
    EXPECT_EQ(form.edt_Search->text(), "");
    TypeInto(form.edt_Search, "6901234567893");
    PressKey(form.edt_Search, Qt::Key_Return);
    EXPECT_EQ(form.tv_Sale->Items().Count(), 2);
    form.ClearSale();

    // The type bar narrows the tiles; the search keeps to the chosen type.
    form.edt_Search->clear();
    ClickAtPointer(form.tv_Type, form.tv_Type->ItemRect(2).center());
    QApplication::processEvents();
    EXPECT_EQ(TileIds(), (QStringList{"1001", "1002"}));
    Search("面");
    EXPECT_EQ(TileIds(), QStringList{"1001"});
}

// While the server is slow to read the goods, the screen goes on taking keys, and the goods an
// older key asked for are never shown over what a newer key found.
TEST_F(SaleScreen, ASlowSearchHoldsNoKeyAndItsOlderAnswerIsNeverShown)
{
    Search("69012345678");
    ASSERT_EQ(TileIds(), (QStringList{"6901234567892", "6901234567893"}));
    {
        // The box emptied reads every goods again, and waits on the server (1 s); 100 ms later "100"
        // is typed, whose own read comes after it.
        THeldTable held(QStringLiteral("GoodsInfo"), 1000);
        // The window's longest stretch without running its events, from here on.
        TWindowStall stall(5);
        form.edt_Search->selectAll();
        QTimer::singleShot(100, &form, [&] { TypeAhead(form.edt_Search, "100"); });
        PressKeyAhead(form.edt_Search, Qt::Key_Backspace);
        AwaitAnswers();
        EXPECT_LT(stall.WorstMs(), 500) << "the window was held while the server worked";
    }
    EXPECT_EQ(form.edt_Search->text(), "100");
    EXPECT_EQ(TileIds(), (QStringList{"1001", "1002"}));
}

TEST_F(SaleScreen, TheLinePanelChangesTheLineItWasOpenedOn)
{
    // Three lines: noodles twice (two lines, numbered 1 and 2), then rice.
    PressTile("1001");
    PressTile("1001");
    PressTile("1002");
    EXPECT_EQ(Captions(*form.tv_Sale), (QStringList{"1、牛肉面\r    ￥12.50 * 1", "2、牛肉面\r    ￥12.50 * 1",
                                                    "3、鸡蛋炒饭\r    ￥10.00 * 1"}));
    const struct {
        const char *what;
        int line;
        std::function<void()> act;
        QStringList captions;
        QString total;
    } steps[] = {
        {"数量+1 twice",
         0,
         [&] {
             PanelKey(form.btn_Plus);
             PanelKey(form.btn_Plus);
         },
         {"1、牛肉面\r    ￥12.50 * 3", "2、牛肉面\r    ￥12.50 * 1", "3、鸡蛋炒饭\r    ￥10.00 * 1"},
         "60.00"},
        {"数量-1 at 1 removes and renumbers",
         1,
         [&] { PanelKey(form.btn_Minus); },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥10.00 * 1"},
         "47.50"},
        {"退货",
         1,
         [&] { PanelKey(form.btn_Return); },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥10.00 * -1"},
         "27.50"},
        {"退货 again restores",
         1,
         [&] { PanelKey(form.btn_Return); },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥10.00 * 1"},
         "47.50"},
        {"修改 to 2.5 at 9.9",
         1,
         [&] {
             OnModal<TSaleLineEditForm>([](TSaleLineEditForm &dialog) {
                 WaitActive(&dialog);
                 EXPECT_EQ(dialog.Label_Spmc->text(), "鸡蛋炒饭");
                 ClickAtPointer(dialog.Edit_Sl);
                 ClickAtPointer(dialog.btn_Clear); // the quantity box empty
                 for (TKWTouchButton *key : {dialog.Digit[2], dialog.btn_Dot, dialog.Digit[5]})
                     ClickAtPointer(key);
                 PressKey(dialog.Edit_Sl, Qt::Key_Return); // on to the price
                 ClickAtPointer(dialog.btn_Clear);
                 QTest::keyClicks(dialog.Edit_Dj, "9x.9"); // the letter is refused
                 EXPECT_EQ(dialog.Label_Hj->text(), "24.75");
                 PressKey(dialog.Edit_Dj, Qt::Key_Return); // "保存"
             });
             PanelKey(form.btn_Edit);
         },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥9.90 * 2.5"},
         "62.25"},
        {"数量-1 at 2.5",
         1,
         [&] { PanelKey(form.btn_Minus); },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥9.90 * 1.5"},
         "52.35"},
        {"a price that is no number leaves the line",
         1,
         [&] {
             OnModal<TSaleLineEditForm>([](TSaleLineEditForm &dialog) {
                 WaitActive(&dialog);
                 ClickAtPointer(dialog.Edit_Dj);
                 QTest::keyClicks(dialog.Edit_Dj, "..");
                 ClickAtPointer(dialog.btn_Save);
             });
             PanelKey(form.btn_Edit);
         },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥9.90 * 1.5"},
         "52.35"},
        {"14 and 20 digits as the quantity are refused with the bound and leave the line",
         1,
         [&] {
             // Twenty digits are more than any amount holds: still a figure, beyond the bound.
             for (const QString &typed : {QString("12345678901234"), QString(20, QLatin1Char('9'))}) {
                 OnModal<TSaleLineEditForm>([&](TSaleLineEditForm &dialog) {
                     WaitActive(&dialog);
                     ClickAtPointer(dialog.Edit_Sl);
                     ClickAtPointer(dialog.btn_Clear);
                     QTest::keyClicks(dialog.Edit_Sl, typed);
                     EXPECT_EQ(dialog.Label_Hj->text(), "");
                     ClickAtPointer(dialog.btn_Save);
                     EXPECT_TRUE(dialog.isVisible());
                     EXPECT_EQ(dialog.Edit_Sl->text(), typed);
                     EXPECT_EQ(dialog.focusWidget(), dialog.Edit_Sl);
                     ClickAtPointer(dialog.btn_Exit);
                 });
                 PanelKey(form.btn_Edit);
                 EXPECT_EQ(messages.texts, QStringList{"数量不能大于99999!"}) << typed.toStdString();
                 messages.texts.clear();
                 if (typed.size() == 14)
                     PressLine(1); // the panel closes with the dialog
             }
         },
         {"1、牛肉面\r    ￥12.50 * 3", "2、鸡蛋炒饭\r    ￥9.90 * 1.5"},
         "52.35"},
        {"删除 the first renumbers", 0, [&] { PanelKey(form.btn_Delete); }, {"1、鸡蛋炒饭\r    ￥9.90 * 1.5"}, "14.85"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        PressLine(step.line);
        step.act();
        EXPECT_EQ(Captions(*form.tv_Sale), step.captions);
        EXPECT_EQ(form.Label4->text(), step.total);
    }
    EXPECT_EQ(form.Label4->text(), MoneyText(form.Sale().Total()));

    ClickAtPointer(form.btn_ClearAll);
    EXPECT_EQ(form.tv_Sale->Items().Count(), 0);
    EXPECT_EQ(form.Label4->text(), "0.00");
    EXPECT_TRUE(messages.texts.isEmpty());
    PressKey(form.edt_Search, Qt::Key_F6);
    EXPECT_EQ(messages.texts, QStringList{"请选择要销售的商品！"});
}

// A tile sells its goods at the price stored when it is pressed: a price changed at the back
// office after the tiles were read is the new line's price and the tile shows it; a goods taken
// off sale meanwhile is told and adds nothing.
TEST_F(SaleScreen, ATileSellsAtThePriceStoredWhenPressed)
{
    PressTile("1001");
    Exec("update GoodsInfo set gSellM = 13 where gID = '1001'");
    PressTile("1001");
    EXPECT_EQ(Captions(*form.tv_Sale), (QStringList{"1、牛肉面\r    ￥12.50 * 1", "2、牛肉面\r    ￥13.00 * 1"}));
    EXPECT_EQ(form.Label4->text(), "25.50");
    EXPECT_TRUE(Captions(*form.tv_Goods).contains("牛肉面\r￥13.00"))
        << Captions(*form.tv_Goods).join('|').toStdString();

    Exec("update GoodsInfo set gIsSell = 0 where gID = '1002'");
    PressTile("1002");
    EXPECT_EQ(messages.texts, QStringList{"商品[鸡蛋炒饭]已停止销售！"});
    EXPECT_EQ(form.tv_Sale->Items().Count(), 2);
    EXPECT_EQ(form.Label4->text(), "25.50");
    EXPECT_FALSE(TileIds().contains("1002"));
}

// 合计 shows the whole total between "合计：" and "整单删除", up to the bound of an amount and
// below zero: 101 of a goods at 990,099.00 (99,999,999.00), then taken back.
TEST_F(SaleScreen, TheTotalShowsWholeUpToItsBoundBesideTheClearKey)
{
    Exec("update GoodsInfo set gSellM = 990099 where gID = '1001'");
    const auto uncut = [&](const char *total) {
        SCOPED_TRACE(total);
        EXPECT_EQ(form.Label4->text(), total);
        const QRect shown = form.Label4->geometry();
        EXPECT_LE(form.Label4->fontMetrics().horizontalAdvance(form.Label4->text()),
                  form.Label4->contentsRect().width());
        EXPECT_FALSE(shown.intersects(form.btn_ClearAll->geometry()));
        EXPECT_TRUE(form.rect().contains(shown));
    };
    PressTile("1001");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    uncut("990099.00");
    PressLine(0);
    OnModal<TSaleLineEditForm>([](TSaleLineEditForm &dialog) {
        WaitActive(&dialog);
        ClickAtPointer(dialog.Edit_Sl);
        ClickAtPointer(dialog.btn_Clear);
        for (TKWTouchButton *key : {dialog.Digit[1], dialog.Digit[0], dialog.Digit[1]})
            ClickAtPointer(key);
        PressKey(dialog.Edit_Sl, Qt::Key_Return); // on to the price
        PressKey(dialog.Edit_Dj, Qt::Key_Return); // "保存"
    });
    PanelKey(form.btn_Edit);
    uncut("99999999.00");
    if (const QString folder = qEnvironmentVariable("DESK_PICTURES"); !folder.isEmpty())
        form.grab().save(folder + "/quick-total-bound.png");
    PressLine(0);
    PanelKey(form.btn_Return);
    uncut("-99999999.00");
    PanelKey(form.btn_Close);
    ClickAtPointer(form.btn_ClearAll);
    uncut("0.00");
    EXPECT_EQ(form.Label4->font().pixelSize(), 30);
}

TEST_F(SaleScreen, TheDrawerKeyKicksTheDrawerOnTheReceiptPrinter)
{
    TPrinterListener printer;
    gPosPrint.PosPrint = printer.Name();
    PressKey(form.edt_Search, Qt::Key_F4);
    EXPECT_EQ(printer.Job(), QByteArray("\x1B\x70\x00\x3C\xFF", 5));
    EXPECT_EQ(OpenDrawerCommand(), QByteArray("\x1B\x70\x00\x3C\xFF", 5));
}

TEST_F(SaleScreen, LeavingAsksFirst)
{
    messages.answerCancel = true;
    PressKey(form.edt_Search, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    messages.answerCancel = false;
    ClickAtPointer(form.btn_Exit);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messages.texts, (QStringList{"确认退出系统吗?", "确认退出系统吗?"}));
}

// The cashier opened the on-screen keyboard for the search, then "锁屏" (F2): the lock form
// takes the keyboard, which stands clear of its entries and keys, and the screen is opened again
// by touches alone: the account on the keyboard, the password on the form's keypad.
TEST_F(SaleScreen, WithTheKeyboardOpenTheLockIsUndoneByTouchesAlone)
{
    InstallTouchEntries();
    ClickAtPointer(form.btn_Keyboard);
    ASSERT_NE(TouchKeyboard(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(TouchKeyboard()));
    KeepScreenShot("hallquick-sale-keyboard");
    bool worked = false;
    OnModal<TPosLoginForm>([&](TPosLoginForm &login) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return TouchKeyboard() && TouchKeyboard()->parentWidget() == &login && TouchKeyboard()->isVisible();
            },
            2000));
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard));
        const QRect place = keyboard->geometry();
        for (QWidget *w :
             std::initializer_list<QWidget *>{login.Edit_Use, login.Edit_Psw, login.btn_Login, login.btn_Exit,
                                              login.btn_Back, login.btn_Clear, login.Digit[0]})
            EXPECT_FALSE(place.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                << qPrintable(w->objectName());
        KeepScreenShot("hallquick-lock-keyboard");
        ClickAtPointer(login.Edit_Use);
        ClickAtPointer(login.btn_Clear); // "×"
        for (const char *key : {"0", "0", "0", "2"})
            ClickAtPointer(keyboard->Key(QString::fromLatin1(key)));
        ClickAtPointer(login.Edit_Psw);
        for (int digit : {1, 2, 3})
            ClickAtPointer(login.Digit[digit]);
        worked = true;
        ClickAtPointer(login.btn_Login);
    });
    ClickAtPointer(form.btn_Lock);
    EXPECT_TRUE(worked);
    EXPECT_EQ(gOperator, "[0002]李四");
    EXPECT_EQ(messages.texts, QStringList());
    QApplication::processEvents();
    EXPECT_EQ(TouchKeyboard(), nullptr); // it closed with the form that had it
}

} // namespace
