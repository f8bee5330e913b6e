/*
 * Rewrites the character codes in the ToUnicode maps of a PDF so that a radical's code becomes the
 * code of the ideograph drawn with the same glyph. The file routine reads all the bytes and hands
 * them to the byte routine, which walks the bfrange and bfchar sections line by line and replaces
 * four hex digits with four others in place. The table of radicals is built once, at the first
 * code met in their range, and shared by later calls. Matching is on the raw bytes, so maps inside
 * compressed streams are passed over.
 */
#include "reports/pdftext.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

constexpr char32_t kFirstRadical = 0x2E80;
constexpr char32_t kLastRadical = 0x2FDF;

// The ideograph sharing each radical's glyph in the CJK font the reports print with. Kangxi
// radicals have a compatibility form; the supplement's radicals are found through the glyph
// the font draws them with.
QHash<char32_t, char32_t> BuildRadicalMap()
{
    QHash<char32_t, char32_t> map;
    for (char32_t r = kFirstRadical; r <= kLastRadical; ++r) {
        // Compatibility normalization turns U+2F24 into U+5927; a radical that has no such form
        // comes back unchanged and is left to the font search below.
        const QString text = QString::fromUcs4(&r, 1).normalized(QString::NormalizationForm_KC);
        const QList<uint> codes = text.toUcs4();
        if (codes.size() == 1 && codes.first() != r)
            map.insert(r, codes.first());
    }
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    if (!font.isValid())
        return map;
    QString ideographs;
    for (char16_t c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs += QChar(c);
    const QList<quint32> glyphs = font.glyphIndexesForString(ideographs);
    QHash<quint32, char32_t> byGlyph;
    // Glyph 0 means that the font lacks the character, so it must not link two characters; where
    // several ideographs share a glyph the lowest code wins.
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i]))
            byGlyph.insert(glyphs[i], ideographs.at(i).unicode());
    for (char32_t r = kFirstRadical; r <= kLastRadical; ++r) {
        if (map.contains(r))
            continue;
        const QList<quint32> glyph = font.glyphIndexesForString(QString::fromUcs4(&r, 1));
        if (glyph.size() == 1 && byGlyph.contains(glyph.first()))
            map.insert(r, byGlyph.value(glyph.first()));
    }
    return map;
}

const QHash<char32_t, char32_t> &RadicalMap()
{
    static const QHash<char32_t, char32_t> map = BuildRadicalMap();
    return map;
}

// Replaces the character codes of one ToUnicode section (between "beginbf..." and
// "endbf..."): in each line the first one (bfchar) or two (bfrange) codes are glyphs, the
// rest characters.
void MapSection(QByteArray &pdf, qsizetype from, qsizetype to, int glyphCodes)
{
    qsizetype lineStart = from;
    while (lineStart < to) {
        qsizetype lineEnd = pdf.indexOf('\n', lineStart);
        if (lineEnd < 0 || lineEnd > to)
            lineEnd = to;
        int code = 0;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (pdf[i] != '<')
                continue;
            const qsizetype close = pdf.indexOf('>', i);
            if (close < 0 || close > lineEnd)
                break;
            // Only codes after the glyph codes, and of exactly four digits, are looked at:
            // "<2F24>" has its '>' five places after its '<'. A longer code holds more than one
            // UTF-16 unit.
            if (code++ >= glyphCodes && close - i == 5) {
                bool ok = false;
                const char32_t c = QByteArray(pdf.constData() + i + 1, 4).toUInt(&ok, 16);
                if (ok && c >= kFirstRadical && c <= kLastRadical && RadicalMap().contains(c)) {
                    const char32_t ideograph = RadicalMap().value(c);
                    // Four hex digits hold no more than FFFF. Keeping the length also keeps
                    // `lineEnd`, `close` and the caller's `stop` right after the replacement.
                    if (ideograph <= 0xFFFF) {
                        const QByteArray hex = QByteArray::number(uint(ideograph), 16).rightJustified(4, '0');
                        const bool upper =
                            QByteArray(pdf.constData() + i + 1, 4) != QByteArray(pdf.constData() + i + 1, 4).toLower();
                        pdf.replace(i + 1, 4, upper ? hex.toUpper() : hex);
                    }
                }
            }
            i = close;
        }
        lineStart = lineEnd + 1;
    }
}

void MapSections(QByteArray &pdf, const QByteArray &begin, const QByteArray &end, int glyphCodes)
{
    qsizetype at = 0;
    while ((at = pdf.indexOf(begin, at)) >= 0) {
        const qsizetype stop = pdf.indexOf(end, at);
        if (stop < 0)
            return;
        MapSection(pdf, at + begin.size(), stop, glyphCodes);
        at = stop;
    }
}

} // namespace

QByteArray MapPdfRadicalsToIdeographs(const QByteArray &pdf)
{
    QByteArray out = pdf;
    MapSections(out, "beginbfrange", "endbfrange", 2);
    MapSections(out, "beginbfchar", "endbfchar", 1);
    return out;
}

bool MapPdfFileRadicalsToIdeographs(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray mapped = MapPdfRadicalsToIdeographs(pdf);
    if (mapped == pdf)
        return true;
    // QSaveFile writes beside the old file and puts the new one in its place at commit(), so a
    // failed write leaves the report as it was.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(mapped) == mapped.size() && out.commit();
}
