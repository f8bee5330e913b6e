#include "devices/core/receiptlayout.h"

#include "devices/core/escpos.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/textutil.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

struct TColumnKeys {
    const char *name; // after "CheckBox_Pos_" and "KWIntEdit_Pos_"
    const char *title;
};

const TColumnKeys kColumns[rcColumnCount] = {
    {"Xmmc", "项目名称"}, {"Dj", "单价"}, {"Zk", "折扣"},   {"Zhdj", "折后价"}, {"Sl", "数量"},
    {"Dw", "单位"},       {"Je", "金额"}, {"Hhje", "惠后"}, {"Yh", "优惠"},
};

// A name gets at least this much room (two Chinese characters and the space after them)
// before it moves to a line of its own.
constexpr int kShortestName = 5;

TReceiptColumns ReadColumns()
{
    TReceiptColumns columns = DefaultReceiptColumns(gPosPrint.PosWidth);
    for (int i = 0; i < rcColumnCount; ++i) {
        columns[i].On = ReadSettingBool(PosLayoutKey(QStringLiteral("CheckBox_Pos_") + QLatin1String(kColumns[i].name)),
                                        columns[i].On);
        columns[i].Width = ReadSettingInt(
            PosLayoutKey(QStringLiteral("KWIntEdit_Pos_") + QLatin1String(kColumns[i].name)), columns[i].Width);
    }
    return columns;
}

// `text` in pieces of at most `width` GBK bytes, whole characters each.
QStringList SplitByWidth(const QString &text, int width)
{
    QStringList pieces;
    QString piece;
    for (const uint code : text.toUcs4()) {
        const char32_t c = code;
        const QString character = QString::fromUcs4(&c, 1);
        if (!piece.isEmpty() && ByteWidth(piece + character) > width) {
            pieces << piece;
            piece.clear();
        }
        piece += character;
    }
    if (!piece.isEmpty() || pieces.isEmpty())
        pieces << piece;
    return pieces;
}

// The switched-on columns of one line. A value is never cut: its column grows to hold it and
// one space. The name column, first, gives way: it takes what room the others leave on the
// line and a longer name wraps onto lines of its own under it; with too little room the name
// prints on its own line(s) above the values, which keep to the line's end.
QString JoinColumns(const TReceiptColumns &columns, const std::array<QString, rcColumnCount> &texts, int charsPerLine)
{
    QString values;
    int valuesWidth = 0;
    for (int i = rcName + 1; i < rcColumnCount; ++i) {
        if (!columns[i].On)
            continue;
        const int width = std::max(columns[i].Width, ByteWidth(texts[i]) + 1);
        values += FitText(texts[i], width, 3);
        valuesWidth += width;
    }
    // The space after the last value is the first to go when the values fill the line.
    while (valuesWidth > charsPerLine && values.endsWith(QLatin1Char(' '))) {
        values.chop(1);
        --valuesWidth;
    }
    if (!columns[rcName].On)
        return values;
    const QString name = PrinterText(OneLineText(texts[rcName]));
    const int room = std::min(columns[rcName].Width, charsPerLine - valuesWidth);
    if (room >= kShortestName) {
        QStringList pieces = SplitByWidth(name, room - 1);
        pieces.first() = FitText(pieces.first(), room - 1, 3) + QLatin1Char(' ') + values;
        return pieces.join(QLatin1Char('\n'));
    }
    return SplitByWidth(name, charsPerLine).join(QLatin1Char('\n')) + QLatin1Char('\n')
           + QString(std::max(charsPerLine - valuesWidth, 0), QLatin1Char(' ')) + values;
}

// The lines of a text kept in the settings; none for an empty text.
QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString SubtotalLine(const QString &typeName, Money amount, int charsPerLine)
{
    return FitText(typeName + QLatin1Char(':') + MoneyText(amount), charsPerLine, 4);
}

} // namespace

QString ReceiptColumnKey(int column)
{
    return QString::fromLatin1(kColumns[column].name);
}

TReceiptColumns DefaultReceiptColumns(int paperWidth)
{
    // Name, unit price, quantity, amount after discount and discount given are on; each width
    // set's switched-on columns fill the paper's line exactly.
    struct TWidths {
        int chars, name, price, quantity, afterDiscount, discount;
    };
    static const TWidths byPaper[] = {
        {32, 10, 6, 5, 6, 5}, {40, 14, 7, 6, 7, 6}, {46, 16, 8, 6, 9, 7}, {50, 18, 8, 7, 9, 8}, {58, 22, 9, 7, 11, 9},
    };
    const int chars = ReceiptCharsPerLine(paperWidth);
    TWidths w = byPaper[0];
    for (const TWidths &candidate : byPaper)
        if (candidate.chars == chars)
            w = candidate;
    TReceiptColumns columns;
    columns[rcName] = {true, w.name};
    columns[rcPrice] = {true, w.price};
    columns[rcRate] = {false, 6};
    columns[rcAgioPrice] = {false, 8};
    columns[rcQuantity] = {true, w.quantity};
    columns[rcUnit] = {false, 6};
    columns[rcAmount] = {false, 8};
    columns[rcAfterDiscount] = {true, w.afterDiscount};
    columns[rcDiscount] = {true, w.discount};
    return columns;
}

TReceiptColumns ReceiptItemColumns()
{
    return ReadColumns();
}

QString BuildReceiptColumnHeader(const TReceiptColumns &columns, int charsPerLine)
{
    std::array<QString, rcColumnCount> titles;
    for (int i = 0; i < rcColumnCount; ++i)
        titles[i] = QString::fromUtf8(kColumns[i].title);
    return JoinColumns(columns, titles, charsPerLine);
}

QString BuildReceiptColumnHeader()
{
    return BuildReceiptColumnHeader(ReceiptItemColumns(), ReceiptCharsPerLine());
}

QString FormatReceiptItemLine(const TPrintPosMx &item, const TReceiptColumns &columns, int charsPerLine)
{
    const Money amount = item.Price * item.Quantity;
    const Money afterDiscount = amount * item.Rate;
    // Money with two decimals (a set meal's share of its price has four, which pushed the
    // columns apart); the rate and the quantity as they are.
    return JoinColumns(columns,
                       {item.Name, MoneyText(item.Price), PlainNumberText(item.Rate), MoneyText(item.Price * item.Rate),
                        PlainNumberText(item.Quantity), item.Unit, MoneyText(amount), MoneyText(afterDiscount),
                        MoneyText(amount - afterDiscount)},
                       charsPerLine);
}

QString FormatReceiptItemLine(const TPrintPosMx &item)
{
    return FormatReceiptItemLine(item, ReceiptItemColumns(), ReceiptCharsPerLine());
}

void AddReceiptRule(QStringList &lines)
{
    lines << QString(ReceiptCharsPerLine(), QLatin1Char('-'));
}

bool ReceiptSwitch(const QString &name)
{
    return ReadSettingBool(PosLayoutKey(name), true);
}

void AddReceiptField(QStringList &lines, const char *switchName, const QString &caption, const QString &value)
{
    if (ReceiptSwitch(QLatin1String(switchName)))
        lines << CaptionedText(caption, value, ReceiptCharsPerLine());
}

void AddReceiptHead(TReceiptText &receipt)
{
    if (gPosPrint.PosBeginLine > 0)
        receipt.Lines << QString(gPosPrint.PosBeginLine, QLatin1Char('\n'));
    if (!gPosPrint.PosTitle.isEmpty() && ReceiptSwitch(QStringLiteral("CheckBox_POS_Bt1"))) {
        receipt.TitleLineIndex = int(receipt.Lines.size());
        receipt.Lines << FitText(gPosPrint.PosTitle, ReceiptCharsPerLine(), 5) + QLatin1Char(' ');
    }
    if (ReceiptSwitch(QStringLiteral("CheckBox_POS_Bt2")))
        receipt.Lines << TextLines(ReadSetting(PosLayoutKey(QStringLiteral("KWMemo_Pos_Bt2")), QString()));
}

void AddReceiptFoot(TReceiptText &receipt)
{
    if (ReceiptSwitch(QStringLiteral("CheckBox_Pos_Jz")))
        receipt.Lines << TextLines(ReadSetting(PosLayoutKey(QStringLiteral("mm_PosFoot")), QString()));
    receipt.LogoLineIndex = int(receipt.Lines.size());
    if (gPosPrint.PosEndLine > 0)
        receipt.Lines << QString(gPosPrint.PosEndLine, QLatin1Char('\n'));
}

void AddReceiptItemLines(QStringList &lines, const QList<TReceiptItemRow> &rows, int mode)
{
    AddReceiptItemLines(lines, rows, mode, ReceiptItemColumns(), ReceiptCharsPerLine());
}

void AddReceiptItemLines(QStringList &lines, const QList<TReceiptItemRow> &rows, int mode,
                         const TReceiptColumns &columns, int charsPerLine)
{
    if (mode == rgTypesOnly) {
        for (const TReceiptItemRow &row : rows)
            lines << OneLineText(row.TypeName) + QLatin1Char(':') + MoneyText(row.Amount);
        return;
    }
    const bool subtotals = mode == rgByType || mode == rgMergedByType;
    Money subtotal;
    for (int i = 0; i < rows.size(); ++i) {
        const TReceiptItemRow &row = rows[i];
        // Every goods type closes with its subtotal, also the lines whose type is gone since.
        if (subtotals && i > 0 && row.TypeName != rows[i - 1].TypeName) {
            lines << SubtotalLine(rows[i - 1].TypeName, subtotal, charsPerLine);
            subtotal = Money();
        }
        lines << FormatReceiptItemLine({row.Name, row.Unit, row.Price, row.Rate, row.Quantity}, columns, charsPerLine);
        subtotal += row.Price * row.Rate * row.Quantity;
    }
    if (subtotals && !rows.isEmpty())
        lines << SubtotalLine(rows.last().TypeName, subtotal, charsPerLine);
}
