/*
 * Prints receipts to loopback sockets and a device node and compares what arrives, byte for byte,
 * with ESC/POS sequences written out in hex. A test first sets the layout and the printer names in
 * gPosPrint and gBackPrint, then prints, then asks a TPrinterListener for the job, which blocks
 * until the listener's thread has read a connection to its end. Failures are judged by the return
 * value and the recorded prompts. Some tests call SendRawJob or PrintRawJobs directly, to check
 * sharing, retries and deadlines apart from the receipt layout.
 */
#include "devices/posprint.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "tests/devices/receiptstation.h"
#include "tests/support/threads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QCursor>
#include <QGuiApplication>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Expected once per job, after the last copy's cut, unless PosOpenBox is off.
const QByteArray kDrawer = Hex("1B 70 00 3C FF");
const QByteArray kEscCut = Hex("1B 69");

class Receipt : public ReceiptStation {
protected:
    // Prints as the preview's print button does and returns what reached the printer.
    QByteArray Print(const QStringList &lines, int title, int logo, int copies = 1)
    {
        // On a failed print the prompts explain why, and Job() below then gives up after 30 s with
        // an empty array. Job() returns the first job this listener ever received, so a second
        // Print in one test would get the old bytes back; tests that print again use a listener of
        // their own.
        EXPECT_TRUE(PrintRichEditLines(lines, title, logo, copies)) << prompts.Texts().join(" ").toStdString();
        return printer.Job();
    }

    // A logo picture `width` x `height`, black where `black` says, switched on.
    QString UseLogo(int width, int height, bool (*black)(int x, int y), const char *suffix = "bmp")
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QString path = folder.filePath(QStringLiteral("logo.") + suffix);
        // The comparison is case-sensitive: "bmp" alone gives a bitmap, and "JPG" falls through to
        // JPEG. Quality 100 keeps the compression from blurring black dots into white ones.
        EXPECT_TRUE(image.save(path, suffix == QByteArray("bmp") ? "BMP" : "JPG", 100));
        WriteSettingBool(PosLayoutKey("CheckBox_Pos_Logo"), true);
        WriteSetting(PosLayoutKey("KWEdit_Pos_Logo"), path);
        return path;
    }
};

bool AllBlack(int, int)
{
    return true;
}
bool AllWhite(int, int)
{
    return false;
}

} // namespace

// The title has five spaces before it for every kind: TITLE at double width takes 10 of 32
// columns, half of the remaining 22 is 11, and five double-width spaces fill 10 of those. Kinds 3
// and 4 expect the same padding although their two size commands are equal.
TEST_F(Receipt, EachKindSendsItsSizeCommandsAndCut)
{
    struct Case {
        int kind;
        const char *titleSize; // size 3, double height and width
        const char *normal;
        const char *cut;
    } cases[] = {
        {0, "1B 21 30", "1B 21 00", "1B 69"}, {1, "1B 21 30", "1B 21 00", "1D 56 31"},
        {2, "1B 21 30", "1B 21 00", "1B 69"}, {3, "1D 21 00", "1D 21 00", "1B 69"},
        {4, "1D 21 00", "1D 21 00", "1B 69"}, {5, "1B 21 30", "1B 21 00", "1B 69"},
        {6, "1B 21 30", "1B 21 00", "1B 69"}, {7, "1B 21 30", "1B 21 00", "1B 69"},
        {8, "1B 21 30", "1B 21 00", "1B 69"},
    };
    SetLayout("KWComboBox_Pos_Font", 3);
    for (const Case &c : cases) {
        SetLayout("KWComboBox_Pos_Dyjlx", c.kind);
        // A new listener for each kind, because Job() would otherwise keep returning the job of
        // kind 0.
        TPrinterListener kindPrinter;
        gPosPrint.PosPrint = kindPrinter.Name();
        ASSERT_TRUE(PrintRichEditLines({"No.8", "TITLE", "END"}, 1, -1, 1));
        EXPECT_EQ(kindPrinter.Job(),
                  "No.8\n" + Hex(c.titleSize) + "     TITLE\n" + Hex(c.normal) + "END\n" + Hex(c.cut) + kDrawer)
            << "kind " << c.kind;
    }
}

// The title is four GBK bytes, so four columns of 32. At single width (32 - 4) / 2 gives 14
// spaces; at double width it takes 8 columns, and the 12 left on each side are six double-width
// spaces.
TEST_F(Receipt, TitleCentredAtSingleAndDoubleWidth)
{
    const QByteArray title = Hex("D0 A1 C6 B1"); // 小票
    SetLayout("KWComboBox_Pos_Font", 0);
    {
        TPrinterListener single;
        gPosPrint.PosPrint = single.Name();
        ASSERT_TRUE(PrintRichEditLines({"小票"}, 0, -1, 1));
        EXPECT_EQ(single.Job(),
                  Hex("1B 21 00") + QByteArray(14, ' ') + title + "\n" + Hex("1B 21 00") + kEscCut + kDrawer);
    }
    SetLayout("KWComboBox_Pos_Font", 2);
    // Back to the fixture's printer, since Print reads its result from there.
    gPosPrint.PosPrint = printer.Name();
    EXPECT_EQ(Print({"小票"}, 0, -1),
              Hex("1B 21 20") + QByteArray(6, ' ') + title + "\n" + Hex("1B 21 00") + kEscCut + kDrawer);
}

// Both copies travel in one job on one connection, so comparing the first job covers them both.
TEST_F(Receipt, EveryCopyIsCutAndTheDrawerKicksOnceAfterTheLast)
{
    EXPECT_EQ(Print({"A", "B"}, -1, -1, 2), "A\nB\n" + kEscCut + "A\nB\n" + kEscCut + kDrawer);

    // With both switches off the copies follow each other with nothing between or after them.
    gPosPrint.PosCut = false;
    gPosPrint.PosOpenBox = false;
    TPrinterListener plain;
    gPosPrint.PosPrint = plain.Name();
    ASSERT_TRUE(PrintRichEditLines({"A"}, -1, -1, 2));
    EXPECT_EQ(plain.Job(), "A\nA\n");
}

// A band is 24 dots high, three bytes per column with the top dot in the highest bit. Ten black
// rows make FF for rows 0-7, C0 for rows 8-9 and 00 for the rest, repeated for the two columns; 02
// 00 is the width, low byte first.
TEST_F(Receipt, LogoTenDotsHighIsOneBandWhiteBelow)
{
    UseLogo(2, 10, AllBlack);
    // Each column: rows 0-7, rows 8-9 then white, rows 16-23 white.
    EXPECT_EQ(Print({"A"}, -1, 0),
              Hex("1B 40 0A 1B 33 18 1B 2A 21 02 00 FF C0 00 FF C0 00 1B 33 1E 0A") + "A\n" + kEscCut + kDrawer);
}

TEST_F(Receipt, LogoPictureFormats)
{
    const QByteArray expected = Hex("1B 40 0A 1B 33 18 1B 2A 21 02 00 FF C0 00 FF C0 00 1B 33 1E 0A");
    UseLogo(2, 10, AllBlack, "JPG"); // the extension, in any case, says JPEG
    EXPECT_TRUE(Print({"A"}, -1, 0).startsWith(expected));

    // Anything else is read as a bitmap: a PNG under another name prints no logo, silently.
    TPrinterListener second;
    gPosPrint.PosPrint = second.Name();
    QImage(2, 10, QImage::Format_RGB32).save(folder.filePath("logo.png"), "PNG");
    // The logo switch is still on from UseLogo, so the missing logo comes from the picture and not
    // from the setting.
    WriteSetting(PosLayoutKey("KWEdit_Pos_Logo"), folder.filePath("logo.png"));
    ASSERT_TRUE(PrintRichEditLines({"A"}, -1, 0, 1));
    EXPECT_EQ(second.Job(), "A\n" + kEscCut + kDrawer);
    EXPECT_TRUE(prompts.Entries().isEmpty());
}

// 300 is 2C 01, low byte first: 44 + 1 * 256. Thirty rows need two bands, 24 + 6.
TEST_F(Receipt, LogoThreeHundredDotsWideStartsEachBandWithItsWidth)
{
    UseLogo(300, 30, AllWhite);
    const QByteArray job = Print({"A"}, -1, 0);
    const QByteArray band = Hex("1B 2A 21 2C 01");
    // Five command bytes, then three bytes for each of the 300 columns: 905.
    const int bandBytes = 5 + 300 * 3;
    // The first band starts after the six opening bytes 1B 40 0A 1B 33 18.
    EXPECT_EQ(job.mid(6, 5), band);
    EXPECT_EQ(job.mid(6 + bandBytes, 6), "\n" + band); // the second band, after a line feed
    EXPECT_EQ(job.mid(6 + 2 * bandBytes + 1), Hex("1B 33 1E 0A") + "A\n" + kEscCut + kDrawer);
}

TEST_F(Receipt, LogoLargerThanThirtyTwoKilobytesIsSentWhole)
{
    UseLogo(1000, 250, AllBlack);
    const QByteArray job = Print({"A"}, -1, 0);
    // 250 rows / 24 round up to eleven bands of 3005 bytes. With six opening bytes, ten line feeds
    // between the bands and four closing bytes that is 33075, just past 32768.
    const qsizetype logo = 6 + 11 * (5 + 3000) + 10 + 4; // eleven bands
    ASSERT_GT(logo, 32768);
    EXPECT_EQ(job.size(), logo + 2 + kEscCut.size() + kDrawer.size());
    EXPECT_TRUE(job.endsWith(Hex("1B 33 1E 0A") + "A\n" + kEscCut + kDrawer));
}

// Three line feeds are expected: two from the text and one that ends the line. TITLE at single
// width gets (32 - 5) / 2 = 13 spaces, rounded down.
TEST_F(Receipt, LineOfLineFeedsCountsAsOneLineAndNoLogoBeforeTheTitle)
{
    UseLogo(2, 10, AllBlack);
    // The logo index names the title line: no logo. The feeds are one line before it.
    EXPECT_EQ(Print({"\n\n", "TITLE"}, 1, 1),
              "\n\n\n" + Hex("1B 21 00") + QByteArray(13, ' ') + "TITLE\n" + Hex("1B 21 00") + kEscCut + kDrawer);

    // A logo index past the last line prints no logo.
    TPrinterListener second;
    gPosPrint.PosPrint = second.Name();
    ASSERT_TRUE(PrintRichEditLines({"\n\n", "A"}, -1, 2, 1));
    EXPECT_EQ(second.Job(), "\n\n\nA\n" + kEscCut + kDrawer);
}

// The emoji is two UTF-16 units in a QString, yet one A1 F5 is expected for it, so the replacement
// has to work on whole characters and not on single units.
TEST_F(Receipt, TextIsGbkAndACharacterOutsideItPrintsAsAMarkNotAQuestionMark)
{
    // "□" is A1 F5.
    EXPECT_EQ(Print({"宫保鸡丁😀", "合计"}, -1, -1),
              Hex("B9 AC B1 A3 BC A6 B6 A1 A1 F5 0A BA CF BC C6 0A") + kEscCut + kDrawer);
}

TEST_F(Receipt, FailuresAreShownAndNothingPrints)
{
    // The port is bound but not listening, so a connection to it is refused.
    TPrinterListener closed(TPrinterListener::Busy); // never free
    TPrinterListener losesJobs(TPrinterListener::DroppingJobs);
    const QString file = folder.filePath("not-a-printer");
    QFile(file).open(QIODevice::WriteOnly);
    const QString noPrinter = QStringLiteral("打印失败:请选择小票打印机");
    const QString driverError = QStringLiteral("打印失败:打印机驱动出错");
    struct Case {
        // In the first two rows a kitchen printer is set while the receipt printer is not; with
        // neither set the message is a different one, which WithoutAnyPrinterNothingIsInstalled
        // checks.
        QString receiptPrinter;
        QString kitchenPrinter;
        QString message;
    } cases[] = {
        {"无", printer.Name(), noPrinter},
        {"", printer.Name(), noPrinter},
        {"NoSuchQueue", printer.Name(), driverError}, // not installed
        {closed.Name(), "无", driverError},           // nobody listening
        {losesJobs.Name(), "无", driverError},        // the job never reached it
        {file, "无", driverError},                    // a file is no printer
    };
    for (const Case &c : cases) {
        gPosPrint.PosPrint = c.receiptPrinter;
        gBackPrint.BackPrint = c.kitchenPrinter;
        prompts.Clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(PrintRichEditLines({"A"}, -1, -1, 1)) << c.receiptPrinter.toStdString();
        EXPECT_EQ(prompts.Texts(), QStringList{c.message}) << c.receiptPrinter.toStdString();
        EXPECT_LT(clock.elapsed(), 15000) << c.receiptPrinter.toStdString(); // gives up in seconds, not minutes
    }
    // Jobs() with no count returns at once with what has arrived, so this adds no wait.
    EXPECT_TRUE(printer.Jobs().isEmpty());
    EXPECT_EQ(QFile(file).size(), 0);
}

TEST_F(Receipt, WithoutAnyPrinterNothingIsInstalled)
{
    gPosPrint.PosPrint = QStringLiteral("无");
    gBackPrint.BackPrint = QStringLiteral("无");
    // The expected message needs an empty printer list, and a queue installed on the machine
    // running the test would fill it.
    if (!InstalledPrinters().isEmpty())
        GTEST_SKIP() << "this machine has print queues";
    EXPECT_FALSE(PrintRichEditLines({"A"}, -1, -1, 1));
    EXPECT_EQ(prompts.Texts(), QStringList{"打印失败:没有安装打印机"});
}

TEST_F(Receipt, InstalledPrintersHoldTheStationsRawPrinters)
{
    gBackPrint.BackPrint = QStringLiteral("socket://127.0.0.1:9100");
    const QStringList names = InstalledPrinters();
    EXPECT_TRUE(names.contains(printer.Name()));
    EXPECT_TRUE(names.contains("socket://127.0.0.1:9100"));
}

// Each job is far larger than one 4096-byte read, and the listener stores one entry per
// connection, so a job split or mixed with the other would not match.
TEST_F(Receipt, TwoStationsOnOnePrinterNeverInterleave)
{
    const QByteArray jobs[2] = {QByteArray(300000, 'a') + "end of a", QByteArray(300000, 'b') + "end of b"};
    bool sent[2] = {false, false};
    RunOnThreads(2, [&](int i) { sent[i] = SendRawJob(printer.Name(), jobs[i]); });
    EXPECT_TRUE(sent[0]);
    EXPECT_TRUE(sent[1]);
    QList<QByteArray> received = printer.Jobs(2);
    // Either thread may connect first, so the jobs are sorted before they are compared.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (QList<QByteArray>{jobs[0], jobs[1]}));
}

TEST_F(Receipt, APrinterBusyWithAnotherStationGetsTheJobOnceFree)
{
    TPrinterListener busy(TPrinterListener::Busy);
    // Taken before the thread starts; a refusal already included in this count could leave the
    // loop below waiting for another one. The counter covers the whole machine, not just this
    // port.
    const long refusedBefore = RefusedConnections();
    bool sent = false;
    std::unique_ptr<QThread> station(QThread::create([&] { sent = SendRawJob(busy.Name(), "ticket"); }));
    station->start();
    // The printer frees up once the station has been turned away.
    while (RefusedConnections() == refusedBefore && !station->isFinished())
        QThread::yieldCurrentThread();
    busy.StartServing();
    // The wait comes before sent is read, because the other thread writes it, and before the
    // QThread object is destroyed, which must not happen while it runs.
    station->wait();
    EXPECT_TRUE(sent);
    EXPECT_EQ(busy.Job(), "ticket");
}

TEST_F(Receipt, PrinterDeviceReceivesTheJob)
{
    const QString fifo = folder.filePath("lp0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO needs a reader before a writer can open it without blocking. O_NONBLOCK lets this
    // open return although no writer exists yet, and the pipe then holds the bytes until the read
    // below.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    gPosPrint.PosPrint = fifo;
    ASSERT_TRUE(PrintRichEditLines({"A"}, -1, -1, 1)) << prompts.Texts().join(" ").toStdString();
    char buffer[64];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // A failed read gives -1, and QByteArray takes a negative length to mean a zero-terminated
    // string, which buffer need not be; clamped to 0 it compares as empty.
    EXPECT_EQ(QByteArray(buffer, int(qMax<ssize_t>(n, 0))), "A\n" + kEscCut + kDrawer);
}

TEST_F(Receipt, AReceiptIsPrintedOnlyWhenThePrinterTookEveryByteAndEndedTheJob)
{
    // About 61 KB: more than a hung printer's buffers take.
    const QStringList lines(2000, QStringLiteral("宫保鸡丁            1/份  28.00"));
    // Built from the same lines and the station's current layout, as the reference for what the
    // slow printer must have read.
    const QByteArray bytes = ReceiptBytes(lines, -1, -1, 1, StationReceiptLayout());
    const struct {
        const char *name;
        TPrinterListener::TMode mode;
        bool printed;
    } cases[] = {
        {"refusing", TPrinterListener::Busy, false},
        {"resetting", TPrinterListener::DroppingJobs, false},
        {"never reading", TPrinterListener::NeverReading, false},
        {"slow", TPrinterListener::Slow, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Clear();
        TPrinterListener faulty(c.mode);
        gPosPrint.PosPrint = faulty.Name();
        EXPECT_EQ(PrintRichEditLines(lines, -1, -1, 1), c.printed);
        EXPECT_EQ(prompts.Texts(), c.printed ? QStringList() : QStringList{"打印失败:打印机驱动出错"});
        // Asked only where a job is due: for the other printers Job() would wait its full 30 s.
        if (c.printed)
            EXPECT_EQ(faulty.Job(), bytes);
    }
}

// Jobs handed over with a deadline (a new order's) are given up when it passes: one under way to a
// printer that never ends the job stops waiting then, well inside the printer's own 5 s; one whose
// turn comes after it is not sent at all, so it surely did not print.
TEST_F(Receipt, JobsPastTheirDeadlineAreGivenUp)
{
    TPrinterListener silent(TPrinterListener::NeverReading), serving;
    // The second starts counting here, and both PrintRawJobs calls share it, so it has already run
    // out when the late job is handed over.
    const QDeadlineTimer deadline(1000);
    QElapsedTimer clock;
    clock.start();
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int printed = -1;
    const TPrintOutcome cut = PrintRawJobs(silent.Name(), {"ticket", "split ticket"}, &printed, deadline);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(cut.Printed);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(cut.Error, "收完后没有在限时内结束");
    // The silent printer accepted the connection and may hold the ticket, so this failure must not
    // be reported as a job that surely did not print.
    EXPECT_FALSE(JobNeverReachedPrinter(cut.Error));

    const TPrintOutcome late = PrintRawJobs(serving.Name(), {"late"}, nullptr, deadline);
    EXPECT_FALSE(late.Printed);
    EXPECT_EQ(late.Error, "在限时内没有轮到打印");
    EXPECT_TRUE(JobNeverReachedPrinter(late.Error));
    // A later job acts as a marker: connections are served in order, so had "late" been sent, it
    // would stand before END in the list.
    ASSERT_TRUE(SendRawJob(serving.Name(), "END"));
    EXPECT_EQ(serving.Jobs(1), QList<QByteArray>{"END"});
}

TEST_F(Receipt, TheWindowKeepsRunningUnderABusyCursorWhileASlowPrinterReads)
{
    TPrinterListener slow(TPrinterListener::Slow);
    gPosPrint.PosPrint = slow.Name();
    int ticks = 0;
    bool busy = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // Once false it stays false, so a single tick without the busy cursor fails the test.
        busy =
            busy && QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
    });
    // An interval of 0 fires on each pass of the event loop. The timer must start before the print
    // call, which returns only with the result, so ticks are counted only if that call keeps
    // events running.
    timer.start(0);
    EXPECT_TRUE(PrintRichEditLines(QStringList(500, QStringLiteral("宫保鸡丁  1/份  28.00")), -1, -1, 1));
    timer.stop();
    EXPECT_GT(ticks, 0); // timers (and painting) went on while the printer read
    EXPECT_TRUE(busy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // and the cursor is back with the result
}
