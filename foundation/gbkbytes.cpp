/*
 * Turns text into GBK bytes through iconv, with one converter kept open for each thread. The text
 * goes in as UTF-32, so that a character GBK lacks can be skipped as exactly four bytes and
 * replaced.
 */
#include "foundation/gbkbytes.h"

#include <QList>

#include <iconv.h>

#include <cerrno>

namespace {

// One converter per thread: opening one costs more than converting a short name.
class Utf32ToGbk {
public:
    Utf32ToGbk() : cd(iconv_open("GBK", "UTF-32LE")) {}
    ~Utf32ToGbk()
    {
        if (cd != invalid())
            iconv_close(cd);
    }
    Utf32ToGbk(const Utf32ToGbk &) = delete;
    Utf32ToGbk &operator=(const Utf32ToGbk &) = delete;

    QByteArray convert(const QString &text, const QByteArray &replacement) const
    {
        QByteArray out;
        if (cd == invalid())
            return out;
        // The converter is reused, so its state is reset before each text.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const QList<uint> codes = text.toUcs4();
        QByteArray in;
        in.reserve(codes.size() * 4);
        for (uint c : codes) {
            // Lowest byte first, as "UTF-32LE" demands: U+4E2D goes in as 2D 4E 00 00.
            for (int shift = 0; shift < 32; shift += 8)
                in.append(char((c >> shift) & 0xFF));
        }
        char *src = in.data();
        size_t srcLeft = size_t(in.size());
        char buffer[256];
        while (srcLeft > 0) {
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            // E2BIG only means that the 256-byte buffer is full: its bytes are already in `out`,
            // and the next round goes on from where src stopped.
            if (result == size_t(-1) && errno != E2BIG) {
                out.append(replacement);
                src += 4;
                srcLeft -= 4;
            }
        }
        return out;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd;
};

} // namespace

QByteArray GbkBytes(const QString &text, const QByteArray &replacement)
{
    thread_local const Utf32ToGbk converter;
    return converter.convert(text, replacement);
}
