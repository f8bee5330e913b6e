// The raw text job's bytes: GBK lines with CR LF, once per copy, and the cut command.
#include "touchcore/rawtext.h"

#include "core/gbk.h"

#include <gtest/gtest.h>

TEST(TouchPrintBytes, CopiesZeroIsAnEmptyJobAndTheCutIsThreeBytes)
{
    EXPECT_EQ(RawTextBytes({QStringLiteral("x")}, 0), QByteArray());
    EXPECT_EQ(RawCutCommand().toLatin1(), QByteArray::fromHex("1D5631"));
    EXPECT_EQ(RawTextBytes({QStringLiteral("a"), QStringLiteral("b")}, 1), QByteArray("a\r\nb\r\n"));
}

// A remark holding the printer's commands (ESC @, GS V 1) prints as text; the cut line the
// screen adds stays the cut.
TEST(TouchPrintBytes, OnlyTheCutLineCommandsThePrinter)
{
    EXPECT_EQ(RawTextBytes({QStringLiteral("备注:\x1b@少辣\x1dV1"), RawCutCommand()}, 1),
              ToGbk(QStringLiteral("备注:@少辣V1")) + "\r\n" + QByteArray::fromHex("1D5631") + "\r\n");
}
