// The database and connection pages as a person uses them in the manager's window, on a real
// engine in a temporary program folder.
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/localengine.h"
#include "core/lockholders.h"
#include "dbtool/connectionspage.h"
#include "dbtool/databasepage.h"
#include "dbtool/attachdbform.h"
#include "dbtool/rendbpassform.h"
#include "dbtool/dbfiles.h"
#include "dbtool/dbtoolmainwindow.h"
#include "core/pgtools.h"
#include "core/prompts.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Drives the manager's real main window with mouse clicks and typed keys, against an engine it
// starts itself in a temporary program folder, and reads the outcome from the list, the log view
// and the recorded message boxes. Prompt answers are queued before the click that needs them; the
// box that results is then read back as the last recorded entry. Menus and dialogs block the code
// that opens them, so the helpers schedule a zero timer first and act from inside the nested event
// loop. SetUp must see the engine running before a test body uses the page.
class DatabasePageTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs with a null page or an
    // engine that never came up.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Automatic attaching starts switched off, so no scan takes files during the first start;
        // the first test turns it on when it needs it.
        config = folder.writeConfig("AutoStart=1\nAutoAttachdb=0\n");
        window = std::make_unique<TDbToolMainWindow>(config, QString());
        window->show();
        // No tray here: the window comes down from above the screen and stays up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().top() >= 0; }, 2000));
        window->RestoreFromTray();
        ASSERT_TRUE(running()) << log().toStdString();
        page = window->DatabasePage();
        showTab(page);
    }
    // Destroys the window while prompts, config and folder still exist. Left to the destructor,
    // prompts would go first, because members are destroyed in reverse order of declaration.
    void TearDown() override { window.reset(); }

    bool running()
    {
        // The label is polled for up to a minute, but the connection is checked just once, after
        // the label has changed: both must hold for the engine to count as running.
        return QTest::qWaitFor([&] { return window->StatusLabel()->text() == "运行"; }, 60000)
               && window->Engine().Connected();
    }
    // Joins wrapped lines again: a line break followed by twelve spaces is removed, so a test can
    // search for a message as one piece of text.
    QString log() const { return window->LogView()->toPlainText().replace("\n" + QString(12, u' '), ""); }
    void showTab(QWidget *tab)
    {
        QTabBar *tabs = window->Pages()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->Pages()->indexOf(tab)).center());
    }
    QStringList listed() const
    {
        // Reads the list as the page last loaded it, without asking the engine again; a test that
        // needs newer data has to cause a refresh first.
        QStringList names;
        for (const TDBStatus &d : page->Admin().List())
            names << d.Name;
        return names;
    }
    // Gives the text of the newest entry of whatever kind, file dialogs included, and an empty
    // string when nothing has been prompted yet.
    QString lastBox() const { return prompts.Entries().isEmpty() ? QString() : prompts.Entries().last().text; }

    // Right-clicks the row of `database` and picks `item` from the menu that opens.
    void chooseFromRowMenu(const QString &database, const QString &item, QStringList *enabled = nullptr)
    {
        // The position in the admin's list serves as the row number in the widget, so both must
        // keep the same order. The match is case-sensitive: pass "shop", not the typed "Shop".
        const int row = int(listed().indexOf(database));
        ASSERT_GE(row, 0) << database.toStdString();
        QListWidget *list = page->List();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // Queued before the event is sent, because the open menu holds up sendEvent and the timer
        // can only fire inside its loop. The lambda captures locals by reference and so has to run
        // before this function returns.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                // Appends in menu order and never clears, which is why callers empty the list
                // between two readings.
                if (enabled && a->isEnabled())
                    *enabled << a->text();
                if (a->text() == item)
                    chosen = a;
            }
            if (chosen && chosen->isEnabled()) {
                chosen->trigger(); // as a click on the item does
                menu->close();
            } else
                menu->close();
        });
        // The row's centre is in viewport coordinates, so the event goes to the viewport and not
        // to the list itself; the mapped global point is the position on screen.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &click);
    }
    // Runs `fill` on the modal dialog that `open` brings up.
    template <typename Form>
    void withDialog(QPushButton *open, const std::function<void(Form *)> &fill)
    {
        // The timer runs in the dialog's own loop while the click below is still waiting. An
        // ASSERT that fails inside `fill` leaves only `fill`, so the reject still closes the
        // dialog and the test cannot hang on it.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            fill(form);
            if (form->isVisible())
                form->reject();
        });
        QTest::mouseClick(open, Qt::LeftButton);
    }
    QString data(const QString &file) const { return folder.msde() + "Data/" + file; }

    TestProgramFolder folder;
    // Declared before the window and kept by the fixture, so a test can change a setting between
    // two engine starts.
    TEngineConfig config;
    std::unique_ptr<TDbToolMainWindow> window;
    TDatabasePage *page = nullptr;
    TRecordedPrompts prompts;
};

TEST_F(DatabasePageTest, CreateDetachAndTheScanAfterTheNextStart)
{
    EXPECT_TRUE(page->NewButton->isEnabled());
    EXPECT_TRUE(listed().contains("postgres"));
    EXPECT_EQ(page->List()->count(), listed().size());

    prompts.QueueInput("Shop");
    QTest::mouseClick(page->NewButton, Qt::LeftButton);
    EXPECT_EQ(lastBox(), "创建数据库完成!");
    EXPECT_EQ(prompts.Entries().last().kind, TPromptKind::MessageBox); // information, not a warning
    EXPECT_TRUE(listed().contains("shop"));
    // "Shop" was stored as "shop", and "SHOP" folds to the same name, so the engine itself refuses
    // the second create.
    prompts.QueueInput("SHOP");
    QTest::mouseClick(page->NewButton, Qt::LeftButton);
    EXPECT_TRUE(lastBox().startsWith("创建数据库遇到错误：\r")) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains("already exists")) << lastBox().toStdString();
    EXPECT_EQ(prompts.Entries().last().kind, TPromptKind::ErrorBox);

    // The menu's rules: nothing that removes a system database.
    QStringList enabled;
    // With QString() as the item no labelled entry matches: the menu is only read and then closed.
    chooseFromRowMenu("postgres", QString(), &enabled);
    EXPECT_EQ(enabled, QStringList({"备份数据库", "恢复数据库"}));
    enabled.clear();
    chooseFromRowMenu("shop", QString(), &enabled);
    EXPECT_EQ(enabled, QStringList({"删除数据库", "分离数据库", "备份数据库", "恢复数据库", "转换为相对路径"}));

    // Backup with its notice first, then the relative paths, under which restore is closed.
    const QString backup = folder.path() + "/shop.Bak";
    prompts.QueueFileName(backup);
    const qsizetype before = prompts.Entries().size();
    chooseFromRowMenu("shop", "备份数据库");
    // Three entries: the file dialog, the notice about the duration and the completion box. It is
    // an ASSERT because the lines below index into them.
    ASSERT_EQ(prompts.Entries().size(), before + 3);
    EXPECT_EQ(prompts.Entries()[before].kind, TPromptKind::SaveFile);
    EXPECT_EQ(prompts.Entries()[before].text, "备份数据库 shop");
    EXPECT_EQ(prompts.Entries()[before + 1].text, "如果数据库过大, 这将是个漫长的过程.\r请耐心等待!");
    EXPECT_EQ(lastBox(), "备份数据库到 " + backup + " 完成!");
    EXPECT_TRUE(QFile::exists(backup));
    // A conversion the engine refuses is told as a failure, not as done.
    {
        // Borrows the manager's own connection to rename the function that the conversion calls,
        // so the call fails in the engine. It must be renamed back, or the real conversion below
        // would fail as well.
        QSqlQuery drop(QSqlDatabase::database(window->Engine().TestConnectionName()));
        ASSERT_TRUE(drop.exec("alter function MYRenDBPath(text, text, text, text, text) rename to MYRenDBPathAway"));
        chooseFromRowMenu("shop", "转换为相对路径");
        EXPECT_TRUE(lastBox().startsWith("转换数据库路径到相对路径遇到错误：\r")) << lastBox().toStdString();
        EXPECT_EQ(prompts.Entries().last().kind, TPromptKind::ErrorBox);
        ASSERT_TRUE(drop.exec("alter function MYRenDBPathAway(text, text, text, text, text) rename to MYRenDBPath"));
    }
    chooseFromRowMenu("shop", "转换为相对路径");
    EXPECT_EQ(lastBox(), "转换到相对路径完毕!\r需要重新启动 SQL 方可生效.");
    // Reloads the list so that the menu is built from the changed paths: the restore entry is now
    // disabled, and the conversion offers the way back to absolute.
    QTest::mouseClick(page->RefreshButton, Qt::LeftButton);
    enabled.clear();
    chooseFromRowMenu("shop", QString(), &enabled);
    EXPECT_EQ(enabled, QStringList({"删除数据库", "分离数据库", "备份数据库", "转换为绝对路径"}));

    // Detach, answered No, then Yes.
    prompts.QueueResult(prNo);
    chooseFromRowMenu("shop", "分离数据库");
    EXPECT_EQ(lastBox(), "确认分离数据库 shop 么?");
    EXPECT_TRUE(listed().contains("shop"));
    prompts.QueueResult(prYes);
    chooseFromRowMenu("shop", "分离数据库");
    EXPECT_EQ(lastBox(), "分离数据库完成!");
    EXPECT_FALSE(listed().contains("shop"));

    // Copied into MyDB a while ago: the scan after the next successful connection test attaches it.
    const QString mydb = folder.msde() + "MyDB/";
    ASSERT_TRUE(QDir().mkpath(mydb));
    for (const QString &file : {QStringLiteral("shop.mdf"), QStringLiteral("shop.ldf")}) {
        // Detaching left the dump and its log file in Data; moving both away means that only the
        // scan can bring the database back.
        ASSERT_TRUE(QFile::rename(data(file), mydb + file));
        QFile f(mydb + file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Sets the file time two minutes back, since the scan passes over files changed just now
        // as possibly still being copied. setFileTime needs the file open.
        f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
    }
    // Changed on the fixture's config while the window is alive; the stop and start below let the
    // next successful connection act on it.
    config.Admin.AutoAttachdb = true;
    QTest::mouseClick(window->StopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StatusLabel()->text() == "停止"; }, 30000));
    EXPECT_FALSE(page->NewButton->isEnabled());
    EXPECT_EQ(page->List()->count(), 1); // the note "数据库未启动."
    QTest::mouseClick(window->StartButton(), Qt::LeftButton);
    ASSERT_TRUE(running()) << log().toStdString();
    EXPECT_TRUE(log().contains("VSQLAdmin 附加数据库 [shop] 完成.")) << log().toStdString();
    EXPECT_TRUE(window->Pages()->isTabVisible(window->Pages()->indexOf(page)));
    EXPECT_TRUE(listed().contains("shop"));
    // The scan moves the files it attaches from MyDB to Data, so the dump is back where detaching
    // had put it.
    EXPECT_TRUE(QFile::exists(data("shop.mdf")));
}

TEST_F(DatabasePageTest, AttachAndPasswordDialogs)
{
    // Creating and then detaching is the short way to a genuine pair of files in Data for the
    // attach dialog.
    prompts.QueueInput("shop");
    QTest::mouseClick(page->NewButton, Qt::LeftButton);
    prompts.QueueResult(prYes);
    chooseFromRowMenu("shop", "分离数据库");
    ASSERT_EQ(lastBox(), "分离数据库完成!");

    // The data file typed in fills the name and the log file; the name is changed before "确认".
    withDialog<TAttachDBForm>(page->AttachButton, [&](TAttachDBForm *form) {
        // OK with empty fields must complain and leave the dialog open, so the same form can be
        // filled in afterwards.
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        EXPECT_EQ(lastBox(), "填写错误");
        EXPECT_TRUE(form->isVisible());
        QTest::keyClicks(form->Edit1, data("shop.mdf"));
        EXPECT_EQ(form->Edit3->text(), "shop");
        EXPECT_EQ(form->Edit2->text(), data("shop.ldf"));
        // Selecting first makes the typing replace the proposed "shop" instead of adding to it;
        // "Shop_Again" is then listed folded, as "shop_again".
        form->Edit3->selectAll();
        QTest::keyClicks(form->Edit3, "Shop_Again");
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(lastBox(), "附加数据库完成!");
    EXPECT_TRUE(listed().contains("shop_again"));

    // Password: a confirmation that differs keeps the dialog; the new password logs in.
    withDialog<TRenDBPassForm>(page->PasswordButton, [&](TRenDBPassForm *form) {
        EXPECT_EQ(form->Edit1->text(), "sa");
        QTest::keyClicks(form->Edit3, "Fresh-1");
        QTest::keyClicks(form->Edit4, "Fresh-2");
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
        EXPECT_EQ(lastBox(), "新密码两次输入不一致,\r请重新输入.");
        ASSERT_TRUE(form->isVisible());
        // "Fresh-2" loses its last character and gains "1", so both fields now hold "Fresh-1".
        QTest::keyClick(form->Edit4, Qt::Key_Backspace);
        QTest::keyClicks(form->Edit4, "1");
        QTest::mouseClick(form->OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(lastBox(), "修改密码完成!");
    {
        // A separate client over TCP proves the new password and the attached database in one
        // login. The inner scope ends the handle before removeDatabase, which Qt warns about while
        // a handle is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "fresh");
        db.setHostName("127.0.0.1");
        db.setPort(folder.port);
        db.setUserName("sa");
        db.setPassword("Fresh-1");
        db.setDatabaseName("shop_again");
        db.setConnectOptions("sslmode=require");
        EXPECT_TRUE(db.open());
        db.close();
    }
    QSqlDatabase::removeDatabase("fresh");
    EXPECT_FALSE(window->LogView()->toPlainText().contains("Fresh-1"));
}

TEST_F(DatabasePageTest, TheQueryToolIsPsqlInATerminalWithoutAShell)
{
    // A terminal that writes down the words it was given, one per line.
    const QString bin = folder.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile terminal(bin + "/x-terminal-emulator");
    ASSERT_TRUE(terminal.open(QIODevice::WriteOnly));
    // Writes to words.part and renames it when done, so the wait below, which looks only for the
    // file's existence, cannot catch it half written.
    terminal.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > %1/words.part && mv %1/words.part %1/words\n")
                       .arg(folder.path())
                       .toUtf8());
    terminal.close();
    terminal.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    QTest::mouseClick(page->QueryButton, Qt::LeftButton);
    qputenv("PATH", path);
    QFile words(folder.path() + "/words");
    ASSERT_TRUE(QTest::qWaitFor([&] { return words.exists(); }, 10000));
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    // Compares word by word: a command line passed as a single string would arrive as one line and
    // fail here.
    EXPECT_EQ(QString::fromUtf8(words.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({"-e", PgToolPath("psql"), "-h", config.EngineSocketFolder(), "-p",
                           QString::number(folder.port), "-U", "hall_admin", "postgres"}));
}

TEST_F(DatabasePageTest, TheConnectionPageListsClientsAndPings)
{
    TConnectionsPage *links = window->ConnectionsPage();
    {
        QSqlDatabase second = QSqlDatabase::addDatabase("QPSQL", "second");
        second.setHostName("127.0.0.1");
        second.setPort(folder.port);
        second.setUserName("sa");
        second.setPassword(LocalEnginePassword(folder.path()));
        second.setDatabaseName("postgres");
        // The application name is what the page shows in its first column, so this client can be
        // found among the manager's own connections.
        second.setConnectOptions("application_name=SecondStation sslmode=require");
        ASSERT_TRUE(second.open());
        showTab(links);
        QTest::mouseClick(links->RefreshButton, Qt::LeftButton);
        const QList<QTreeWidgetItem *> found = links->List()->findItems("SecondStation", Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first()->text(2), "127.0.0.1");
        EXPECT_EQ(found.first()->text(4), "TCP/IP");
        EXPECT_EQ(found.first()->text(5), "sa");
        // The fourth column holds the client's address and port, and says so; each text shows
        // whole in its column.
        EXPECT_EQ(links->List()->headerItem()->text(3), "地址:端口");
        EXPECT_TRUE(found.first()->text(3).startsWith("127.0.0.1:")) << found.first()->text(3).toStdString();
        const QFontMetrics metrics(links->List()->font());
        // Starts at 1, so the first column's width is not checked.
        for (int c = 1; c < links->List()->columnCount(); ++c)
            EXPECT_LE(metrics.horizontalAdvance(found.first()->text(c)), links->List()->columnWidth(c))
                << found.first()->text(c).toStdString();
        EXPECT_FALSE(links->Note()->isVisible());
        second.close();
    }
    QSqlDatabase::removeDatabase("second");
    {
        // A front desk's connection names its program and its station.
        TConnectionSettings desk;
        desk.port = folder.port;
        desk.user = "sa";
        desk.password = LocalEnginePassword(folder.path());
        desk.database = "postgres";
        const QString station = gMachineNo;
        // OpenConnection builds the application name from these two globals, here "HallDesk 02".
        // Both are set back before the next step so that later connections do not carry the desk's
        // name.
        gProgram = TProgram::Desk;
        gMachineNo = "02";
        OpenConnection(desk, "desk");
        gProgram = TProgram::None;
        gMachineNo = station;
        QTest::mouseClick(links->RefreshButton, Qt::LeftButton);
        EXPECT_EQ(links->List()->findItems("HallDesk 02", Qt::MatchExactly, 0).size(), 1);
        CloseConnection("desk");
    }

    // Only plain host names are pinged.
    const struct {
        const char *host;
        bool pingable;
    } hosts[] = {{"127.0.0.1", true}, {"pos-01.local", true}, {"a_b", true},  {"-f", true},     {"", false},
                 {"a b", false},      {"a;reboot", false},    {"::1", false}, {"收银台", false}};
    for (const auto &h : hosts)
        EXPECT_EQ(IsPingableHost(h.host), h.pingable) << h.host;
    // The name checks above need no ping program and run first; the skip leaves out the rest of
    // the test, the stopped engine included.
    if (QStandardPaths::findExecutable("ping").isEmpty())
        GTEST_SKIP() << "no ping on this machine";
    links->Ping("127.0.0.1");
    auto *ping = links->findChild<TPingWindow *>();
    ASSERT_TRUE(ping);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ping->Finished(); }, 30000));
    EXPECT_TRUE(ping->Output()->toPlainText().contains("4 packets transmitted"))
        << ping->Output()->toPlainText().toStdString();
    // 16 bytes are the 8-byte ICMP header and 8 bytes of payload; ping's usual 56-byte payload
    // would show as 64.
    EXPECT_TRUE(ping->Output()->toPlainText().contains("16 bytes from 127.0.0.1"))
        << ping->Output()->toPlainText().toStdString();
    ping->close();
    // The closed window must be gone before the next ping, or findChild could return the old one
    // with its finished output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !links->findChild<TPingWindow *>(); }, 5000));
    // A host that looks like an option is a host to ping, not an option.
    links->Ping("-f");
    ping = links->findChild<TPingWindow *>();
    ASSERT_TRUE(ping);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ping->Finished(); }, 30000));
    // Taken as a host name, "-f" cannot be resolved, so ping ends without its packet statistics.
    EXPECT_FALSE(ping->Output()->toPlainText().contains("packets transmitted"));

    // A stopped engine hides the list behind its note.
    QTest::mouseClick(window->StopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StatusLabel()->text() == "停止"; }, 30000));
    // isVisible is also false on a tab that is not in front; the visible note shows that this page
    // is in front, which gives the hidden list below its meaning.
    EXPECT_TRUE(links->Note()->isVisible());
    EXPECT_FALSE(links->List()->isVisible());
}

} // namespace
