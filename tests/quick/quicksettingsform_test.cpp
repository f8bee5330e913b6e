// "参数设置": the receipt fields kept per paper width, the station keys, and the scan-payment
// settings as the front desk's settings form reads them back.
#include "quick/quicksettingsform.h"

#include "controls/kwnumericedit.h"
#include "core/inifile.h"
#include "devices/foresetting/frontdesksettingsform.h"
#include "devices/foresetting/paypage.h"
#include "devices/core/frontsettings.h"
#include "devices/cardreaders.h"
#include "core/gbk.h"
#include "devices/receipts.h"
#include "service/tnpay.h"
#include "tests/devices/printerlistener.h"
#include "touchcore/quicksale.h"
#include "tests/quick/posstation.h"
#include "tests/support/keys.h"
#include "touch/touchkeyboardform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

class PosSettings : public PosStation {
protected:
    PosSettings() { gPosPrint.PosPrint = QStringLiteral("socket://127.0.0.1:9100"); }

    // Chooses `item` of a list the way the keyboard does.
    static void Choose(QComboBox *list, int item)
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < item; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
    static void Retype(QWidget *edit, const QString &text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeInto(edit, text);
    }
    static void Tick(QWidget *box, bool on)
    {
        auto *check = static_cast<QCheckBox *>(box);
        if (check->isChecked() != on)
            ClickAtPointer(check, QPoint(6, check->height() / 2));
    }

    // Cashier 0001 sells a bowl of noodles for cash and its receipt prints: the settlement.
    static TQuickCommit SellAndPrint()
    {
        gMachineNo = "01";
        gOperatorId = "0001";
        gOperator = "[0001]张三";
        TSaleLine noodles;
        noodles.GoodsID = "1001";
        noodles.GoodsName = "牛肉面";
        noodles.GoodsUnit = "碗";
        noodles.Price = Money::FromString("12.5");
        noodles.Quantity = Money::FromInt(1);
        TQuickSale sale;
        sale.Lines << noodles;
        sale.Total = sale.Receivable = sale.Tenders.Cash = noodles.Price;
        const TQuickCommit done = CommitQuickSale(sale, TQuickStation::Current());
        EXPECT_TRUE(done.Outcome.IsDone()) << done.Outcome.Text().toStdString();
        if (done.Outcome.IsDone())
            PrintCheckoutReceipt(done.DocNo, "0.00", "结账单");
        return done;
    }

    TPosMessages messages;
};

TEST_F(PosSettings, ReceiptFieldsAreKeptPerPaperWidth)
{
    const struct {
        int widthItem;
        int width;
        QString title;
        bool drawer;
        int copies;
    } widths[] = {{2, 80, "八十毫米店", true, 2}, {0, 58, "五八店", false, 1}};
    for (const auto &w : widths) {
        TQuickSettingsForm form;
        form.show();
        Choose(form.cbb_Pos_PrintStyle, 1);
        Choose(form.cbb_Pos_PrintWidth, w.widthItem);
        Retype(form.Layout.value("mm_PosTitle"), w.title);
        Tick(form.Layout.value("cb_PosBox"), w.drawer);
        Retype(form.Layout.value("ed_PrintCount"), QString::number(w.copies));
        ClickAtPointer(form.btn_Save);
        EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), "保存成功！");
    }
    EXPECT_EQ(gPosPrint.PosWidth, 58); // the stations' settings were read again
    EXPECT_EQ(gPosPrint.PosPrintStyle, 1);
    for (const auto &w : widths) {
        SCOPED_TRACE(w.width);
        EXPECT_EQ(ReadSetting(QString::number(w.width) + "mm_PosTitle", ""), w.title);
        EXPECT_EQ(ReadSettingBool(QString::number(w.width) + "cb_PosBox", !w.drawer), w.drawer);
        EXPECT_EQ(ReadSettingInt(QString::number(w.width) + "ed_PrintCount", 0), w.copies);
    }
    // The next opening shows the stored width with its own fields.
    WriteSettingInt("PosWidth", 80);
    LoadStationSettings();
    TQuickSettingsForm again;
    EXPECT_EQ(again.cbb_Pos_PrintWidth->currentIndex(), 2);
    EXPECT_EQ(static_cast<QPlainTextEdit *>(again.Layout.value("mm_PosTitle"))->toPlainText(), "八十毫米店");
    EXPECT_TRUE(static_cast<QCheckBox *>(again.Layout.value("cb_PosBox"))->isChecked());
}

// A network printer typed into the list and the title typed for the width reach the receipt
// of the next sale, and the form shows them again at once; a sale has no table line.
TEST_F(PosSettings, TheTitleAndATypedNetworkPrinterReachTheNextReceipt)
{
    TPrinterListener printer;
    {
        TQuickSettingsForm form;
        form.show();
        Choose(form.cbb_Pos_PrintStyle, 1);
        Choose(form.cbb_Pos_PrintWidth, 0);                // 58 mm
        ASSERT_NE(form.cbb_PosPrint->lineEdit(), nullptr); // a printer is typed
        Retype(form.cbb_PosPrint->lineEdit(), printer.Name());
        Retype(form.Layout.value("mm_PosTitle"), "好味快餐");
        Tick(form.Layout.value("KWCheckBox_Pos_Show"), false);
        ClickAtPointer(form.btn_Save);
        EXPECT_EQ(messages.texts, QStringList{"保存成功！"});
    }
    TQuickSettingsForm again;
    EXPECT_EQ(again.cbb_PosPrint->currentText(), printer.Name());
    EXPECT_EQ(again.cbb_PosPrint->itemText(0), "无");

    const TQuickCommit done = SellAndPrint();
    ASSERT_TRUE(done.Outcome.IsDone());
    const QStringList lines = FromGbk(printer.Job()).split('\n');
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.contains("     好味快餐     ");
    })) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("账单号:" + done.DocNo)) << lines.join('|').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith("餐台:") || line.startsWith("服务生:") || line.startsWith("人数:"))
            << line.toStdString();
}

// A station without a keyboard: a tap on "小票标题1" opens the on-screen keyboard clear of the
// title and of "保存" and "退出", the title is typed on its keys, and the next receipt at the
// printer carries it.
TEST_F(PosSettings, TheTitleTypedOnTheScreensKeyboardReachesTheReceipt)
{
    InstallTouchEntries();
    TPrinterListener printer;
    {
        TQuickSettingsForm form;
        form.show();
        Choose(form.cbb_Pos_PrintStyle, 1);
        Choose(form.cbb_Pos_PrintWidth, 0); // 58 mm
        Retype(form.cbb_PosPrint->lineEdit(), printer.Name());
        Tick(form.Layout.value("KWCheckBox_Pos_Show"), false);
        auto *title = static_cast<QPlainTextEdit *>(form.Layout.value("mm_PosTitle"));
        ASSERT_EQ(title->toPlainText(), "");
        ClickAtPointer(title);
        QApplication::processEvents();
        TTouchKeyboardForm *keyboard = TouchKeyboard();
        ASSERT_NE(keyboard, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard));
        const QRect place = keyboard->geometry();
        for (QWidget *w : std::initializer_list<QWidget *>{title, form.btn_Save, form.btn_Exit})
            EXPECT_FALSE(place.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
                << qPrintable(w->objectName());
        for (const char *key : {"Caps", "h", "a", "o", "Space", "w", "e", "i"})
            ClickAtPointer(keyboard->Key(QString::fromLatin1(key)));
        EXPECT_EQ(title->toPlainText(), "HAO WEI");
        KeepScreenShot("hallquick-receipt-keyboard");
        ClickAtPointer(form.btn_Save);
        EXPECT_EQ(messages.texts, QStringList{"保存成功！"});
    }
    const TQuickCommit done = SellAndPrint();
    ASSERT_TRUE(done.Outcome.IsDone());
    const QByteArray job = printer.Job();
    EXPECT_TRUE(job.contains("HAO WEI")) << FromGbk(job).toStdString();
}

// The keyboard of the settings leaves with its entry: another page of the tabs, or a touch on a
// blank part of the form, closes it; it never stands over the tab row.
TEST_F(PosSettings, TheKeyboardLeavesOnATabChangeOrABlankTouch)
{
    InstallTouchEntries();
    TQuickSettingsForm form;
    form.show();
    Choose(form.cbb_Pos_PrintStyle, 1); // the style whose receipt has a title
    auto *title = static_cast<QPlainTextEdit *>(form.Layout.value("mm_PosTitle"));
    ASSERT_TRUE(title->isVisible());
    QTabBar *tabs = form.PageControl1->tabBar();
    const auto shown = [] { return TouchKeyboard() && TouchKeyboard()->isVisible(); };
    const auto open = [&] {
        ClickAtPointer(title);
        ASSERT_TRUE(QTest::qWaitFor(shown, 2000));
        EXPECT_FALSE(TouchKeyboard()->geometry().intersects(QRect(tabs->mapToGlobal(QPoint(0, 0)), tabs->size())));
    };
    open();
    KeepScreenShot("hallquick-settings-keyboard");
    ClickAtPointer(tabs, tabs->tabRect(1).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 1000));
    ClickAtPointer(tabs, tabs->tabRect(0).center());
    open();
    // A label of the page, clear of the keyboard.
    QLabel *blank = nullptr;
    for (QLabel *label : form.PageControl1->currentWidget()->findChildren<QLabel *>())
        if (label->isVisible()
            && !TouchKeyboard()->geometry().intersects(QRect(label->mapToGlobal(QPoint(0, 0)), label->size())))
            blank = label;
    ASSERT_NE(blank, nullptr);
    ClickAtPointer(blank);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 1000));
}

// A touch on a drop-down after typing closes the keyboard: the list takes no typing, and the
// keyboard's space key would open it.
TEST_F(PosSettings, TheKeyboardLeavesWhenTheFocusMovesToADropDown)
{
    InstallTouchEntries();
    TQuickSettingsForm form;
    form.show();
    Choose(form.cbb_Pos_PrintStyle, 1);
    auto *title = static_cast<QPlainTextEdit *>(form.Layout.value("mm_PosTitle"));
    const auto shown = [] { return TouchKeyboard() && TouchKeyboard()->isVisible(); };
    ClickAtPointer(title);
    ASSERT_TRUE(QTest::qWaitFor(shown, 2000));
    ASSERT_FALSE(form.cbb_Pos_PrintWidth->isEditable());
    ClickAtPointer(form.cbb_Pos_PrintWidth);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 1000));
    form.cbb_Pos_PrintWidth->hidePopup();
}

TEST_F(PosSettings, StationKeysAndTheReaderAreWrittenWhereTheyAreRead)
{
    TQuickSettingsForm form;
    form.show();
    form.PageControl1->setCurrentIndex(1);
    Retype(form.KWCompID, " 7 9"); // two characters at most, stored trimmed
    Choose(form.cbb_Depot, 1);
    ClickAtPointer(form.rb_IcCard, QPoint(6, form.rb_IcCard->height() / 2));
    EXPECT_TRUE(form.KWCardCom->isEnabled());
    Choose(form.KWCardCom, 3);
    Choose(form.KWReaderType, 1);
    Retype(form.KWReaderPwd, "ffffffffffff");
    EXPECT_EQ(form.KWReaderPwd->displayText(), QString(12, '*')); // the card key shown as "*"
    form.PageControl1->setCurrentIndex(0);
    Choose(form.KWComboBox1, 2);
    ClickAtPointer(form.btn_Save);

    EXPECT_EQ(gMachineNo, "7");
    EXPECT_EQ(gDepotId, "001");
    EXPECT_EQ(gDepotName, "前台仓");
    EXPECT_TRUE(gUseMemberCard);
    EXPECT_EQ(ReadSettingInt("Xsw", 0), 2);
    for (const QString section : {"SystemSet", "syssetup"}) {
        const TCardReaderSetup reader = ReadCardReaderSetup(section);
        EXPECT_EQ(reader.CardCom, 3) << section.toStdString();
        EXPECT_EQ(reader.ReaderType, 1);
        EXPECT_EQ(reader.ReaderKey, "ffffffffffff");
    }
    EXPECT_NE(gSettingsIni->ReadString("SystemSet", "sReaderPwd", ""), "ffffffffffff"); // protected
}

TEST_F(PosSettings, PaymentSettingsAreSavedFromTheirPageAndReadByTheFrontDesk)
{
    auto fill = [](TQuickSettingsForm &form) {
        TPayPage &pay = *form.TabSheet_Pay;
        form.PageControl1->setCurrentWidget(&pay);
        pay.PageControl2->setCurrentIndex(1);
        Tick(pay.CheckBox_Wx, true);
        Retype(pay.AdvEdit_APP_ID, "wx8888");
        Retype(pay.AdvEdit_MCH_ID, "1900000109");
        Retype(pay.AdvEdit_KEYID, "k3y");
    };
    {
        // Saved from the first page: the payment settings stay as they were.
        TQuickSettingsForm form;
        form.show();
        fill(form);
        form.PageControl1->setCurrentIndex(0);
        ClickAtPointer(form.btn_Save);
        EXPECT_FALSE(ReadPaySettings().WeChatEnabled);
    }
    {
        TQuickSettingsForm form;
        form.show();
        fill(form);
        ClickAtPointer(form.btn_Save);
    }
    EXPECT_EQ(messages.texts, (QStringList{"保存成功！", "保存成功！"}));
    TFrontDeskSettingsForm desk;
    EXPECT_TRUE(desk.TabSheet_Pay->CheckBox_Wx->isChecked());
    EXPECT_EQ(desk.TabSheet_Pay->AdvEdit_APP_ID->text(), "wx8888");
    EXPECT_EQ(desk.TabSheet_Pay->AdvEdit_MCH_ID->text(), "1900000109");
    EXPECT_EQ(desk.TabSheet_Pay->AdvEdit_KEYID->text(), "k3y");
    const TIniFile sysSetup(SysSetupIniPath());
    EXPECT_NE(sysSetup.ReadString("TnPay", "Wx_KEYID", ""), "k3y"); // never in clear
}

TEST(PosLogo, APictureOfAtMost250000PixelsFits)
{
    const struct {
        QSize size;
        bool fits;
    } cases[] = {{{500, 500}, true}, {{501, 500}, false}, {{250000, 1}, true}, {{}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(LogoPictureFits(c.size), c.fits) << c.size.width() << "x" << c.size.height();
}

} // namespace
