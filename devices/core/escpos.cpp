/*
 * Builds the byte commands for receipt printers and works out how much text fits on a line.
 * ReceiptFontCommand is the one place that knows the size bytes, and SizeWidthFactor and
 * ColumnsAtSize derive their widths from it. The overloads without a width use the station's paper
 * from gPosPrint.
 */
#include "devices/core/escpos.h"

#include "core/gbk.h"
#include "core/globals.h"

#include <algorithm>

namespace {

bool IsKnownKind(int kind)
{
    return kind >= 0 && kind <= 8;
}

} // namespace

QByteArray ReceiptFontCommand(int size, int kind)
{
    if (!IsKnownKind(kind) || size < 0 || size > 3)
        return QByteArray();
    // These kinds take GS !, where the high nibble widens and the low nibble heightens: 0x10 is
    // double width.
    if (kind == 3 || kind == 4) {
        static const char gsSizes[] = {0x00, 0x01, 0x10, 0x00};
        return QByteArray("\x1D\x21", 2) + gsSizes[size];
    }
    static const char escSizes[] = {0x00, 0x10, 0x20, 0x30};
    return QByteArray("\x1B\x21", 2) + escSizes[size];
}

int SizeWidthFactor(int size, int kind)
{
    // Read off the command itself: ESC ! doubles the width with bit 5, GS ! multiplies it by its
    // high nibble plus one.
    const QByteArray command = ReceiptFontCommand(size, kind);
    // An unknown kind or size gives an empty command, which counts as normal width.
    if (command.size() != 3)
        return 1;
    const auto n = static_cast<unsigned char>(command.at(2));
    if (command.at(0) == '\x1D')
        return (n >> 4) + 1;
    return (n & 0x20) ? 2 : 1;
}

int ColumnsAtSize(int charsPerLine, int size, int kind)
{
    // Whole characters only: 46 columns at double width hold 23.
    return charsPerLine / SizeWidthFactor(size, kind);
}

QByteArray CutReceipt(int kind)
{
    if (kind == 1)
        return CutPaperCommand();
    return IsKnownKind(kind) ? QByteArray("\x1B\x69", 2) : QByteArray();
}

QByteArray CutPaperCommand()
{
    return QByteArray("\x1D\x56\x31", 3);
}

QByteArray OpenDrawerCommand()
{
    // The explicit length is needed because the third byte is zero and would end the string early.
    return QByteArray("\x1B\x70\x00\x3C\xFF", 5);
}

int ReceiptCharsPerLine(int width)
{
    switch (width) {
    case 58: return 32;
    case 76: return 40;
    case 80: return 46;
    case 100: return 50;
    case 120: return 58;
    default: return 32;
    }
}

int ReceiptCharsPerLine()
{
    return ReceiptCharsPerLine(gPosPrint.PosWidth);
}

QString CenterReceiptText(const QString &text, int charsPerLine, int titleSize)
{
    int n = int(ToGbk(text).size());
    if (n >= charsPerLine)
        return text;
    int pad;
    if (titleSize == 2 || titleSize == 3) {
        // Text and padding are both printed double width. Eight GBK bytes on a 32-column line take
        // 16, leaving 16; halved for one side and again for the wide spaces, that is 4 spaces,
        // against 12 at normal size.
        n *= 2;
        pad = (charsPerLine - n) / 2 / 2;
    } else {
        pad = (charsPerLine - n) / 2;
    }
    // Text that fits at normal width but not doubled gives a negative pad: 20 bytes on 32 columns
    // give -2, so no spaces are added.
    return QString(std::max(pad, 0), QLatin1Char(' ')) + text;
}

QString CenterReceiptText(const QString &text)
{
    return CenterReceiptText(text, ReceiptCharsPerLine(),
                             ReadSettingInt(PosLayoutKey(QStringLiteral("KWComboBox_Pos_Font")), 0));
}

QString PosLayoutKey(const QString &name)
{
    return QString::number(gPosPrint.PosWidth) + name;
}
