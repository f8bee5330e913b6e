#include "foundation/gbktext.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Converts with iconv, putting `replacement` for each input unit that cannot be converted
// (`unit` bytes of input skipped per failure).
QByteArray Convert(const char *to, const char *from, const QByteArray &bytes, qsizetype unit,
                   const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out(bytes.size() * 2 + 8, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    size_t done = 0;
    while (inLeft > 0) {
        char *outPtr = out.data() + done;
        size_t outLeft = static_cast<size_t>(out.size()) - done;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        done = static_cast<size_t>(outPtr - out.data());
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // Not convertible, or cut off at the end.
        const size_t skip = std::min(inLeft, static_cast<size_t>(unit));
        in += skip;
        inLeft -= skip;
        if (static_cast<size_t>(out.size()) - done < static_cast<size_t>(replacement.size()))
            out.resize(out.size() * 2);
        memcpy(out.data() + done, replacement.constData(), static_cast<size_t>(replacement.size()));
        done += static_cast<size_t>(replacement.size());
    }
    iconv_close(cd);
    out.truncate(static_cast<qsizetype>(done));
    return out;
}

} // namespace

QByteArray ToGbk(const QString &text)
{
    // UTF-32 input, so one failed unit is one whole character.
    const QList<uint> units = text.toUcs4();
    const QByteArray utf32(reinterpret_cast<const char *>(units.constData()), units.size() * 4);
    return Convert("GBK", "UTF-32LE", utf32, 4, QByteArrayLiteral("?"));
}

QString FromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(Convert("UTF-8", "GBK", bytes, 1, QByteArrayLiteral("\xEF\xBF\xBD")));
}
