// HallDbTool's window: the state display over a real engine, hiding instead of closing, the
// exit questions, the settings save, the tools page, outside text kept as text; the about
// fetch and one manager per instance.
#include "dbtool/aboutpage.h"
#include "dbtool/dbtooldialogs.h"
#include "dbtool/dbtoolmainwindow.h"
#include "dbtool/managerinstance.h"
#include "dbtool/tools.h"
#include "tests/dbtool/programfolder.h"
#include "tests/support/gtestqt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A one-answer HTTP server on the loopback address.
class OneAnswerServer : public QTcpServer {
public:
    // Answers a request with the same bytes whatever it asks for. Port 0 lets the system choose a
    // free port, so servers in several tests cannot collide; the caller reads the port back with
    // serverPort().
    explicit OneAnswerServer(QByteArray answer) : m_answer(std::move(answer))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            // A request may arrive in pieces, so the bytes are gathered until the blank line that
            // ends an HTTP header. The socket is the context object of the connection, so the
            // handler goes away with it.
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                request += s->readAll();
                if (request.contains("\r\n\r\n")) {
                    s->write(m_answer);
                    // The close waits until the written bytes have gone out, so the peer gets the
                    // whole answer before the connection ends.
                    s->disconnectFromHost();
                }
            });
        });
    }
    // Everything received, over all connections, kept for the test to look at afterwards.
    QByteArray request;

private:
    QByteArray m_answer;
};

// Gives each test its own program folder, so configuration, logs and tools never pass from one
// test to the next. A test calls open() first; the other helpers use the window that it makes.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a folder
        // that could not be made.
        ASSERT_TRUE(folder.isValid());
        QDir(folder.msde()).mkpath("Tools");
    }
    // Members are destroyed in reverse order, which would take the recorded prompts away before
    // the window. Dropping the window here ends it while everything it may use still exists.
    void TearDown() override { window.reset(); }
    QString msde() const { return folder.msde(); }
    // Writes the configuration and builds a window over it. A second call in one test replaces the
    // first window, so references from an earlier call are then dangling.
    TDbToolMainWindow &open(const QByteArray &admin, const QString &aboutHost = QString(), int aboutPort = 80)
    {
        // The old window must go before config is overwritten. Without this line, make_unique
        // would also build the new window while the old one still ran.
        window.reset();
        config = folder.writeConfig(admin);
        window = std::make_unique<TDbToolMainWindow>(config, aboutHost, aboutPort);
        return *window;
    }
    // The first show. Here (offscreen) there is no tray to hide to: the window comes down from
    // above the screen and stays up.
    void showFirstTime()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().top() >= 0; }, 2000));
        ASSERT_TRUE(window->isVisible());
    }
    QString logText() const { return window->LogView()->toPlainText(); }

    TestProgramFolder folder;
    TEngineConfig config;
    std::unique_ptr<TDbToolMainWindow> window;
    TRecordedPrompts prompts; // every message box, answered OK unless a result is queued
    // A live view of the recorded boxes: it grows as the window asks, so tests check its size
    // after each step and then read the newest entry.
    const QList<TRecordedPrompts::Entry> &boxes = prompts.Entries();
};

TEST_F(MainWindowTest, StartsTheEngineAndFollowsItsState)
{
    TDbToolMainWindow &w = open("AutoStart=1\n");
    ASSERT_TRUE(w.EngineBlockOpen());
    EXPECT_TRUE(logText().contains("VSQLAdmin 管理器在 "));
    EXPECT_TRUE(logText().contains("自主创造通讯接口成功."));
    // The hot key cannot be registered in a test run; the manager has to log that and carry on
    // starting.
    EXPECT_TRUE(logText().contains("HotKey    不能注册热键 Win + F9 (显示管理器)."));
    // Read before the test waits for anything, so the state between stopped and running is what
    // shows here. Start is already disabled, which keeps a second start from being asked for.
    EXPECT_EQ(w.StatusLabel()->text(), "Wait");
    EXPECT_FALSE(w.StartButton()->isEnabled());

    // The 60 seconds are a limit, not a delay: qWaitFor runs the event loop and returns as soon as
    // the label changes. On a timeout the log is printed, as it tells how far the engine got.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.StatusLabel()->text() == "运行"; }, 60000)) << logText().toStdString();
    EXPECT_FALSE(w.StartButton()->isEnabled());
    EXPECT_TRUE(w.StopButton()->isEnabled());
    // Settings can be saved only while the engine is stopped; the button comes back after the stop
    // below.
    EXPECT_FALSE(w.SaveButton()->isEnabled());

    QTest::mouseClick(w.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.StatusLabel()->text() == "停止"; }, 30000)) << logText().toStdString();
    EXPECT_TRUE(w.StartButton()->isEnabled());
    EXPECT_FALSE(w.StopButton()->isEnabled());
    EXPECT_TRUE(w.SaveButton()->isEnabled());
    EXPECT_TRUE(logText().contains("SQLServer 结束."));
}

TEST_F(MainWindowTest, ClosingMinimisesWithoutATrayAndOnlyAnAnsweredExitEnds)
{
    TDbToolMainWindow &w = open("AutoStart=0\nShowTool=0\nSaveLogo=1\n");
    EXPECT_EQ(w.StatusLabel()->text(), "停止");
    // ShowTool=0 hides the tab but leaves the page in the tab widget, so indexOf still finds it.
    // The page is the parent of the list, not the list itself.
    EXPECT_FALSE(w.Pages()->isTabVisible(w.Pages()->indexOf(w.ToolList()->parentWidget())));
    showFirstTime();
    // A false result from close() means the window refused the close event, so it still exists and
    // can be restored.
    EXPECT_FALSE(w.close()); // the close box minimises it, with no tray to hide to
    EXPECT_TRUE(w.isMinimized());
    w.RestoreFromTray();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());

    // A queued result answers one box only. The No here ends the first exit request; the second
    // request, with nothing queued, gets the default OK and goes through.
    prompts.QueueResult(prNo);
    w.RequestExit();
    EXPECT_FALSE(w.ExitRequested);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "您确认退出管理器么?");
    EXPECT_EQ(boxes[0].caption, "VSQL");

    w.RequestExit();
    EXPECT_EQ(boxes.size(), 2); // stopped engine: no stop question
    // The closing line has to be the last one in the log, with nothing written after it.
    EXPECT_TRUE(logText().endsWith("VSQLAdmin 管理器关闭."));
    // With SaveLogo every line also went to the manager log.
    QFile managerLog(msde() + "管理器日志.txt");
    ASSERT_TRUE(managerLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(managerLog.readAll()).contains(" :   VSQLAdmin 管理器关闭."));
}

TEST_F(MainWindowTest, SettingsSaveChecksThePortThenEndsTheManager)
{
    TDbToolMainWindow &w = open("AutoStart=0\n");
    EXPECT_EQ(w.Edit1Box()->text(), folder.instance);
    w.Edit2Box()->setText("1433");
    // Setting the text alone raises no box; the check for port 1433 happens in PortExit, which is
    // called directly here.
    w.PortExit();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].caption, "Velvet SQL");
    EXPECT_TRUE(boxes[0].text.startsWith("您勿需将端口修改为 1433."));

    // Not a number, so the save stops at an error box and the window is not marked for closing.
    w.Edit2Box()->setText("7x");
    QTest::mouseClick(w.SaveButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].kind, TPromptKind::ErrorBox);
    EXPECT_FALSE(w.CloseUnconditionally);

    w.Edit2Box()->setText("7801");
    QTest::mouseClick(w.SaveButton(), Qt::LeftButton);
    // Just one box more than before: the save reports its success and asks no exit question.
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2].text, "设置保存完毕!\r为了使设置生效请重新启动管理器.");
    EXPECT_TRUE(w.CloseUnconditionally);
    EXPECT_TRUE(logText().contains("VSQLAdmin 取消接口映射."));
    // A fresh configuration object reads the file again, which proves that the port reached the
    // disk and not only the window's own copy.
    TEngineConfig saved;
    saved.InitEnginePaths(msde() + "HallDbTool");
    saved.LoadConfig();
    EXPECT_EQ(saved.Server.Port, 7801);
}

TEST_F(MainWindowTest, ToolsComeFromEveryIndexFileSortedById)
{
    // Folder b is made before a, so the order a, b expected below cannot come from the order of
    // creation. The third folder has no index file and must add no tool.
    QDir(msde()).mkpath("Tools/b");
    QDir(msde()).mkpath("Tools/a");
    QDir(msde()).mkpath("Tools/none");
    // A failed ASSERT returns from this lambda only; the test goes on, but is already marked as
    // failed.
    const auto write = [&](const QString &path, const QByteArray &text) {
        QFile f(msde() + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The number at the end of a key ties it to its tool. Folder a gives Five with ID 5 and One
    // with ID 1, folder b gives AlsoOne with ID 1; sorted by ID that makes One, AlsoOne, Five.
    write("Tools/a/Index.Tcg", "[Config]\nCount=2\nID1=5\nName1=Five\nFileEXE1=$TPsetup\nHint11=h\n"
                               "ID2=1\nName2=One\nRegEXE2=/bin/true\nRegHint2=注册?\n");
    write("Tools/b/Index.Tcg", "[Config]\nCount=1\nID1=1\nName1=AlsoOne\nFilePara1=$RunPath -x\n");

    TDbToolMainWindow &w = open("AutoStart=0\n");
    const QList<TTool> tools = LoadTools(config);
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[0].Name, "One");
    EXPECT_EQ(tools[1].Name, "AlsoOne"); // equal IDs keep the folders' order
    EXPECT_EQ(tools[2].Name, "Five");
    // $TP becomes the tool's own folder with its trailing slash, so "$TPsetup" in folder a ends as
    // "Tools/a/setup" below the program folder.
    EXPECT_EQ(tools[2].FileEXE, msde() + "Tools/a/setup");
    // $RunPath becomes the program folder, and the rest of the parameter text stays as written.
    EXPECT_EQ(tools[1].FilePara, msde() + " -x");
    EXPECT_TRUE(RunToolRegistration(tools[0]));
    // This tool has a registration program but no FileEXE, so registering works while running it
    // reports failure.
    EXPECT_FALSE(RunTool(tools[0])); // no program

    // The page reads the folders each time a person turns to it.
    showFirstTime();
    w.RestoreFromTray();
    QTabBar *tabs = w.Pages()->tabBar();
    // Clicks the middle of the tab as a person would. The index is looked up from the page widget,
    // so the order of the tabs does not matter.
    const auto turnTo = [&](QWidget *page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.Pages()->indexOf(page)).center());
    };
    turnTo(w.ToolList()->parentWidget());
    EXPECT_EQ(w.ToolList()->count(), 3);
    QDir(msde() + "Tools").removeRecursively();
    // The tools page has to be left and entered again, since it is the turn to the page that reads
    // the folders.
    turnTo(w.LogView());
    turnTo(w.ToolList()->parentWidget());
    // With no tools left the list holds one row with a notice, so a count of 1 does not by itself
    // mean one tool.
    ASSERT_EQ(w.ToolList()->count(), 1);
    EXPECT_EQ(w.ToolList()->item(0)->text(), "没找到任何工具");
}

TEST_F(MainWindowTest, TheLogShowsWhereItsLinesStartAfterALongOne)
{
    TDbToolMainWindow &w = open("AutoStart=0\n");
    showFirstTime();
    w.Engine().ShowLogLine(clBlue, "  TryCon    " + QString(400, u'x'));
    w.Engine().ShowLogLine(clBlue, "  SQLServer " + QString(300, u'y'));
    QScrollBar *across = w.LogView()->horizontalScrollBar();
    // Guards the next check: if the lines fitted the view, the scroll bar would stand at 0
    // whatever the log did.
    ASSERT_GT(across->maximum(), 0); // the lines are wider than the view
    EXPECT_EQ(across->value(), 0);
    EXPECT_TRUE(w.LogView()->toPlainText().contains("SQLServer yyyy"));
}

TEST_F(MainWindowTest, StandsCentredAndComesBackWhereLeft)
{
    TDbToolMainWindow &w = open("AutoStart=0\n");
    EXPECT_LT(w.frameGeometry().bottom(), 0); // made above the screen
    showFirstTime();
    w.RestoreFromTray();
    ASSERT_TRUE(w.isVisible());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().y();
    // One pixel of slack, because centres are whole numbers and an odd difference in size has to
    // round to one side.
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - area.center().y()), 1);

    // Where a person then puts it, it comes back.
    w.move(area.topLeft() + QPoint(20, 30));
    // With no tray this minimises the window; restoring must bring back the chosen place and not
    // centre it again.
    w.close();
    w.RestoreFromTray();
    EXPECT_EQ(w.frameGeometry().topLeft(), area.topLeft() + QPoint(20, 30));
}

// Text from outside (the about server's page, what TCP clients send into the server log) is
// shown as it is, never as markup, and the about address is a link only for the web.
TEST_F(MainWindowTest, AboutServerTextShowsAsItIs)
{
    const QString markup = "<b>x</b><img src=file:///etc/passwd>";
    struct Case {
        QByteArray title, description;
        QString panel, link, logLine;
        bool isLink;
    };
    // A leading @ marks an address: in the title the web site, in the description the about link.
    // A description without it is a message, which goes to the log while the link stays
    // about:blank. Only the http address becomes a link, percent-encoded inside href and
    // HTML-escaped in the visible text. An empty logLine means that the log is not checked.
    const Case cases[] = {
        {"@" + markup.toUtf8(), "@file:///etc/passwd", "网站: " + markup, "file:///etc/passwd", "", false},
        {"@site.test", markup.toUtf8(), "网站: site.test", "about:blank", "  WebServer " + markup, false},
        {"@site.test", "@javascript:alert(1)", "网站: site.test", "javascript:alert(1)", "", false},
        {"@site.test", "@http://site.test/<i>about</i>", "网站: site.test",
         "<a href=\"http://site.test/%3Ci%3Eabout%3C/i%3E\">http://site.test/&lt;i&gt;about&lt;/i&gt;</a>", "", true},
    };
    for (const Case &k : cases) {
        // The page reader takes what stands between "[/" and "/]", so each value is wrapped in
        // these markers.
        const QByteArray body =
            "<title>[/" + k.title + "/]</title><meta name=\"description\" content=\"[/" + k.description + "/]\">";
        OneAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                               + body);
        TDbToolMainWindow &w = open("AutoStart=0\n", "127.0.0.1", server.serverPort());
        showFirstTime();
        // The prefix shows that the answer has arrived. Each case has a new window, so the text of
        // an earlier case cannot satisfy the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.AboutPanel()->text().startsWith("网站: "); }, 15000))
            << w.AboutPanel()->text().toStdString();
        SCOPED_TRACE(k.description.toStdString());
        EXPECT_EQ(w.AboutPanel()->text(), k.panel);
        // The format has to be set explicitly: a QLabel left on its automatic default would guess
        // rich text from the tags and render them.
        EXPECT_EQ(w.AboutPanel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(w.AboutLink()->text(), k.link);
        EXPECT_EQ(w.AboutLink()->textFormat(), k.isLink ? Qt::RichText : Qt::PlainText);
        EXPECT_EQ(w.AboutLink()->openExternalLinks(), k.isLink);
        if (!k.logLine.isEmpty()) {
            // Splitting first makes this a comparison of whole lines, so extra text around the
            // message would fail it.
            EXPECT_TRUE(logText().split('\n').contains(k.logLine)) << logText().toStdString();
        }
    }
}

TEST_F(MainWindowTest, ServerLogLinesShowAsText)
{
    TDbToolMainWindow &w = open("AutoStart=1\n");
    // The login below needs a server that accepts connections, so the test waits for the running
    // state first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.StatusLabel()->text() == "运行"; }, 60000)) << logText().toStdString();
    // Any client may send a login name; the server logs it and the manager shows that line.
    const QString login = "<b>x</b><img src=a>";
    {
        // The connection object lives in its own block because removeDatabase expects that no
        // QSqlDatabase still uses the name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "markup");
        db.setHostName("127.0.0.1");
        db.setPort(folder.port);
        db.setDatabaseName("postgres");
        db.setUserName(login);
        db.setPassword("wrong");
        // The refusal is what makes the server write the login name to its log. The quotes
        // searched for below are those the server puts around the name.
        EXPECT_FALSE(db.open());
    }
    QSqlDatabase::removeDatabase("markup");
    EXPECT_TRUE(QTest::qWaitFor([&] { return logText().contains("\"" + login + "\""); }, 15000))
        << logText().toStdString();
}

TEST_F(MainWindowTest, ToolRowsRunTheToolOrItsRegistration)
{
    QDir(msde()).mkpath("Tools/a");
    // The tools in this test are touch commands, so a file appearing at one of these paths proves
    // that the program was really started.
    const QString ran = msde() + "ran";
    const QString registered = msde() + "registered";
    QFile index(msde() + "Tools/a/Index.Tcg");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The first digit after Hint is the hint's number, the second the tool's: Hint21 is the second
    // hint of tool 1, Hint12 the first of tool 2. Passing both paths to one arg() call fills them
    // in a single pass, so a percent sign in the first path is not taken for a placeholder.
    index.write(
        QStringLiteral("[Config]\nCount=2\n"
                       "ID1=1\nName1=Plain\nFileEXE1=/usr/bin/touch\nFilePara1=%1\nHint11=first\nHint21=second\n"
                       "ID2=2\nName2=WithCom\nFileEXE2=/bin/true\nRegEXE2=/usr/bin/touch\nRegPara2=%2\n"
                       "RegHint2=注册组件?\nHint12=one\nHint22=two\n")
            .arg(ran, registered)
            .toUtf8());
    // Closing flushes the buffered text, so the window finds the whole file when it reads the
    // folder.
    index.close();
    TDbToolMainWindow &w = open("AutoStart=0\n");
    showFirstTime();
    w.RestoreFromTray();
    QTabBar *tabs = w.Pages()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(w.Pages()->indexOf(w.ToolList()->parentWidget())).center());
    QListWidget *list = w.ToolList();
    ASSERT_EQ(list->count(), 2);
    // Item rectangles, the grabbed image and the mouse positions below all use the viewport's
    // coordinates, not those of the list.
    QWidget *rows = list->viewport();
    const QRect plain = list->visualItemRect(list->item(0));
    const QRect withCom = list->visualItemRect(list->item(1));
    EXPECT_EQ(plain.height(), 60);

    // The row as laid out: the red second hint, and the blue link where there is a registration.
    const QImage image = rows->grab().toImage();
    // One pixel of exactly the colour is enough, as the smoothed edges of letters have mixed
    // colours. The loops include bottom() and right(), which in a QRect are still inside.
    const auto hasColour = [&](const QRect &area, QColor colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    // Covers x 63 to 126 and y 43 to 52, counted from the row's corner. The shift used below moves
    // the same rectangle into the other row.
    const QRect linkArea(withCom.topLeft() + QPoint(63, 43), QSize(64, 10));
    EXPECT_TRUE(hasColour(linkArea, Qt::blue));
    EXPECT_FALSE(hasColour(linkArea.translated(0, plain.top() - withCom.top()), Qt::blue));
    EXPECT_TRUE(hasColour(linkArea.translated(0, plain.top() - withCom.top()), Qt::red)); // Hint2 at the link's place
    // Beside a link the second hint starts further right, so it is looked for from x 135, clear of
    // the link area.
    EXPECT_TRUE(hasColour(QRect(withCom.topLeft() + QPoint(135, 43), QSize(200, 10)), Qt::red));

    // The hand cursor over the link only.
    const QPoint link = withCom.topLeft() + QPoint(70, 48);
    QTest::mouseMove(rows, link);
    EXPECT_EQ(rows->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(rows, withCom.topLeft() + QPoint(70, 20));
    EXPECT_EQ(rows->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(rows, plain.topLeft() + QPoint(70, 48));
    EXPECT_EQ(rows->cursor().shape(), Qt::ArrowCursor);

    // Releasing the button on the link asks first; only Yes registers.
    prompts.QueueResult(prNo);
    QTest::mouseClick(rows, Qt::LeftButton, {}, link);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "注册组件?");
    EXPECT_EQ(boxes[0].caption, "VSQL");
    prompts.QueueResult(prYes);
    QTest::mouseClick(rows, Qt::LeftButton, {}, link);
    // The registration runs as a separate process, so its file may appear some time after the
    // click returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(registered); }, 5000));
    QTest::mouseClick(rows, Qt::LeftButton, {}, plain.topLeft() + QPoint(70, 48)); // no link on this row
    EXPECT_EQ(boxes.size(), 2);
    // The single clicks so far have not started the tool; that takes the double click below.
    EXPECT_FALSE(QFile::exists(ran));

    QTest::mouseDClick(rows, Qt::LeftButton, {}, plain.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ran); }, 5000));
}

TEST(ManagerInstance, OnePerEngineInstance)
{
    // A random name keeps the test clear of other test runs and of a manager that is really
    // running.
    const QString name = QStringLiteral("Inst%1").arg(QRandomGenerator::global()->generate());
    auto first = TakeManagerInstance(name);
    ASSERT_TRUE(first);
    // The second is told which manager holds the name: that of another program folder, say.
    QString holder;
    EXPECT_FALSE(TakeManagerInstance(name, &holder));
    // The holder is named by the path of its program; here the test program holds the name itself.
    EXPECT_EQ(holder, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(TakeManagerInstance(name + "x")); // another instance runs beside it
    // Dropping the returned object releases the name, so it can be taken again at once.
    first.reset();
    EXPECT_TRUE(TakeManagerInstance(name));
}

TEST(AboutPage, ReadsTheMarkers)
{
    struct Case {
        QString body;
        QString web, about, message;
    };
    const Case cases[] = {
        {"<html><TITLE>[/@www.example.test/]</title><meta name=\"description\" content=\"[/@http://x/a/]\">",
         "www.example.test", "http://x/a", ""},
        {"<title>[/Hello/]</title>", "about.host", "about:blank", ""}, // the empty description wins
        {"<title>[/@w/]</title><meta name=\"description\" content=\"[/Notice/]\">", "w", "about:blank", "Notice"},
    };
    for (const Case &k : cases) {
        const TAboutResult r = ParseAboutPage(k.body, "about.host");
        EXPECT_EQ(r.WebAddress, k.web) << k.body.toStdString();
        EXPECT_EQ(r.AboutAddress, k.about);
        EXPECT_EQ(r.Message, k.message);
    }
    // The tray balloon never sees markup from the server.
    EXPECT_EQ(BalloonText("<b>x</b>&amp;<img src=a>"), "＜b＞x＜/b＞＆amp;＜img src=a＞");
    EXPECT_EQ(BalloonText("维护通知 10:00"), "维护通知 10:00");
    // The markers are found whatever their case, while the text between them keeps its own. A
    // missing end marker gives an empty string, not the rest of the text.
    EXPECT_EQ(ExtractBetween("aSTARTxYzENDb", "start", "end"), "xYz");
    EXPECT_EQ(ExtractBetween("start only", "start", "end"), "");
}

// Runs one fetch to its end and returns what it reports. The signal comes for failures too, so the
// optional tells a failed fetch from one that never answered.
TAboutResult Fetch(const QString &host, int port, int limitMs = TGetABout::kTimeoutMs)
{
    TGetABout about(host, port, nullptr, limitMs);
    std::optional<TAboutResult> result;
    QObject::connect(&about, &TGetABout::done, [&](const TAboutResult &r) { result = r; });
    about.Start();
    // This limit is longer than the fetch's own, so the fetch should give up first. ADD_FAILURE
    // marks the test as failed even where the caller expects an unsuccessful result.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 15000))
        ADD_FAILURE() << "no answer from the about fetch";
    return result.value_or(TAboutResult{});
}

TEST(AboutPage, FetchesOnlyItsHostWithinItsLimits)
{
    const QByteArray body = "<title>[/@site.test/]</title>";
    OneAnswerServer ok("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const TAboutResult r = Fetch("127.0.0.1", ok.serverPort());
    EXPECT_TRUE(r.Success);
    EXPECT_EQ(r.WebAddress, "site.test");
    EXPECT_TRUE(ok.request.startsWith("GET / HTTP/1.1\r\n"));
    EXPECT_TRUE(ok.request.contains("Accept-Language: zh-cn"));

    // A redirect counts as a failure and is not followed, so the fetch cannot be led to another
    // host.
    OneAnswerServer redirect("HTTP/1.1 302 Found\r\nLocation: http://elsewhere.test/\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(Fetch("127.0.0.1", redirect.serverPort()).Success);

    // 1000 bytes over the limit, in an answer that is otherwise valid, so the size alone makes it
    // fail.
    const QByteArray huge(TGetABout::kMaxBytes + 1000, 'x');
    OneAnswerServer big("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(huge.size()) + "\r\n\r\n" + huge);
    EXPECT_FALSE(Fetch("127.0.0.1", big.serverPort()).Success);

    EXPECT_FALSE(Fetch("", 80).Success); // no about server configured
}

// A server that sends its header at once, then the body one byte at a time, `everyMs` apart:
// never silent, never done.
class DrippingServer : public QTcpServer {
public:
    DrippingServer(QByteArray body, int everyMs) : m_answer(std::move(body))
    {
        listen(QHostAddress::LocalHost, 0);
        m_timer.setInterval(everyMs);
        connect(this, &QTcpServer::newConnection, this, [this] {
            m_socket = nextPendingConnection();
            // The full length is announced at once, so the client knows that the body is
            // unfinished as long as bytes are still to come.
            m_socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_answer.size()) + "\r\n\r\n");
            m_timer.start();
        });
        // The timer starts only after a connection has set m_socket, so the pointer is valid at
        // the first tick. Once the body is used up, further ticks write nothing.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_sent < m_answer.size())
                m_socket->write(m_answer.mid(m_sent++, 1));
        });
    }

private:
    QByteArray m_answer;
    QTimer m_timer;
    // There is room for one connection: a second would take over this pointer and carry on from
    // m_sent.
    QTcpSocket *m_socket = nullptr;
    qsizetype m_sent = 0;
};

TEST(AboutPage, ADrippingServerCannotHoldTheFetch)
{
    // The answer would take a minute; the fetch gives up at its limit (10 s in the product,
    // 1.5 s here), though bytes keep coming well within it.
    const QByteArray body = "<title>[/@site.test/]</title>";
    // The 29 characters of the body are padded to 80, sent 750 ms apart: 80 times 750 ms is one
    // minute. In the 1500 ms allowed only about two bytes arrive, yet no gap is as long as the
    // limit, so a timer restarted by each byte would never fire.
    DrippingServer slow(body + QByteArray(80 - body.size(), ' '), 1000 * 60 / 80);
    EXPECT_FALSE(Fetch("127.0.0.1", slow.serverPort(), 1500).Success);
}

} // namespace
