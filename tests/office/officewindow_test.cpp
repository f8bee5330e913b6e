// The back office's main window through its buttons and keys: each entry tests its right and
// opens its form in a tab (one per form) or modally, Esc closes the active tab only, and on
// the navigation page Esc asks before the program ends.
#include "controls/kwcommon.h"
#include "office/tableviewform.h"
#include "tests/support/screenfit.h"
#include "foundation/baseform.h"
#include "foundation/housedialogs.h"
#include "foundation/formtabs.h"
#include "office/officemainwindow.h"
#include "office/navframe.h"
#include "tests/office/officefixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

// A hostable form standing in for the forms other parts register: its caption and its own
// close button, hidden until a host shows it.
TBaseForm *StandIn(const QString &caption)
{
    auto *form = new TBaseForm;
    form->setWindowTitle(caption);
    auto *close = new QPushButton(QStringLiteral("关闭"), form);
    close->setObjectName(QStringLiteral("KWPNGButton8"));
    close->hide();
    QObject::connect(close, &QPushButton::clicked, form, &QWidget::close);
    return form;
}

const QStringList kStandIns{"TF_ChangeIntegral", "TF_MemberInfo",          "TF_StockAlarm",
                            "TF_LogManage",      "TF_RunningDataTimeLook", "TF_DataDel"};

class OfficeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<OfficeDatabase>();
        for (const QString &name : kStandIns)
            RegisterFormClass(name, [name] { return StandIn(name); });
        window = std::make_unique<TOfficeMainWindow>();
        window->resize(1100, 760);
    }

    void TearDown() override
    {
        for (const QString &name : kStandIns)
            RegisterFormClass(name, nullptr);
        window.reset();
        db.reset();
    }

    // Logs in through the login dialog, then shows the window as the program does.
    void LogIn(const QString &id, const QString &password)
    {
        TOperatorLoginForm login(BackOfficeLogin());
        login.UserLabel = window->RzStatusPane1;
        ASSERT_TRUE(TypeLogin(login, id, password)) << db->prompts.Texts().join(";").toStdString();
        window->FinishCreation();
        window->show();
        QApplication::processEvents();
        db->prompts.Clear();
    }

    QPushButton *Section(const QString &name) const { return window->Panel1->findChild<QPushButton *>(name); }

    // Clicks the entry `button` of the frame shown by the section button `section` (empty: the
    // top bar) with the mouse.
    void ClickEntry(const QString &section, const QString &button)
    {
        QPushButton *target = nullptr;
        if (section.isEmpty()) {
            target = window->TopButton(button);
        } else {
            QTest::mouseClick(Section(section), Qt::LeftButton);
            auto *frame = qobject_cast<TNavFrame *>(window->Frames->currentWidget());
            target = frame ? frame->Button(button) : nullptr;
        }
        ASSERT_NE(target, nullptr) << section.toStdString() << " " << button.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }

    QStringList TabNames() const
    {
        QStringList names;
        for (int i = 1; i < window->AdvPageControl1->count(); ++i)
            names << window->AdvPageControl1->widget(i)->objectName();
        return names;
    }

    QString ActiveTab() const { return window->AdvPageControl1->currentWidget()->objectName(); }

    void PressEscape()
    {
        QWidget *focus = QApplication::focusWidget();
        PressKey(focus ? focus : window.get(), Qt::Key_Escape);
        QApplication::processEvents();
    }

    std::unique_ptr<OfficeDatabase> db;
    std::unique_ptr<TOfficeMainWindow> window;
};

// The class of the modal form that the next click shows; the form is closed at once.
std::shared_ptr<QString> WatchModal()
{
    auto shown = std::make_shared<QString>();
    QTimer::singleShot(0, [shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            *shown = modal->objectName().isEmpty() ? modal->windowTitle() : modal->objectName();
            modal->close();
        }
    });
    return shown;
}

} // namespace

TEST_F(OfficeWindow, EveryEntryTestsItsRightFirst)
{
    const QString none(40, '0');
    const struct Case {
        QStringList group; // sPower1 .. sPower5 as stored (first character the branch)
        QString section;   // section button; empty for the top bar
        QString button;
        QString opens; // hosted form name, "modal:<class>", or "" for the refusal
    } cases[] = {
        {{none, "0" + QString(7, '0') + "1"}, "AdvShapeButton10", "AdvShapeButton2", "F_ChangeIntegral"},
        {{none, "0" + QString(7, '1') + "0" + QString(10, '1')}, "AdvShapeButton10", "AdvShapeButton2", ""},
        // The member list needs no right.
        {{none, none}, "AdvShapeButton10", "AdvShapeButton1", "F_MemberInfo"},
        {{none, none, "00001"}, "AdvShapeButton11", "AdvShapeButton4", "F_StockAlarm"},
        {{none, none, "00010"}, "AdvShapeButton11", "AdvShapeButton4", ""},
        {{none, none, none, "01"}, "AdvShapeButton9", "AdvShapeButton33", "F_RunningDataTimeLook"},
        {{none, none, none, "10" + QString(33, '1')}, "AdvShapeButton9", "AdvShapeButton33", ""},
        {{none, none, none, none, "00000001"}, "AdvShapeButton13", "AdvShapeButton7", "F_LogManage"},
        {{none, none, none, none, "0" + QString(13, '0') + "1"},
         "AdvShapeButton13",
         "AdvShapeButton10",
         "modal:TF_DataDel"},
        {{none, none, none, none, "0" + QString(13, '1') + "0"}, "AdvShapeButton13", "AdvShapeButton10", ""},
        // The SMS window is tested against the settings string's position 15.
        {{none, none, none, none, "0" + QString(14, '0') + "1"}, "", "AdvShapeButton4", "modal:TF_SMS"},
        {{none, none, none, none, "0" + QString(14, '1') + "0"}, "", "AdvShapeButton4", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("case %1: %2").arg(n).arg(c.button).toStdString());
        const QString id = QStringLiteral("%1").arg(++n + 10, 4, 10, QLatin1Char('0'));
        db->AddOperator(id, QStringLiteral("员工%1").arg(n), QStringLiteral("%1").arg(n + 100), c.group);
        window = std::make_unique<TOfficeMainWindow>();
        window->resize(1100, 760);
        LogIn(id, "123");
        const std::shared_ptr<QString> modal = c.opens.startsWith("modal:") ? WatchModal() : nullptr;
        ClickEntry(c.section, c.button);
        if (c.opens.isEmpty()) {
            EXPECT_EQ(db->prompts.Texts(), QStringList{"权限不足，请联系管理员！"});
            EXPECT_TRUE(TabNames().isEmpty());
        } else if (modal) {
            EXPECT_EQ(*modal, c.opens.mid(6));
            EXPECT_TRUE(db->prompts.Texts().isEmpty());
        } else {
            EXPECT_EQ(TabNames(), QStringList{c.opens});
            EXPECT_EQ(ActiveTab(), c.opens);
            EXPECT_TRUE(db->prompts.Texts().isEmpty());
        }
    }
}

TEST_F(OfficeWindow, AdminOpensEveryEntryWhateverHisGroupHolds)
{
    db->Exec("update SetPowerGroup set sPower2 = '', sPower3 = '', sPower4 = '', sPower5 = '' where sID = '001'");
    LogIn("0000", "");
    ClickEntry("AdvShapeButton10", "AdvShapeButton2");
    ClickEntry("AdvShapeButton11", "AdvShapeButton4");
    ClickEntry("AdvShapeButton9", "AdvShapeButton33");
    ClickEntry("AdvShapeButton13", "AdvShapeButton7");
    EXPECT_EQ(TabNames(), (QStringList{"F_ChangeIntegral", "F_StockAlarm", "F_RunningDataTimeLook", "F_LogManage"}));
    // The help documents need no right and open in their tab, as HallDesk's "软件帮助" does.
    ClickEntry("AdvShapeButton13", "AdvShapeButton15");
    ClickEntry("", "AdvShapeButton1");
    EXPECT_TRUE(db->prompts.Texts().isEmpty()) << db->prompts.Texts().join(", ").toStdString();
    EXPECT_EQ(TabNames(), (QStringList{"F_ChangeIntegral", "F_StockAlarm", "F_RunningDataTimeLook", "F_LogManage",
                                       "F_Help", "frm_TableInfo"}));
}

TEST_F(OfficeWindow, ASecondClickReactivatesTheTabAndTheFormShowsItsCloseButton)
{
    LogIn("0000", "");
    ClickEntry("", "AdvShapeButton5"); // the member list
    TBaseForm *members = window->Tabs->HostedForm("F_MemberInfo");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(window->AdvPageControl1->tabText(1), "TF_MemberInfo");
    EXPECT_TRUE(members->findChild<QPushButton *>("KWPNGButton8")->isVisible());
    ClickEntry("AdvShapeButton11", "AdvShapeButton4");
    EXPECT_EQ(ActiveTab(), "F_StockAlarm");
    // The same form from the member frame: the open tab comes to the front.
    ClickEntry("AdvShapeButton10", "AdvShapeButton1");
    EXPECT_EQ(TabNames(), (QStringList{"F_MemberInfo", "F_StockAlarm"}));
    EXPECT_EQ(ActiveTab(), "F_MemberInfo");
    EXPECT_EQ(window->Tabs->HostedForm("F_MemberInfo"), members);
    // Esc typed in one of the hosted form's own controls closes that form.
    auto *edit = new QLineEdit(members);
    edit->show();
    edit->setFocus();
    PressKey(edit, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(TabNames(), QStringList{"F_StockAlarm"});
    EXPECT_TRUE(db->prompts.Texts().isEmpty());
    ClickEntry("", "AdvShapeButton5");
    members = window->Tabs->HostedForm("F_MemberInfo");
    ASSERT_NE(members, nullptr);
    // Its own close button closes it.
    QTest::mouseClick(members->findChild<QPushButton *>("KWPNGButton8"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(TabNames(), QStringList{"F_StockAlarm"});
}

TEST_F(OfficeWindow, EscClosesTheActiveTabOnlyAndAsksOnTheNavigationPage)
{
    LogIn("0000", "");
    ClickEntry("AdvShapeButton10", "AdvShapeButton2");
    ClickEntry("AdvShapeButton11", "AdvShapeButton4");
    ClickEntry("AdvShapeButton13", "AdvShapeButton7");
    // Esc closes the active tab only, and the one before comes up.
    PressEscape();
    EXPECT_EQ(TabNames(), (QStringList{"F_ChangeIntegral", "F_StockAlarm"}));
    EXPECT_EQ(ActiveTab(), "F_StockAlarm");
    // A tab's close button closes its own form, also on a tab behind the active one.
    QWidget *closeButton = window->AdvPageControl1->tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(closeButton, nullptr);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(TabNames(), QStringList{"F_StockAlarm"});
    EXPECT_EQ(window->AdvPageControl1->currentIndex(), 0); // the tab before the closed one
    QTabBar *bar = window->AdvPageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(ActiveTab(), "F_StockAlarm");
    PressEscape();
    EXPECT_TRUE(TabNames().isEmpty());
    EXPECT_EQ(window->AdvPageControl1->currentIndex(), 0);
    EXPECT_TRUE(db->prompts.Texts().isEmpty());

    // On the navigation page: the question; Cancel keeps the program running, OK ends it.
    db->prompts.QueueResult(prCancel);
    PressEscape();
    EXPECT_EQ(db->prompts.Texts(), QStringList{"确认退出系统吗?"});
    EXPECT_TRUE(window->isVisible());
    db->prompts.QueueResult(prOK);
    PressEscape();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(OfficeWindow, SectionsBringTheirFramesToTheFrontAndThePanelsStayCentred)
{
    LogIn("0000", "");
    EXPECT_EQ(window->Frames->currentWidget(), window->F_Member_Back1);
    // One operator text in every program, as the front desk writes it.
    EXPECT_EQ(window->RzStatusPane1->text(), "操作员：[0000]admin");
    EXPECT_EQ(gOperator, "[0000]admin");
    // The clock shows the whole time.
    QLabel *clock = window->RzClockStatus1;
    EXPECT_GE(clock->contentsRect().width(), clock->fontMetrics().horizontalAdvance(clock->text()));
    EXPECT_EQ(window->RzStatusPane2->text(), "本机编号：[" + gMachineNo + "]");
    const struct {
        const char *section;
        TNavFrame *frame;
    } sections[] = {{"AdvShapeButton11", window->F_Kc_Back1},
                    {"AdvShapeButton9", window->F_Yycx_Back1},
                    {"AdvShapeButton13", window->F_Setup1},
                    {"AdvShapeButton10", window->F_Member_Back1}};
    for (const auto &s : sections) {
        QTest::mouseClick(Section(s.section), Qt::LeftButton);
        EXPECT_EQ(window->Frames->currentWidget(), s.frame) << s.section;
    }
    for (const QSize size : {QSize(1100, 760), QSize(1400, 900)}) {
        window->resize(size);
        QApplication::processEvents();
        for (TNavFrame *frame : {window->F_Member_Back1, window->F_Kc_Back1, window->F_Setup1, window->F_Yycx_Back1}) {
            EXPECT_EQ(frame->RzPanel2->x(), window->F_Member_Back1->width() / 2 - 697 / 2);
            EXPECT_EQ(frame->RzPanel2->y(), 40);
        }
    }
}

// The program's dialogs and Qt's own file dialog speak Chinese: the back office installs the
// translations with its dialogs, as the front desk does.
TEST_F(OfficeWindow, QtsFileDialogSpeaksChinese)
{
    TPrompts *recorded = SetPrompts(nullptr);
    InstallHouseDialogs();
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->isVisible())
                buttons << b->text().remove('&');
        dialog->reject();
    });
    Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择文件"), db->folder.path(),
                       QStringLiteral("(*.xlsx)"));
    SetPrompts(recorded);
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"取消", "打开(O)"}));
}

TEST_F(OfficeWindow, TheWindowFitsASmallScreenWithTheTableViewOpen)
{
    InstallKWFontSubstitutions(); // the house font as the program draws it
    window = std::make_unique<TOfficeMainWindow>();
    db->Exec("insert into RoomInfo (rID, rName) values ('001', '大厅'), ('002', '包间'), ('003', '宴会厅')");
    db->Exec("insert into TableInfo (tID, tName, tRoomID, tSeatQty, tState) select 'A' || n, 'A' || n, '001', 4, n % 5"
             " from generate_series(1, 30) n");
    LogIn("0000", "");
    window->showMaximized();
    QApplication::processEvents();
    ExpectFitsSmallScreen(window.get());
    ClickEntry("", "AdvShapeButton1"); // "餐台信息"
    auto *view = qobject_cast<TTableViewForm *>(window->AdvPageControl1->currentWidget());
    ASSERT_NE(view, nullptr);
    ExpectFitsSmallScreen(window.get(), {view->tc_Table}, [&] {
        // The last tab, "拼桌|搭台", shows whole.
        QTabBar *tabs = view->tc_Table;
        EXPECT_EQ(tabs->tabText(tabs->count() - 1).trimmed(), "拼桌 | 搭台");
        EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width() + 1) << tabs->width();
    });
}
