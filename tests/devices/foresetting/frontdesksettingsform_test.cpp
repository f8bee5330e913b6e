// The front-desk settings form as a person uses it: keys and clicks on its pages, the settings
// files and the database read back, the payment simulator and a pseudo-terminal as the scale.
#include "devices/foresetting/frontdesksettingsform.h"
#include "devices/foresetting/otherpage.h"
#include "devices/foresetting/paypage.h"
#include "devices/foresetting/ticketpage.h"
#include "devices/printqueue.h"
#include "devices/receipts.h"
#include "devices/core/serialports.h"
#include "service/tnpay.h"
#include "service/tnpaysim.h"
#include "core/gbk.h"
#include "core/sqlhelper.h"
#include "core/inifile.h"
#include "core/protectedsettings.h"
#include "tests/desk/pseudoterminal.h"
#include "core/textutil.h"
#include "tests/desk/deskfixture.h"
#include "tests/devices/printerlistener.h"
#include "tests/devices/smsfixture.h"
#include "tests/support/gtestqt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page shown lays its controls out when the events are processed, as on a person's screen.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Click(QAbstractButton *button)
{
    Settle();
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    // A check or radio box is clicked on its mark, at its left.
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

void ClickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Settle();
}

// Moves a list to `index` with the arrow keys.
void ChooseItem(QComboBox *combo, int index)
{
    combo->setFocus();
    for (int step = combo->count(); step > 0 && combo->currentIndex() != index; --step)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), index) << combo->objectName().toStdString();
    Settle();
}

void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

class FrontDeskSettings : public ::testing::Test {
protected:
    FrontDeskSettings()
    {
        SetProtectedSettingsKeyPath(db.folder.filePath(QStringLiteral("protected.key")));
        LoadStationSettings();
    }
    ~FrontDeskSettings() override { SetCurrentDateTimeForTests(QDateTime()); }

    void Open()
    {
        form = std::make_unique<TFrontDeskSettingsForm>();
        form->show();
    }

    template <typename T>
    T *Find(const char *name) const
    {
        T *widget = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    bool Checked(const char *name) const { return Find<QCheckBox>(name)->isChecked(); }
    QString Stored(const QString &section, const QString &key) const
    {
        return gSettingsIni->ReadString(section, key, QStringLiteral("<none>"));
    }
    QString Setting(const QString &key) const { return Stored(QStringLiteral("SystemSet"), key); }
    QString PayKey(const char *key) const
    {
        return TIniFile(SysSetupIniPath())
            .ReadString(QStringLiteral("TnPay"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    QString File(const QString &name) const { return db.folder.filePath(name); }

    DeskDatabase db;
    std::unique_ptr<TFrontDeskSettingsForm> form;
};

TEST_F(FrontDeskSettings, ANewStationShowsTheFormsDefaults)
{
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("前台设置"));
    EXPECT_EQ(form->cbb_PosPrint->itemText(0), QStringLiteral("无"));
    EXPECT_EQ(form->cbb_PosPrint->currentIndex(), 0);
    EXPECT_EQ(form->cbb_Pos_PrintWidth->currentText(), QStringLiteral("58 mm小票(最多32个字符)"));
    const struct {
        const char *name;
        QVariant shown;
    } shown[] = {
        {"CheckBox_POS_Bt1", true},
        {"CheckBox_Pos_Bt2", false},
        {"CheckBox_Pos_Djlx", true},
        {"CheckBox_Pos_Zdh", true},
        {"CheckBox_Pos_Ct", true},
        {"CheckBox_Pos_Fws", false},
        // The item columns fill the 58 mm paper's 32 characters.
        {"CheckBox_Pos_Xmmc", true},
        {"KWIntEdit_Pos_Xmmc", 10},
        {"CheckBox_Pos_Dj", true},
        {"KWIntEdit_Pos_Dj", 6},
        {"CheckBox_Pos_Zk", false},
        {"KWIntEdit_Pos_Zk", 6},
        {"CheckBox_Pos_Sl", true},
        {"KWIntEdit_Pos_Sl", 5},
        {"CheckBox_Pos_Hhje", true},
        {"KWIntEdit_Pos_Hhje", 6},
        {"CheckBox_Pos_Yh", true},
        {"KWIntEdit_Pos_Yh", 5},
        {"CheckBox_Pos_Ysyj", true},
        {"CheckBox_Pos_Jzrq", true},
        {"CheckBox_Pos_Dyrq", false},
        {"KWCheckBox_Pos_Show", true},
        {"ed_PosBLine", 1},
        {"ed_PosELine", 1},
        {"KWComboBox_Pos_Dyfz", 0},
    };
    for (const auto &s : shown)
        EXPECT_EQ(SettingWidgetValue(form->Layout.value(QString::fromLatin1(s.name))), s.shown) << s.name;
    EXPECT_EQ(form->TabSheet_Hc->Mode->currentIndex(), 0);
    EXPECT_TRUE(Checked("CheckBox_Hc_Zd"));
    EXPECT_TRUE(Checked("CheckBox_Cphc_Qz"));
    EXPECT_TRUE(Find<QRadioButton>("KWUseCard")->isChecked());
    EXPECT_EQ(Find<QLineEdit>("KWReaderPwd")->text(), QStringLiteral("3a9c5e17b2d4"));
    EXPECT_FALSE(Find<QLineEdit>("KWReaderPwd")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("Button1")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("AdvEdit_ZfbSpbt")->text(), QStringLiteral("沃岚软件消费"));
    EXPECT_EQ(Find<QLineEdit>("AdvEdit_Dykh")->text(), QStringLiteral("10"));
    EXPECT_EQ(form->TabSheet_Hc->TypeCount->text(), QStringLiteral("共有4条记录"));
}

TEST_F(FrontDeskSettings, KitchenAndDishPassKeepTheirOwnKeys)
{
    for (const char *kind : {"Hc", "Cphc"})
        WriteSettingInt(QStringLiteral("KWComboBox_%1").arg(QLatin1String(kind)), 1);
    WriteSettingInt(QStringLiteral("KWIntEdit_Hc_Fs2"), 2);
    WriteSettingInt(QStringLiteral("KWIntEdit_Cphc_Fs2"), 4);
    Open();
    EXPECT_EQ(SettingWidgetValue(Find<QWidget>("KWIntEdit_Hc_Fs2")), QVariant(2));
    EXPECT_EQ(SettingWidgetValue(Find<QWidget>("KWIntEdit_Cphc_Fs2")), QVariant(4));
    // No printer stored: none is chosen.
    EXPECT_EQ(Find<QComboBox>("KWComboBox_Cphc_Dyj")->currentIndex(), -1);
}

TEST_F(FrontDeskSettings, EachPaperWidthKeepsItsOwnLayout)
{
    Open();
    ChooseItem(form->cbb_Pos_PrintStyle, 1);
    Click(Find<QCheckBox>("CheckBox_Pos_Fws"));
    Click(form->bt_OK);
    ChooseItem(form->cbb_Pos_PrintWidth, 2); // 80 mm
    EXPECT_FALSE(Checked("CheckBox_Pos_Fws"));
    Click(Find<QCheckBox>("CheckBox_Pos_Rs"));
    Click(form->bt_OK);
    ChooseItem(form->cbb_Pos_PrintWidth, 0);
    EXPECT_TRUE(Checked("CheckBox_Pos_Fws"));
    EXPECT_FALSE(Checked("CheckBox_Pos_Rs"));
    ChooseItem(form->cbb_Pos_PrintWidth, 2);
    EXPECT_FALSE(Checked("CheckBox_Pos_Fws"));
    EXPECT_TRUE(Checked("CheckBox_Pos_Rs"));
    EXPECT_EQ(Setting(QStringLiteral("58CheckBox_Pos_Fws")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("80CheckBox_Pos_Rs")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("PosWidth")), QStringLiteral("80"));
    EXPECT_EQ(db.prompts.Texts(), QStringList(2, QStringLiteral("保存成功！")));
}

// The receipt layout saved as a new station's form shows it prints the deposit a bill was paid
// with: 300.00 paid by a 200.00 deposit, 60.00 from a member card and 50.00 in cash (10.00 back)
// shows all three; a layout stored without the deposit keeps leaving it out.
TEST_F(FrontDeskSettings, TheDepositPrintsOnTheReceiptUnlessTheStationLeftItOut)
{
    TPrinterListener printer;
    TSqlHelper helper;
    helper.SetSql(
        QStringLiteral("insert into ReckonBF (bDocNo, bDate, bUser, bConsumeM, bIncomeM, bDeposit, bCash, bICCard, "
                       "bMebID) values ('ZD01261216001', '2026-12-16 12:00', '0001', 300, 300, 200, 40, 60, '')"));
    helper.ExecSql();
    const auto printedFigures = [&](int job) {
        PrintCheckoutReceipt(QStringLiteral("ZD01261216001"), QStringLiteral("10.00"), QStringLiteral("结账单"));
        const QStringList lines = FromGbk(printer.Jobs(job).value(job - 1)).split(QLatin1Char('\n'));
        const int from = int(lines.indexOf(QStringLiteral("消费总额:300.00")));
        return from < 0 ? lines : lines.mid(from, 7);
    };
    const QString rule(32, QLatin1Char('-'));

    Open();
    Retype(form->cbb_PosPrint->lineEdit(), printer.Name());
    ChooseItem(form->cbb_Pos_PrintStyle, 1);
    Click(Find<QCheckBox>("KWCheckBox_Pos_Show")); // printed at once, without the preview
    Click(form->bt_OK);
    EXPECT_EQ(Setting(QStringLiteral("58CheckBox_Pos_Ysyj")), QStringLiteral("1"));
    EXPECT_EQ(printedFigures(1), (QStringList{"消费总额:300.00", "应收金额:300.00", "优惠金额:0.00", "已收押金:200.00",
                                              rule, "现金支付:50.00    找零:10.00", "储值卡付:60.00"}));

    Click(Find<QCheckBox>("CheckBox_Pos_Ysyj"));
    Click(form->bt_OK);
    form.reset();
    Open();
    EXPECT_FALSE(Checked("CheckBox_Pos_Ysyj"));
    EXPECT_EQ(printedFigures(2), (QStringList{"消费总额:300.00", "应收金额:300.00", "优惠金额:0.00", rule,
                                              "现金支付:50.00    找零:10.00", "储值卡付:60.00", rule}));
}

TEST_F(FrontDeskSettings, KitchenModeOneNeedsAPrinterAndLeavesTheLayoutKeys)
{
    Open();
    ClickTab(form->PageControl1, 1);
    ChooseItem(form->TabSheet_Hc->Mode, 1);
    Click(form->bt_OK);
    // Refused as a whole: nothing of the form is written, the station's keys neither.
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("请选择打印机")});
    EXPECT_EQ(Setting(QStringLiteral("KWComboBox_Hc")), QStringLiteral("<none>"));
    EXPECT_EQ(Setting(QStringLiteral("PosWidth")), QStringLiteral("<none>"));
    EXPECT_EQ(Setting(QStringLiteral("PosPrint")), QStringLiteral("<none>"));
    EXPECT_EQ(form->focusWidget(), Find<QComboBox>("KWComboBox_Hc_Dyj"));

    // A network printer typed by its address is taken as it stands.
    TypeText(Find<QComboBox>("KWComboBox_Hc_Dyj")->lineEdit(), QStringLiteral("socket://127.0.0.1:9100"));
    Click(Find<QCheckBox>("CheckBox_Hc_Fd"));
    Click(form->bt_OK);
    EXPECT_EQ(Setting(QStringLiteral("KWComboBox_Hc")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("KWComboBox_Hc_Dyj")), QStringLiteral("socket://127.0.0.1:9100"));
    EXPECT_EQ(Setting(QStringLiteral("CheckBox_Hc_Fd")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("KWIntEdit_Hc_Kh")), QStringLiteral("3"));
    EXPECT_EQ(Setting(QStringLiteral("KWComboBox_Cphc")), QStringLiteral("<none>"));
    EXPECT_FALSE(gSettingsIni->ValueExists(QStringLiteral("SystemSet"), QStringLiteral("58CheckBox_Pos_Djlx")));
    EXPECT_EQ(Setting(QStringLiteral("PosWidth")), QStringLiteral("58")); // the station keys are saved always
}

TEST_F(FrontDeskSettings, EveryNetworkPrinterOfTheStationIsListedAndShownChosen)
{
    const QString kitchen = QStringLiteral("socket://127.0.0.1:9100");
    const QString pass = QStringLiteral("socket://127.0.0.1:9101");
    const QString hotDishes = QStringLiteral("socket://10.0.0.5:9100");
    WriteSettingInt(QStringLiteral("KWComboBox_Hc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Hc_Dyj"), kitchen);
    WriteSettingInt(QStringLiteral("KWComboBox_Cphc"), 1);
    WriteSetting(QStringLiteral("KWComboBox_Cphc_Dyj"), pass);
    TSqlHelper helper;
    helper.SetSql(QStringLiteral("update GType set tPrint_Hc_Dyj = '%1' where tID = (select min(tID) from GType)")
                      .arg(hotDishes));
    helper.ExecSql();
    Open();
    EXPECT_EQ(Find<QComboBox>("KWComboBox_Hc_Dyj")->currentText(), kitchen);
    EXPECT_EQ(Find<QComboBox>("KWComboBox_Cphc_Dyj")->currentText(), pass);
    for (const QString &printer : {kitchen, pass, hotDishes})
        EXPECT_GE(form->cbb_PosPrint->findText(printer), 0) << printer.toStdString();
    // Saving the kitchen page as shown keeps its printer.
    ClickTab(form->PageControl1, 1);
    Click(form->bt_OK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(Setting(QStringLiteral("KWComboBox_Hc_Dyj")), kitchen);
}

TEST_F(FrontDeskSettings, TheLogoMayHaveAtMost250000Pixels)
{
    const struct {
        int width;
        bool taken;
    } cases[] = {{500, true}, {501, false}};
    Open();
    ChooseItem(form->cbb_Pos_PrintStyle, 1);
    QLineEdit *logo = Find<QLineEdit>("KWEdit_Pos_Logo");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const QString file = File(QStringLiteral("logo%1.bmp").arg(c.width));
        QImage picture(c.width, 500, QImage::Format_Mono);
        picture.fill(0);
        ASSERT_TRUE(picture.save(file, "BMP"));
        db.prompts.Clear();
        db.prompts.QueueFileName(file);
        Click(form->btn_Logo);
        EXPECT_EQ(logo->text() == file, c.taken);
        EXPECT_EQ(
            db.prompts.Texts().contains(QStringLiteral("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！")),
            !c.taken);
    }
}

TEST_F(FrontDeskSettings, ThePreviewOfEachDetailMode)
{
    Open();
    ChooseItem(form->cbb_Pos_PrintStyle, 1);
    const QStringList head = {
        QString(),        "单据类型:结账单", "账单号:ZD01170329003",
        "餐台:888",       QString(32, '-'),  "项目名称  单价  数量 惠后  优惠 ",
        QString(32, '-'),
    };
    const QStringList foot = {
        QString(32, '-'), "消费总额:80.00",           "应收金额:72.00", "优惠金额:8.00",
        "已收押金:0.00",  "现金:100.00   找零:28.00", QString(32, '-'), "结账时间:2017-01-01 13:00",
        "收银员:admin",   QString(32, '-'),           QString(),
    };
    // The 58 mm default columns: name 10 (a longer name wraps under itself), price 6,
    // quantity 5, after discount 6, discount 5; no value is cut.
    const auto row = [](const QString &name, const QString &price, const QString &quantity, const QString &after,
                        const QString &discount) {
        const auto pad = [](const QString &text, int width) { return text + QString(width - ByteWidth(text), ' '); };
        return pad(name, 10) + pad(price, 6) + pad(quantity, 5) + pad(after, 6) + pad(discount, 5);
    };
    const auto right = [](const QString &text) { return QString(32 - ByteWidth(text), ' ') + text; };
    const QStringList peanuts = {row("油炸花生", "12.00", "1", "12.00", "0.00"), "米"};
    const QString lungs = row("夫妻肺片", "22.00", "1", "17.60", "4.40");
    const QStringList potatoes = {row("酸辣土豆", "18.00", "1", "14.40", "3.60"), "丝"};
    const QString chicken = row("辣子鸡丁", "28.00", "1", "28.00", "0.00");
    const QString soup = row("鸡蛋汤", "22.00", "1", "22.00", "0.00");
    const QString beer = row("青岛啤酒", "8.00", "1", "8.00", "0.00");
    const QString rice2 = row("米饭", "2.00", "2", "4.00", "0.00");
    const QString rice1 = row("米饭", "2.00", "1", "2.00", "0.00");
    const QString rice3 = row("米饭", "2.00", "3", "6.00", "0.00");
    const QString beer2 = row("青岛啤酒", "8.00", "2", "16.00", "0.00");
    const QStringList items[] = {
        peanuts + QStringList{lungs} + potatoes + QStringList{chicken, soup, rice2, rice1, beer, beer},
        peanuts + QStringList{lungs, right("凉菜合计:29.60")} + potatoes
            + QStringList{chicken, right("热菜合计:42.40"), soup, right("汤类合计:22.00"), rice2, rice1,
                          right("主食合计:6.00"), beer, beer, right("酒水饮料合计:16.00")},
        peanuts + QStringList{lungs} + potatoes + QStringList{chicken, soup, rice3, beer2},
        peanuts + QStringList{lungs, right("凉菜合计:29.60")} + potatoes
            + QStringList{chicken, right("热菜合计:42.40"), soup, right("汤类合计:22.00"), rice3,
                          right("主食合计:6.00"), beer2, right("酒水饮料合计:16.00")},
        {"凉菜合计:29.60", "热菜合计:42.40", "汤类合计:22.00", "主食合计:6.00", "酒水饮料合计:16.00"},
    };
    auto *mode = Find<QComboBox>("KWComboBox_Pos_Dyfz");
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(m);
        ChooseItem(mode, m);
        QTest::keyClick(form.get(), Qt::Key_F5);
        EXPECT_EQ(form->RichEdit1->toPlainText().split('\n'), head + items[m] + foot);
    }
    // Mode 4 with every column off: an empty header line and only the totals.
    for (const char *column :
         {"CheckBox_Pos_Xmmc", "CheckBox_Pos_Dj", "CheckBox_Pos_Sl", "CheckBox_Pos_Hhje", "CheckBox_Pos_Yh"})
        Click(Find<QCheckBox>(column));
    QStringList noColumns = head;
    noColumns[5].clear();
    EXPECT_EQ(form->RichEdit1->toPlainText().split('\n'), noColumns + items[4] + foot);
}

// "打印测试页" tries what the page shows, saved or not: the printer typed into the list (a working
// network printer is no "没有安装打印机" before "保存"), with the kind chosen (Epson's cut GS V 1),
// and never opens the cash drawer, though "结账时打开钱箱" is ticked; a page showing "无" prints
// nowhere, not on the printer saved before.
TEST_F(FrontDeskSettings, TheTestPagePrintsWhatThePageShowsWithoutTheDrawer)
{
    TPrinterListener shown, saved;
    const QByteArray epsonCut = QByteArray::fromHex("1D5631");
    Open();
    ChooseItem(form->cbb_Pos_PrintStyle, 1);
    Retype(form->cbb_PosPrint->lineEdit(), shown.Name());
    ChooseItem(Find<QComboBox>("KWComboBox_Pos_Dyjlx"), 1);
    ASSERT_TRUE(Checked("cb_PosBox"));
    Click(form->btn_PrintTest);
    EXPECT_EQ(db.prompts.Texts(), QStringList());
    const QByteArray job = shown.Job();
    const QString rule(32, QLatin1Char('-'));
    EXPECT_TRUE(job.startsWith(ToGbk("\n单据类型:结账单\n账单号:ZD01170329003\n餐台:888\n" + rule + "\n")))
        << job.toStdString();
    EXPECT_TRUE(job.endsWith(ToGbk("收银员:admin\n" + rule + "\n\n") + epsonCut)) << job.toHex(' ').toStdString();
    EXPECT_EQ(Setting(QStringLiteral("PosPrint")), QStringLiteral("<none>")); // nothing was saved

    // Saved on one printer, the page shows none: nothing prints, on neither.
    Retype(form->cbb_PosPrint->lineEdit(), saved.Name());
    Click(form->bt_OK);
    ASSERT_EQ(gPosPrint.PosPrint, saved.Name());
    db.prompts.Clear();
    Retype(form->cbb_PosPrint->lineEdit(), QStringLiteral("无"));
    Click(form->btn_PrintTest);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("打印失败:请选择小票打印机")});
    ASSERT_TRUE(SendRawJob(saved.Name(), "END"));
    EXPECT_EQ(saved.Jobs(1), QList<QByteArray>{"END"});
    EXPECT_EQ(shown.Jobs().size(), 1);
}

TEST_F(FrontDeskSettings, AGoodsTypesPrinterIsSavedForEveryStation)
{
    Open();
    ClickTab(form->PageControl1, 1);
    ChooseItem(form->TabSheet_Hc->Mode, 2);
    QTableWidget *grid = form->TabSheet_Hc->TypeGrid;
    const int drinks = grid->findItems(QStringLiteral("酒水"), Qt::MatchExactly).value(0)->row();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(drinks, 0)).center());
    EXPECT_EQ(form->TabSheet_Hc->TypeName->text(), QStringLiteral("酒水"));
    Click(Find<QCheckBox>("CheckBox_Hc_Print"));
    Click(form->TabSheet_Hc->SaveTypeButton);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("请选择打印机！")});

    TypeText(Find<QComboBox>("KWComboBox_Hc_Fl_dyj")->lineEdit(), QStringLiteral("socket://127.0.0.1:9101"));
    Retype(Find<QLineEdit>("KWIntEdit_hc_fl_kx"), QStringLiteral("5"));
    Click(form->TabSheet_Hc->SaveTypeButton);
    EXPECT_EQ(db.prompts.Texts().last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(grid->currentRow(), drinks);
    // The typed printer stays shown after the save, and when the type is chosen again.
    EXPECT_EQ(Find<QComboBox>("KWComboBox_Hc_Fl_dyj")->currentText(), QStringLiteral("socket://127.0.0.1:9101"));
    const int another = drinks == 0 ? 1 : 0;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(another, 0)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(drinks, 0)).center());
    EXPECT_EQ(Find<QComboBox>("KWComboBox_Hc_Fl_dyj")->currentText(), QStringLiteral("socket://127.0.0.1:9101"));

    QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(kGlobalConnectionName), "other");
    ASSERT_TRUE(other.open());
    {
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("select tID, tPrint_Hc, tPrint_Hc_Dyj, tPrint_Hc_Kx, tPrintHc_Zd from GType "
                               "where tPrint_Hc = 1"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 3);
        EXPECT_EQ(query.value(1).toInt(), 1);
        EXPECT_EQ(query.value(2).toString(), QStringLiteral("socket://127.0.0.1:9101"));
        EXPECT_EQ(query.value(3).toInt(), 5);
        EXPECT_FALSE(query.next());
    }
    other.close();
    QSqlDatabase::removeDatabase("other");
}

class FrontDeskSettingsPay : public FrontDeskSettings {
protected:
    FrontDeskSettingsPay()
    {
        SetTnPay(std::make_unique<TSimTnPay>());
        SetCurrentDateTimeForTests(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
        QFile key(File(QStringLiteral("merchant.pem")));
        key.open(QIODevice::WriteOnly);
        key.write(kPem);
    }

    // Alipay switched on with its App ID and key file.
    void SetUpAlipay()
    {
        ClickTab(form->PageControl1, 4);
        Click(Find<QCheckBox>("CheckBox_Zfb"));
        TypeText(Find<QLineEdit>("AdvEdit_ZfbAppID"), QStringLiteral("2021000117600001"));
        db.prompts.QueueFileName(File(QStringLiteral("merchant.pem")));
        Click(Find<QPushButton>("btn_Zfbsswj"));
    }

    static constexpr const char *kPem = "-----BEGIN RSA PRIVATE KEY-----\nMIIEsample\n-----END RSA PRIVATE KEY-----\n";
};

TEST_F(FrontDeskSettingsPay, ATestPaymentGoesThroughTheLibrary)
{
    const struct {
        const char *code;
        const char *message;
        const char *paid;
    } cases[] = {{"281234567890123456", "支付成功！", "1"}, {"123", "支付失败！", "0"}};
    Open();
    SetUpAlipay();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        db.prompts.Clear();
        Retype(Find<QLineEdit>("AdvEdit4"), QString::fromLatin1(c.code));
        QTest::keyClick(Find<QLineEdit>("AdvEdit4"), Qt::Key_Return);
        EXPECT_EQ(db.prompts.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(db.prompts.Entries().value(0).caption, QStringLiteral("系统信息"));
        EXPECT_EQ(TnPaySimPayments().last(), QStringLiteral("Zfb_Pay\tFB20261214090507\t%1\t[0000]admin\t0.01\t%2")
                                                 .arg(QString::fromLatin1(c.code), QString::fromLatin1(c.paid)));
    }
    // The settings the library read, the ids in its scramble, the key owner-only.
    EXPECT_NE(PayKey("Zfb_Appid"), QStringLiteral("2021000117600001"));
    EXPECT_EQ(ScramblePayText(PayKey("Zfb_Appid")), QStringLiteral("2021000117600001"));
    QFile key(PayKeyFilePath());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray(kPem));
    EXPECT_EQ(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // A zero amount is refused before the library is called.
    db.prompts.Clear();
    Retype(Find<QLineEdit>("AdvEdit_ZfbTest"), QStringLiteral("0"));
    Click(Find<QPushButton>("Button2"));
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("请输入正确的测试金额！")});
    EXPECT_EQ(TnPaySimPayments().size(), 2);
}

TEST_F(FrontDeskSettingsPay, AFailedWeChatCheckShowsItsSubPage)
{
    Open();
    ClickTab(form->PageControl1, 4);
    ClickTab(form->TabSheet_Pay->PageControl2, 1);
    Click(Find<QCheckBox>("CheckBox_Wx"));
    ClickTab(form->TabSheet_Pay->PageControl2, 0);
    Click(form->bt_OK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("公众号ID不能为空！")});
    EXPECT_EQ(form->TabSheet_Pay->PageControl2->currentIndex(), 1);
    EXPECT_EQ(form->focusWidget(), Find<QLineEdit>("AdvEdit_APP_ID"));
    EXPECT_FALSE(QFile::exists(SysSetupIniPath()));
    EXPECT_EQ(Setting(QStringLiteral("PosWidth")), QStringLiteral("<none>")); // nothing written before the check
}

TEST_F(FrontDeskSettingsPay, AlipayOnlyAsATenderNeedsNoMerchantSettings)
{
    Open();
    ClickTab(form->PageControl1, 4);
    Click(Find<QCheckBox>("CheckBox_Zfb"));
    Click(Find<QCheckBox>("CheckBox_Zfbzf"));
    Retype(Find<QLineEdit>("AdvEdit_ZfbSpbt"), QStringLiteral("午餐"));
    Click(form->bt_OK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(PayKey("Zfb"), QStringLiteral("1"));
    EXPECT_EQ(PayKey("Zfb_subject"), QStringLiteral("<none>"));
    EXPECT_EQ(PayKey("Zfb_Appid"), QStringLiteral("<none>"));
    EXPECT_FALSE(QFile::exists(PayKeyFilePath()));
    Open();
    EXPECT_EQ(Find<QLineEdit>("AdvEdit_ZfbSpbt")->text(), QStringLiteral("沃岚软件消费"));
}

TEST_F(FrontDeskSettingsPay, ChoosingTheProgramFoldersOwnKeyFileKeepsIt)
{
    QFile own(PayKeyFilePath());
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(kPem);
    own.close();
    Open();
    ClickTab(form->PageControl1, 4);
    Click(Find<QCheckBox>("CheckBox_Zfb"));
    TypeText(Find<QLineEdit>("AdvEdit_ZfbAppID"), QStringLiteral("2021000117600001"));
    db.prompts.QueueFileName(PayKeyFilePath());
    Click(Find<QPushButton>("btn_Zfbsswj"));
    db.prompts.Clear();
    Click(form->bt_OK);
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("保存成功！")});
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray(kPem));
}

TEST_F(FrontDeskSettings, TheCardChoiceDecidesWhatIsSaved)
{
    Open();
    ClickTab(form->PageControl1, 3);
    Click(Find<QRadioButton>("KWUseCardIC"));
    EXPECT_TRUE(Find<QComboBox>("KWReaderType")->isEnabled());
    ChooseItem(Find<QComboBox>("KWReaderType"), 1);
    ChooseItem(Find<QComboBox>("KWCardCom"), 3);
    Click(form->bt_OK);
    for (const QString &section : {QStringLiteral("SystemSet"), QStringLiteral("syssetup")}) {
        EXPECT_EQ(Stored(section, QStringLiteral("sReaderType")), QStringLiteral("1"));
        EXPECT_EQ(Stored(section, QStringLiteral("sCardCom")), QStringLiteral("3"));
        EXPECT_EQ(UnprotectSetting(Stored(section, QStringLiteral("sReaderPwd"))), QStringLiteral("3a9c5e17b2d4"));
    }
    EXPECT_TRUE(gUseMemberCard);

    Click(Find<QRadioButton>("KWUseCardID"));
    EXPECT_FALSE(Find<QComboBox>("KWReaderType")->isEnabled());
    Click(form->bt_OK);
    EXPECT_EQ(Setting(QStringLiteral("sUseCardID")), QStringLiteral("1"));
    EXPECT_EQ(Setting(QStringLiteral("sUseCard")), QStringLiteral("0"));
    EXPECT_EQ(Setting(QStringLiteral("sReaderType")), QStringLiteral("1")); // disabled, saved as it stands
}

TEST_F(FrontDeskSettings, TheScaleTestShowsWhatThePortReceives)
{
    PseudoTerminal tty(db.folder.path());
    ASSERT_TRUE(tty.ready);
    SetSerialPortPath(QStringLiteral("COM3"), tty.program);
    Open();
    ClickTab(form->PageControl1, 3);
    Click(Find<QCheckBox>("CheckBox_Jjc"));
    ChooseItem(Find<QComboBox>("KWComboBox_Jjc_Dk"), 2);
    QLineEdit *baud = Find<QLineEdit>("KWEdit_Jjc_Btl");
    Retype(baud, QStringLiteral("96a0"));
    Click(Find<QPushButton>("Button1"));
    EXPECT_EQ(db.prompts.Texts(), QStringList{QStringLiteral("'96a0' is not a valid integer value")});
    EXPECT_FALSE(form->TabSheet_Other->Comm_Test->isOpen());

    Retype(baud, QStringLiteral("9600"));
    Click(Find<QPushButton>("Button1"));
    ASSERT_TRUE(form->TabSheet_Other->Comm_Test->isOpen());
    QFile scale(tty.scale);
    ASSERT_TRUE(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    scale.write("  12.345kg\r\n");
    QLineEdit *shown = Find<QLineEdit>("KWEdit_Jjc_Test");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown->text() == QStringLiteral("12.345kg"); }, 30000));
    form.reset(); // the port closes with the form
}

} // namespace
