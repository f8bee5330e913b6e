// The link form, touched as a person does.
#include "order/touchdblinkform.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/prompts.h"
#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "foundation/dblinkform.h"
#include "tests/order/formpictures.h"
#include "tests/support/ownserver.h"
#include "tests/support/pointer.h"
#include "touch/touchkeyboardform.h"
#include "touchcontrols/kwtouchbutton.h"
#include "touchcore/posoptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LinkForm : public ::testing::Test {
protected:
    LinkForm()
    {
        InitGlobals(folder.path());
        ResetPosOptions(std::make_unique<TPosOptions>(folder.path() + "/"));
        form.show();
    }
    ~LinkForm() override { ResetPosOptions(nullptr); }

    TKWTouchButton *Key(const QString &name) { return form.findChild<TKWTouchButton *>(name); }
    void Type(const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char(' ')) {
                form.bt_Space->Click();
                continue;
            }
            bool found = false;
            for (TKWTouchButton *key : std::as_const(form.Keys)) {
                if (key->Caption() == QString(c)) {
                    key->Click();
                    found = true;
                    break;
                }
            }
            ASSERT_TRUE(found) << qPrintable(QString(c));
        }
    }

    // `engine` as the instance "Shop" this folder's engine manager runs, with the account "sa"
    // (password "engine7") and the restaurant's database.
    void RunAsThisStationsEngine(TOwnServer &engine)
    {
        {
            QSqlDatabase admin = engine.server().open(QStringLiteral("postgres"));
            execOrFail(admin, QStringLiteral("create role sa login password 'engine7'"));
            execOrFail(admin, QStringLiteral("create database tavrin_cy owner sa"));
        }
        QDir(folder.path()).mkpath(QStringLiteral("MSDE"));
        TIniFile config(folder.filePath(QStringLiteral("MSDE/Config.ini")));
        config.WriteString(QStringLiteral("SQLServerConfig"), QStringLiteral("Name"), QStringLiteral("Shop"));
        config.WriteInteger(QStringLiteral("SQLServerConfig"), QStringLiteral("Port"), engine.server().port);
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
    TDM dm;
    TTouchDbLinkForm form{dm};
};

TEST_F(LinkForm, KeysTypeIntoTheChosenFieldReplacingASelectedText)
{
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("."));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("sa"));
    EXPECT_EQ(form.Letters.size(), 26);
    // "<-选中" of the server selects it all: the first key replaces it.
    Key(QStringLiteral("bt_Select1"))->Click();
    Type(QStringLiteral("192.168.1.2"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1.2"));
    form.BackClick();
    form.bt_Back->Click();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1"));

    Key(QStringLiteral("bt_Select2"))->Click();
    form.bt_Caps->Click();
    Type(QStringLiteral("KW"));
    form.bt_Caps->Click();
    Type(QStringLiteral("a b"));
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("KWa b"));
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("192.168.1"));
}

TEST_F(LinkForm, AFailedTestTellsWhyAndKeepsTheFormAndDefaultIni)
{
    Key(QStringLiteral("bt_Select1"))->Click();
    Type(QStringLiteral("nohost.invalid"));
    form.bt_OK->Click();
    ASSERT_EQ(prompts.Entries().size(), 1);
    EXPECT_EQ(prompts.Entries()[0].kind, TPromptKind::Error);
    EXPECT_TRUE(prompts.Entries()[0].text.startsWith(QStringLiteral("连接数据库失败!原因:<br>")));
    EXPECT_GT(prompts.Entries()[0].text.size(), QStringLiteral("连接数据库失败!原因:<br>").size());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(PosOptions()
                    .IniFile->ReadString(QStringLiteral("Connection"), QStringLiteral("DATA SOURCE"), QString())
                    .isEmpty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("system.ini"))));
}

// The form as it opens on a station whose engine manager runs its instance under a name of its
// own: "." and the account it offers reach that engine, with nothing typed but the password.
TEST_F(LinkForm, TheOfferedServerAndAccountReachThisStationsEngine)
{
    TOwnServer engine;
    ASSERT_TRUE(engine.ready());
    RunAsThisStationsEngine(engine);

    Key(QStringLiteral("bt_Select3"))->Click();
    Type(QStringLiteral("engine7"));
    form.bt_Test->Click();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("连接数据库成功!")});
    EXPECT_TRUE(dm.con_Global().isOpen());
    CloseConnection(dm.con_Global().connectionName());
}

// The restaurant's engine on a machine of its own, reached by touch alone: the server typed with
// its port after a "," or with its engine's instance (as this installation names it) after a "\".
TEST_F(LinkForm, AServerIsReachedByTouchWithItsPortOrItsInstance)
{
    TOwnServer engine;
    ASSERT_TRUE(engine.ready());
    RunAsThisStationsEngine(engine);
    Key(QStringLiteral("bt_Select3"))->Click();
    Type(QStringLiteral("engine7"));
    for (const QString &server :
         {QStringLiteral("127.0.0.1,%1").arg(engine.server().port), QStringLiteral("127.0.0.1\\shop")}) {
        SCOPED_TRACE(server.toStdString());
        prompts.Clear();
        Key(QStringLiteral("bt_Select1"))->Click();
        Type(server);
        EXPECT_EQ(form.Edit1->text(), server);
        form.bt_Test->Click();
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("连接数据库成功!")});
        EXPECT_TRUE(dm.con_Global().isOpen());
        CloseConnection(dm.con_Global().connectionName());
    }
}

// A bare host is the server's unnamed engine (port 5432) at HallOrder's link form as at the link
// dialog of HallDesk, HallOffice and HallQuick: a failed test names the address it tried.
TEST_F(LinkForm, ABareHostMeansTheSamePortAtEveryLinkForm)
{
    Key(QStringLiteral("bt_Select1"))->Click();
    Type(QStringLiteral("127.0.0.1"));
    Key(QStringLiteral("bt_Select3"))->Click();
    Type(QStringLiteral("x"));
    form.bt_Test->Click();

    TDbLinkForm dialog;
    dialog.show();
    for (const auto &[edit, text] : {std::pair{dialog.edtIP, "127.0.0.1"}, std::pair{dialog.edtPwd, "x"}}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    QTest::mouseClick(dialog.btnTest, Qt::LeftButton);

    ASSERT_EQ(prompts.Texts().size(), 2);
    for (const QString &text : prompts.Texts())
        EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1:5432"))) << text.toStdString();
}

// A touch on a field of the form types on the form's own keys: no second keyboard opens over
// them, and the one there is leaves "测试链接" and "确定" free.
TEST_F(LinkForm, ATouchOnAFieldOpensNoSecondKeyboard)
{
    InstallTouchEntries();
    const auto keyboards = [] {
        int shown = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            shown += qobject_cast<TTouchKeyboardForm *>(top) && top->isVisible();
        return shown;
    };
    for (QLineEdit *edit : {form.Edit1, form.Edit2, form.Edit3}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        ClickAtPointer(edit);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(keyboards(), 0);
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    const QRect keys(form.pn_Keys->mapToGlobal(QPoint(0, 0)), form.pn_Keys->size());
    for (TKWTouchButton *button : {form.bt_Test, form.bt_OK})
        EXPECT_FALSE(keys.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    KeepFormPictures(form, "order-link");
}

} // namespace
