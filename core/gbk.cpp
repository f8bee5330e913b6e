#include "core/gbk.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

// Converts with iconv, replacing what the target cannot hold with `replacement` one input
// character at a time.
QByteArray Convert(const char *to, const char *from, const QByteArray &in, int inCharWidthHint,
                   const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray();
    QByteArray out;
    out.reserve(in.size() * 2 + 4);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[256];
    while (srcLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<int>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // Unconvertible or invalid input: replace one unit and go on.
            out.append(replacement);
            size_t skip = 1;
            if (inCharWidthHint > 1) {
                // UTF-8 input: skip the whole character.
                const unsigned char lead = static_cast<unsigned char>(*src);
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            } else if (srcLeft >= 2 && static_cast<unsigned char>(*src) >= 0x81) {
                skip = 2; // a GBK pair that does not decode
            }
            if (skip > srcLeft)
                skip = srcLeft;
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

bool InGbk(const QString &character)
{
    return !Convert("GBK", "UTF-8", character.toUtf8(), 4, QByteArray()).isEmpty();
}

// Variants outside GBK met in guests' and dishes' names, with the form GBK holds.
const struct {
    char32_t variant;
    char16_t usual;
} kNameVariants[] = {
    {U'\U00020BB7', u'吉'},
    {U'\U0002123D', u'土'},
};

// A character a printer takes for (the start of) a command: a control character but the line
// feed, and DEL. ESC and GS open the printer's commands, whatever follows them; a carriage return
// sends the head back over what the line printed.
bool CommandCharacter(char32_t code)
{
    return (code < 0x20 && code != U'\n') || code == 0x7F;
}

// The line breaks of a person's text: CR LF, CR, LF and the Unicode line and paragraph
// separators a pasted text may hold.
const QRegularExpression &LineBreak()
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\x{2028}\x{2029}]"));
    return lineBreak;
}

bool HasLineBreak(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

QString PrintableCharacter(char32_t code)
{
    // A tab keeps its gap; every other command character is left out.
    if (code == U'\t')
        return QStringLiteral(" ");
    if (CommandCharacter(code))
        return QString();
    const QString character = QString::fromUcs4(&code, 1);
    if (code < 0x80 || InGbk(character))
        return character;
    if (code == U'\u00A5')
        return QStringLiteral("￥");
    const QString compatible = character.normalized(QString::NormalizationForm_KC);
    if (compatible != character && InGbk(compatible))
        return compatible;
    for (const auto &v : kNameVariants)
        if (v.variant == code)
            return QString(QChar(v.usual));
    return QStringLiteral("□");
}

// Columns of a printed character: one for ASCII, two for any other (a text through PrinterText
// holds only characters GBK has, none outside the BMP).
int Columns(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

int PrinterWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : PrinterText(text))
        width += Columns(c);
    return width;
}

QString WithoutTrailingSpaces(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The pieces of one printed line (no line break in it) on lines with room for `first` columns,
// then `room` on each further one. A piece ends where the next character would pass the room,
// or before a word that then fits on the next line whole; the spaces at a break are dropped. The
// first piece is empty when not even one character has room on it.
QStringList BrokenLine(const QString &line, int first, int room)
{
    QStringList pieces;
    QString piece;
    int used = 0;
    int limit = std::max(first, 0);
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        const int columns = Columns(c);
        // A character wider than a whole line's room (a room of one) goes on all the same.
        if (used + columns <= limit || (piece.isEmpty() && limit == room && columns > room)) {
            piece += c;
            used += columns;
            ++i;
            continue;
        }
        // A word (what stands between spaces) that began on this line moves whole to the next
        // when it fits there.
        qsizetype cut = piece.size();
        if (c != QLatin1Char(' ')) {
            qsizetype wordStart = cut;
            int wordWidth = 0;
            while (wordStart > 0 && piece.at(wordStart - 1) != QLatin1Char(' '))
                wordWidth += Columns(piece.at(--wordStart));
            for (qsizetype k = i; k < line.size() && line.at(k) != QLatin1Char(' ') && wordWidth <= room; ++k)
                wordWidth += Columns(line.at(k));
            if (wordStart > 0 && wordWidth <= room)
                cut = wordStart;
        }
        const QString carried = piece.mid(cut);
        const QString done = WithoutTrailingSpaces(piece.left(cut));
        // A piece of spaces alone makes no line, but on the caption's line.
        if (!done.isEmpty() || pieces.isEmpty())
            pieces << done;
        piece = carried;
        used = 0;
        for (const QChar k : carried)
            used += Columns(k);
        limit = room;
        if (piece.isEmpty())
            while (i < line.size() && line.at(i) == QLatin1Char(' '))
                ++i;
    }
    if (!piece.isEmpty() || pieces.isEmpty())
        pieces << piece;
    return pieces;
}

} // namespace

QString PrinterText(const QString &text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() < 0x80 && !CommandCharacter(c.unicode());
    if (plain)
        return text;
    QString out;
    for (const char32_t code : text.toUcs4())
        out += PrintableCharacter(code);
    return out;
}

QByteArray PrinterBytes(const QString &text)
{
    return ToGbk(PrinterText(text));
}

QString OneLineText(const QString &text)
{
    if (!HasLineBreak(text))
        return text;
    return QString(text).replace(LineBreak(), QStringLiteral(" "));
}

QString CaptionedText(const QString &caption, const QString &text, int width)
{
    const int captionWidth = PrinterWidth(caption);
    return caption + HangingText(text, captionWidth, std::clamp(captionWidth, 1, std::max(width - 2, 1)), width);
}

QString HangingText(const QString &text, int start, int indent, int width)
{
    QStringList lines = HasLineBreak(text) ? text.split(LineBreak()) : QStringList{text};
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    const int room = std::max(width - indent, 2);
    QStringList printed;
    for (const QString &line : std::as_const(lines))
        printed << BrokenLine(PrinterText(line), printed.isEmpty() ? width - start : room, room);
    return printed.join(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
}

QByteArray CaptionedLine(const QString &caption, const QString &text, int width)
{
    return PrinterBytes(CaptionedText(caption, text, width)) + '\x0A';
}

QByteArray PrinterLine(const QString &text)
{
    return PrinterBytes(OneLineText(text)) + '\x0A';
}

QByteArray ToGbk(const QString &text)
{
    return ToGbk(text, QByteArray("?"));
}

QByteArray ToGbk(const QString &text, const QByteArray &replacement)
{
    return Convert("GBK", "UTF-8", text.toUtf8(), 4, replacement);
}

QString FromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(Convert("UTF-8", "GBK", bytes, 1, QByteArray("\xEF\xBF\xBD")));
}

bool IsGbkLeadByte(const QByteArray &bytes, int index)
{
    // Walk the characters from the start: a byte of 0x81 or more opens a two-byte character.
    int i = 0;
    while (i < index)
        i += static_cast<unsigned char>(bytes[i]) >= 0x81 ? 2 : 1;
    return i == index && index < bytes.size() && static_cast<unsigned char>(bytes[index]) >= 0x81;
}
