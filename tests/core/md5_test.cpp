// Member card passwords: MD5 of the GBK bytes, stored as ten hexadecimal characters.
#include "core/md5.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

TEST(MD5, DigestAndShortForm)
{
    const struct {
        const char16_t *text;
        const char *digest;
    } cases[] = {
        {u"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {u"", "d41d8cd98f00b204e9800998ecf8427e"},
        // Chinese text is hashed as its two GBK bytes per character, not as UTF-8.
        {u"中文", "bcce109775e8e1972e9f5fcda3e12895"},
        // A character GBK cannot hold counts as '?', as code page 936 writes it.
        {u"한", "d1457b72c3fb323a2671125aef3eab5d"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const QByteArray digest = MD5String(text);
        EXPECT_EQ(digest.size(), 16);
        EXPECT_EQ(digest.toHex(), QByteArray(c.digest));
        EXPECT_EQ(MD5ShortHex(digest), QString::fromLatin1(c.digest).mid(5, 10));
    }
    EXPECT_EQ(MD5ShortHex(MD5String(QStringLiteral("abc"))), QStringLiteral("0983cd24fb"));
}

} // namespace
