// The raw text job's bytes: GBK lines with CR LF, once per copy, and the cut command.
#include "touchcore/rawtext.h"

#include <gtest/gtest.h>

TEST(TouchPrintBytes, CopiesZeroIsAnEmptyJobAndTheCutIsThreeBytes)
{
    EXPECT_EQ(RawTextBytes({QStringLiteral("x")}, 0), QByteArray());
    EXPECT_EQ(RawCutCommand().toLatin1(), QByteArray::fromHex("1D5631"));
    EXPECT_EQ(RawTextBytes({QStringLiteral("a"), QStringLiteral("b")}, 1), QByteArray("a\r\nb\r\n"));
}
