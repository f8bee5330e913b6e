// The log view's rules and the block's log slots.
#include "dbtool/engineblock.h"
#include "dbtool/enginelog.h"
#include "tests/support/gtestqt.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// A fixed clock keeps the expected stamps exact; its 7 seconds never show, since 12:00:07 is
// printed as 12:00.
const QDateTime kNow(QDate(2024, 5, 10), QTime(12, 0, 7));

TEST(LogDisplayLines, CutsAt72BytesWithoutSplittingACharacter)
{
    const QString indent(12, u' ');
    struct Case {
        QString text;
        bool showTime;
        QStringList expected;
    };
    // Widths count bytes in an encoding where 中 takes two, so 71 letters plus 中 would make 73.
    // Continuation lines start with the 12 blanks of indent, and an empty text gives no line at
    // all.
    const Case cases[] = {
        {QString(72, u'a'), false, {QString(72, u'a')}},
        {QString(73, u'a'), false, {QString(72, u'a'), indent + u'a'}},
        // The 72nd byte would be the first half of 中: the character moves to the next line.
        {QString(71, u'a') + QStringLiteral("中b"), false, {QString(71, u'a'), indent + QStringLiteral("中b")}},
        // A remainder of blanks ends the text after the first line.
        {QString(72, u'a') + QStringLiteral("    "), false, {QString(72, u'a')}},
        {QStringLiteral("  VSQLAdmin x"), true, {QStringLiteral("[24-05-10 12:00] VSQLAdmin x")}},
        {QString(), false, {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(LogDisplayLines(k.text, k.showTime, kNow), k.expected) << k.text.toStdString();
    const QStringList timed = LogDisplayLines(u' ' + QString(80, u'x'), true, kNow);
    // With the time shown the indent grows to 27 blanks; the x right after them rules out a wider
    // one.
    ASSERT_EQ(timed.size(), 2);
    EXPECT_TRUE(timed[1].startsWith(QString(27, u' ') + u'x'));
}

TEST(FilterEngineLogLine, DropsMarksAndCutsTheStamp)
{
    const QString stamp = QStringLiteral("2024-05-10 12:00:00.12 ");
    EXPECT_FALSE(FilterEngineLogLine(clBlack, QString()));
    EXPECT_FALSE(FilterEngineLogLine(clBlack, stamp + QStringLiteral("将 SQL Server 消息记录在文件 x")));
    const auto plain = FilterEngineLogLine(clBlack, stamp + QStringLiteral("LOG:  ready"));
    ASSERT_TRUE(plain);
    // The 23-character stamp gives way to two blanks, and the colour passed in is kept.
    EXPECT_EQ(plain->text, QStringLiteral("  LOG:  ready"));
    EXPECT_EQ(plain->colour, clBlack);
    const auto tab = FilterEngineLogLine(clBlack, QStringLiteral("\tversion 15"));
    // A leading tab is replaced by the label, and the line turns red though black was passed in.
    EXPECT_EQ(tab->text, QStringLiteral("  MsVersion version 15"));
    EXPECT_EQ(tab->colour, clRed);
    EXPECT_EQ(FilterEngineLogLine(clBlack, QStringLiteral("*alarm"))->text, QStringLiteral("alarm"));
}

TEST(EngineBlock, SlotsCarryGbkTextAndColourBetweenTwoOpeners)
{
    // A random name keeps a block left by another run from turning obCreated into obOpened.
    const QString name = QStringLiteral("V6.0_test%1").arg(QRandomGenerator::global()->generate());
    const QByteArray object = EngineBlockObjectName(name);
    // Declared before both openers, so it runs after their destructors, and also when an ASSERT
    // leaves the test early.
    const auto removeObject = qScopeGuard([&] { ::shm_unlink(object.constData()); });
    TEngineBlock manager;
    const mode_t umask = ::umask(0); // even so, no other account may open it
    ASSERT_EQ(manager.OpenEngineBlock(name, ::geteuid()), TEngineBlock::obCreated);
    ::umask(umask);
    struct stat st {};
    ASSERT_EQ(::stat(("/dev/shm" + object).constData(), &st), 0);
    // 07777 masks off the file type and keeps the permission, set-id and sticky bits for the
    // comparison.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    TEngineBlock engine;
    ASSERT_EQ(engine.OpenEngineBlock(name, ::geteuid()), TEngineBlock::obOpened);
    manager.SetManager(1234);
    engine.SetEnginePid(5678);
    EXPECT_EQ(engine.Manager(), 1234);
    EXPECT_EQ(manager.EnginePid(), 5678);

    engine.WriteSlot(127, QStringLiteral("启动 ok"), clRed);
    EXPECT_EQ(manager.ReadSlot(127).text, QStringLiteral("启动 ok"));
    EXPECT_EQ(manager.ReadSlot(127).colour, clRed);
    // 127 ASCII bytes then a double-byte character: the character does not fit.
    engine.WriteSlot(0, QString(127, u'a') + QStringLiteral("中"), clBlue);
    // 127 + 2 bytes would make 129, so 中 is dropped whole and no stray half of it stays in the
    // slot.
    EXPECT_EQ(manager.ReadSlot(0).text, QString(127, u'a'));
    EXPECT_EQ(manager.ReadSlot(128).text, QString());
    EXPECT_EQ(manager.ReadSlot(-1).text, QString());
}

TEST(AliveMark, IsHeldByOneLauncherAtATime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("V6.0_x_Bak"));
    EXPECT_FALSE(EngineAlive(path));
    TAliveMark first;
    ASSERT_TRUE(first.Take(path));
    EXPECT_TRUE(EngineAlive(path));
    TAliveMark second;
    // Both marks live in one process, so the hold has to conflict between objects; classic fcntl
    // record locks, which belong to the process, would let this second Take succeed.
    EXPECT_FALSE(second.Take(path));
    first.Release();
    EXPECT_FALSE(EngineAlive(path));
    EXPECT_TRUE(second.Take(path));
}

} // namespace
