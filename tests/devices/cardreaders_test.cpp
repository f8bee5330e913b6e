// Member cards read through the simulated readers, whose state the tests set in the program
// folder's files: the reader's port, the card, its code or sector key and its data.
#include "devices/cardreaders.h"
#include "devices/cardreadersim.h"
#include "core/globals.h"
#include "core/inifile.h"
#include "core/prompts.h"
#include "core/protectedsettings.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The 4442 card's memory: the number as 20 bytes from address 32.
QString ContactMemory(const QByteArray &number)
{
    // The 32 filler bytes put the number at address 32. It is padded with zero bytes to 20, or cut
    // there if longer, so the hex text always covers 52 bytes: 8800123 becomes seven digits and 13
    // zeros.
    return QString::fromLatin1((QByteArray(32, '\xFF') + number.leftJustified(20, '\0', true)).toHex());
}

// One row of the table below: the station's settings and the card on the reader, then what
// ReadMemberCard must return, leave in the edit and report. Rows are filled by position, so a new
// field has to be added to all of them.
struct CardCase {
    const char *name;
    bool useCard;
    int readerType;         // [syssetup] sReaderType: 0 contact, 1 contactless
    const char *readerPort; // where the simulated reader stands
    bool inserted;
    const char *cardSecret; // 4442 code or Mifare sector key on the card
    QByteArray data;        // 4442: bytes from address 32; Mifare: block 1
    bool readFails;
    bool result;
    const char *number; // the edit's text afterwards
    QStringList messages;
};

// Runs ReadMemberCard against simulated libraries. SetUpReader writes the station's settings and
// the state of the simulated reader and card, the read goes through the simulators, and the tests
// then look at the edit, the recorded prompts and the log of library calls. The log and the
// connection handles outlive a single read, so tests clear the log wherever they compare calls.
class CardReaders : public ::testing::Test {
protected:
    CardReaders()
    {
        // The order counts: the globals come first because SetUpReader writes through
        // gSettingsIni, and the simulators' folder must exist before their files are written.
        // Resetting the handles keeps a connection from an earlier test from being closed in the
        // first read here.
        InitGlobals(folder.path());
        SetProtectedSettingsKeyPath(folder.filePath(QStringLiteral("protected.key")));
        QDir().mkpath(CardReaderSimFolder());
        SetMwrIc(std::make_unique<TSimMwrIc>());
        SetMwrF(std::make_unique<TSimMwrF>());
        ResetCardReaderHandles();
    }
    // The flag is global and would otherwise leave member cards switched on for later tests.
    ~CardReaders() override { gUseMemberCard = false; }

    // The station's reader on COM1 with key `key` and the simulated reader and card.
    void SetUpReader(const CardCase &c)
    {
        // Contact cases that match carry the first six digits of this key as the card's code,
        // contactless ones all twelve as the sector key.
        const QString key = QStringLiteral("3a9c5e17b2d4");
        gUseMemberCard = c.useCard;
        gSettingsIni->WriteInteger(QStringLiteral("syssetup"), QStringLiteral("sReaderType"), c.readerType);
        gSettingsIni->WriteInteger(QStringLiteral("syssetup"), QStringLiteral("sCardCom"), 1);
        // The key is stored in protected form, for which the constructor has already set the key
        // path.
        gSettingsIni->WriteString(QStringLiteral("syssetup"), QStringLiteral("sReaderPwd"), ProtectSetting(key));
        // Reader type 2 also takes the contactless branch. That does no harm, as its case expects
        // no library call at all.
        const bool contact = c.readerType == 0;
        TIniFile sim(CardReaderSimFolder() + (contact ? "Mwr_ic.ini" : "Mwr_F.ini"));
        sim.WriteString(QStringLiteral("Reader"), QStringLiteral("Port"), QString::fromLatin1(c.readerPort));
        sim.WriteBool(QStringLiteral("Card"), QStringLiteral("Inserted"), c.inserted);
        sim.WriteBool(QStringLiteral("Card"), QStringLiteral("ReadFails"), c.readFails);
        if (contact) {
            sim.WriteString(QStringLiteral("Card"), QStringLiteral("Code"), QString::fromLatin1(c.cardSecret));
            sim.WriteString(QStringLiteral("Card"), QStringLiteral("Memory"), ContactMemory(c.data));
        } else {
            sim.WriteString(QStringLiteral("Card"), QStringLiteral("Key"), QString::fromLatin1(c.cardSecret));
            sim.WriteString(QStringLiteral("Card"), QStringLiteral("Block1"), QString::fromLatin1(c.data.toHex()));
        }
    }

    QTemporaryDir folder;
    TRecordedPrompts prompts;
};

// Sixteen digits fill the whole block and leave no room for an FF byte to end the number. Defined
// ahead of the table because objects in one source file are initialised in the order they appear,
// and a row copies it.
const QByteArray kSixteen = "6200112233445566";

// The tests below pick rows 2 and 8 by index, so new rows belong after those. The two kinds differ
// on a wrong secret: the contact read warns and still returns the number, the contactless one
// fails without a message.
const CardCase kCases[] = {
    {"ReaderOff", false, 0, "COM1", true, "3a9c5e", "8800123", false, false, "old", {}},
    {"TypeTwo", true, 2, "COM1", true, "3a9c5e", "8800123", false, false, "old", {}},
    {"ContactReads", true, 0, "COM1", true, "3a9c5e", "8800123", false, true, "8800123", {}},
    {"ContactTrimmed", true, 0, "COM1", true, "3a9c5e", "  8800123\t ", false, true, "8800123", {}},
    {"ContactNoReaderOnPort",
     true,
     0,
     "COM2",
     true,
     "3a9c5e",
     "8800123",
     false,
     false,
     "old",
     {QStringLiteral("打开读卡器失败！")}},
    {"ContactNoCard",
     true,
     0,
     "COM1",
     false,
     "3a9c5e",
     "8800123",
     false,
     false,
     "old",
     {QStringLiteral("没找到卡片，请插入4442卡！")}},
    {"ContactWrongCodeStillReads",
     true,
     0,
     "COM1",
     true,
     "112233",
     "8800123",
     false,
     true,
     "8800123",
     {QStringLiteral("卡片密码错误！")}},
    {"ContactDataUnreadable",
     true,
     0,
     "COM1",
     true,
     "3a9c5e",
     "8800123",
     true,
     false,
     "old",
     {QStringLiteral("读IC卡数据失败！")}},
    {"MifareEndsAtFF",
     true,
     1,
     "COM1",
     true,
     "3A9C5E17B2D4",
     QByteArray("1234567") + QByteArray(9, '\xFF'),
     false,
     true,
     "1234567",
     {}},
    {"MifareSixteenDigits", true, 1, "COM1", true, "3a9c5e17b2d4", kSixteen, false, true, "6200112233445566", {}},
    {"MifareWrongKey", true, 1, "COM1", true, "ffffffffffff", "1234567", false, false, "old", {}},
    {"MifareNoCard",
     true,
     1,
     "COM1",
     false,
     "3a9c5e17b2d4",
     "1234567",
     false,
     false,
     "old",
     {QStringLiteral("没有发现IC卡或读卡器关闭！")}},
    {"MifareUnreadable",
     true,
     1,
     "COM1",
     true,
     "3a9c5e17b2d4",
     "1234567",
     true,
     false,
     "old",
     {QStringLiteral("读IC卡失败！")}},
};

TEST_F(CardReaders, ReadMemberCardOverTheReadersEdgeCases)
{
    for (const CardCase &c : kCases) {
        SCOPED_TRACE(c.name);
        SetUpReader(c);
        // All cases share one fixture, so calls and prompts left by the case before would be
        // counted in this one. Clearing after SetUpReader leaves just what the read itself causes.
        ClearCardReaderSimCalls();
        prompts.Clear();
        // A known text shows whether a failed read left the edit alone.
        QLineEdit edit(QStringLiteral("old"));
        EXPECT_EQ(ReadMemberCard(nullptr, &edit), c.result);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.number));
        if (c.result) {
            // After a successful read the whole number is selected, so the next typing replaces
            // it.
            EXPECT_EQ(edit.selectedText(), edit.text());
        }
        EXPECT_EQ(prompts.Texts(), c.messages);
        for (const TRecordedPrompts::Entry &entry : prompts.Entries())
            EXPECT_EQ(entry.caption, QStringLiteral("系统信息"));
        // Neither a reader that is switched off nor an unknown kind touches a library.
        EXPECT_EQ(CardReaderSimCalls().isEmpty(), !c.useCard || c.readerType == 2);
    }
}

TEST_F(CardReaders, EachReadOpensWithTheStationsPortAndBaud)
{
    CardCase contact = kCases[2];
    SetUpReader(contact);
    ClearCardReaderSimCalls();
    QLineEdit edit;
    ASSERT_TRUE(ReadMemberCard(nullptr, &edit));
    // The contact library is told to exit even with no connection open, with handle 0. Port 1
    // comes from sCardCom.
    EXPECT_EQ(CardReaderSimCalls().mid(0, 2),
              (QStringList{QStringLiteral("Mwr_ic ic_exit 0"), QStringLiteral("Mwr_ic auto_init 1 9600")}));
    // Handle 2, then address 32 and length 20, the same place and size that ContactMemory fills.
    EXPECT_TRUE(CardReaderSimCalls().contains(QStringLiteral("Mwr_ic srd_4442 2 32 20")));

    CardCase contactless = kCases[8];
    SetUpReader(contactless);
    ClearCardReaderSimCalls();
    ASSERT_TRUE(ReadMemberCard(nullptr, &edit));
    // Before the first read there is no connection to close.
    EXPECT_EQ(CardReaderSimCalls().mid(0, 3),
              (QStringList{QStringLiteral("Mwr_F rf_halt 0"), QStringLiteral("Mwr_F rf_reset 0 10"),
                           QStringLiteral("Mwr_F rf_init 1 115200")}));
}

TEST_F(CardReaders, ASecondReadClosesTheFirstConnection)
{
    for (const CardCase &c : {kCases[2], kCases[8]}) {
        SCOPED_TRACE(c.name);
        SetUpReader(c);
        QLineEdit edit;
        ASSERT_TRUE(ReadMemberCard(nullptr, &edit));
        // Drops the first read's calls, so the log holds only the second read, which must close
        // handle 2 before it opens the port again.
        ClearCardReaderSimCalls();
        ASSERT_TRUE(ReadMemberCard(nullptr, &edit));
        const QStringList calls = CardReaderSimCalls();
        const QString close =
            c.readerType == 0 ? QStringLiteral("Mwr_ic ic_exit 2") : QStringLiteral("Mwr_F rf_exit 2");
        const QString open =
            c.readerType == 0 ? QStringLiteral("Mwr_ic auto_init 1 9600") : QStringLiteral("Mwr_F rf_init 1 115200");
        // Needed before the comparison: indexOf gives -1 for a call that is missing, and -1 would
        // pass as coming earlier than the opening.
        ASSERT_TRUE(calls.contains(close)) << calls.join(QLatin1Char('|')).toStdString();
        EXPECT_LT(calls.indexOf(close), calls.indexOf(open));
    }
}

} // namespace
