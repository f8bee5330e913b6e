#include "core/pinyin.h"

#include "core/gbk.h"
#include "core/pinyintable.h"

namespace {

// Stands for a character outside GBK: a double-byte code that GBK leaves unassigned, so it
// has no reading and counts two bytes like any Chinese character.
const QByteArray kOutsideGbk("\xA1\x40", 2);

constexpr uchar kFirstLeadByte = 0x81;
constexpr uchar kFirstTrailByte = 0x40;
constexpr uchar kNumberedSymbolsRow = 0xA2;
constexpr uchar kFullWidthAsciiRow = 0xA3;
constexpr uchar kGreekRow = 0xA6;

// Row 0xA2: runs of numbered symbols, each numbered from 1.
struct SymbolRun {
    uchar first;
    uchar last;
};
constexpr SymbolRun kNumberedSymbols[] = {
    {0xA1, 0xAA}, // small roman numerals i to x
    {0xB1, 0xC4}, // 1. to 20.
    {0xC5, 0xD8}, // (1) to (20)
    {0xD9, 0xE2}, // circled 1 to 10
    {0xE5, 0xEE}, // parenthesised ideographs one to ten
    {0xF1, 0xFC}, // roman numerals I to XII
};

// Row 0xA6: Greek capitals from 0xA1 and small letters from 0xC1, in alphabetical order.
constexpr const char *kGreekLetters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                           "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};
constexpr uchar kGreekCapitals = 0xA1;
constexpr uchar kGreekSmall = 0xC1;

bool IsLetterOrDigit(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendSingleByte(QString &out, uchar c, int flags)
{
    if (!(flags & PinyinKeepAllBytes) && !IsLetterOrDigit(c))
        return;
    // The only single byte above 0x7F in code page 936 is the euro sign.
    out += c == 0x80 ? QChar(0x20AC) : QChar(QLatin1Char(char(c))).toUpper();
}

void AppendUnreadable(QString &out, int flags)
{
    if (flags & PinyinMarkUnreadable)
        out += QLatin1Char('?');
}

void AppendNumberedSymbol(QString &out, uchar trail, int flags)
{
    for (const SymbolRun &run : kNumberedSymbols) {
        if (trail >= run.first && trail <= run.last) {
            out += QString::number(trail - run.first + 1);
            return;
        }
    }
    AppendUnreadable(out, flags);
}

void AppendGreek(QString &out, uchar trail)
{
    int letter = -1;
    if (trail >= kGreekCapitals && trail < kGreekCapitals + 24)
        letter = trail - kGreekCapitals;
    else if (trail >= kGreekSmall && trail < kGreekSmall + 24)
        letter = trail - kGreekSmall;
    if (letter >= 0)
        out += QString::fromLatin1(kGreekLetters[letter]).toUpper();
}

void AppendSyllable(QString &out, uchar lead, uchar trail, int flags)
{
    const int trailIndex = trail - kFirstTrailByte;
    const int syllable = trailIndex < 191 ? kPinyinIndex[lead - kFirstLeadByte][trailIndex] : 0;
    if (syllable == 0) {
        AppendUnreadable(out, flags);
        return;
    }
    const QString text = QString::fromLatin1(kPinyinSyllables[syllable - 1]).toUpper();
    out += (flags & PinyinWholeSyllables) ? text : text.left(1);
}

QString PinyinOfGbk(const QByteArray &bytes, int flags, int maxLength)
{
    if (flags < 0 || maxLength <= 0)
        return QString();
    QString out;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const uchar lead = uchar(bytes[i]);
        const bool doubleByte = lead >= kFirstLeadByte && i + 1 < size && uchar(bytes[i + 1]) >= kFirstTrailByte;
        if (!doubleByte) {
            AppendSingleByte(out, lead, flags);
            i += 1;
            continue;
        }
        const uchar trail = uchar(bytes[i + 1]);
        if (lead == kNumberedSymbolsRow)
            AppendNumberedSymbol(out, trail, flags);
        else if (lead == kFullWidthAsciiRow && trail >= 0xA1)
            AppendSingleByte(out, uchar(trail - 0x80), flags);
        else if (lead == kGreekRow)
            AppendGreek(out, trail);
        else
            AppendSyllable(out, lead, trail, flags);
        i += 2;
    }
    return out.left(maxLength);
}

} // namespace

QString PinyinCode(const QString &text, int flags, int maxLength)
{
    return PinyinOfGbk(ToGbk(text, kOutsideGbk), flags, maxLength);
}

QString PinyinInitials(const QString &text)
{
    const QByteArray bytes = ToGbk(text, kOutsideGbk);
    return PinyinOfGbk(bytes, PinyinMarkUnreadable | PinyinKeepAllBytes, int(bytes.size()));
}

QString QuickCodeSearchText(const QString &typed)
{
    return typed.toUpper();
}
