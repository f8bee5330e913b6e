/*
 * Builds the text of a receipt as a list of lines: column titles, item lines with optional
 * subtotals, dashed rules, head and foot. Which columns show, how wide they are and which texts
 * appear comes from the station's layout settings. Head and foot take the whole TReceiptText
 * because they also record the title and logo positions as indexes into its lines, so the head
 * goes in first and the foot last.
 */
#include "devices/receiptlayout.h"

#include "devices/escpos.h"
#include "foundation/globals.h"
#include "foundation/textutil.h"

#include <QRegularExpression>

namespace {

struct TColumnKeys {
    const char *name;  // after "CheckBox_Pos_" and "KWIntEdit_Pos_"
    const char *title;
    int width;
};

// The rows follow the column indexes, and the values listed in FormatReceiptItemLine follow the
// same order; a column moved in one place only would print under another column's title.
const TColumnKeys kColumns[rcColumnCount] = {
    {"Xmmc", "项目名称", 16}, {"Dj", "单价", 6}, {"Zk", "折扣", 6},
    {"Zhdj", "折后价", 8},    {"Sl", "数量", 6}, {"Dw", "单位", 6},
    {"Je", "金额", 6},        {"Hhje", "惠后", 6}, {"Yh", "优惠", 6},
};

TReceiptColumns ReadColumns(bool forHeader)
{
    TReceiptColumns columns;
    for (int i = 0; i < rcColumnCount; ++i) {
        // Matters only while no switch is stored: item lines then leave out unit and amount,
        // whereas the header starts with every column on.
        const bool offInItems = !forHeader && (i == rcUnit || i == rcAmount);
        columns[i].On = ReadSettingBool(PosLayoutKey(QStringLiteral("CheckBox_Pos_") + QLatin1String(kColumns[i].name)),
                                        !offInItems);
        columns[i].Width = ReadSettingInt(
            PosLayoutKey(QStringLiteral("KWIntEdit_Pos_") + QLatin1String(kColumns[i].name)), kColumns[i].width);
    }
    return columns;
}

QString JoinColumns(const TReceiptColumns &columns, const std::array<QString, rcColumnCount> &texts)
{
    QString line;
    for (int i = 0; i < rcColumnCount; ++i)
        if (columns[i].On)
            line += FitText(texts[i], columns[i].Width, 3);
    return line;
}

// The lines of a text kept in the settings; none for an empty text.
QStringList TextLines(const QString &text)
{
    // Splitting an empty text would give one empty entry, which would print as a blank line.
    if (text.isEmpty())
        return {};
    // \r\n is tried first so that the pair counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString SubtotalLine(const QString &typeName, Money amount, int charsPerLine)
{
    return FitText(typeName + QLatin1Char(':') + PlainNumberText(amount), charsPerLine, 4);
}

} // namespace

QString ReceiptColumnKey(int column)
{
    return QString::fromLatin1(kColumns[column].name);
}

TReceiptColumns ReceiptHeaderColumns()
{
    return ReadColumns(true);
}

TReceiptColumns ReceiptItemColumns()
{
    return ReadColumns(false);
}

QString BuildReceiptColumnHeader(const TReceiptColumns &columns)
{
    std::array<QString, rcColumnCount> titles;
    for (int i = 0; i < rcColumnCount; ++i)
        titles[i] = QString::fromUtf8(kColumns[i].title);
    return JoinColumns(columns, titles);
}

QString BuildReceiptColumnHeader()
{
    return BuildReceiptColumnHeader(ReceiptHeaderColumns());
}

QString FormatReceiptItemLine(const TPrintPosMx &item, const TReceiptColumns &columns)
{
    // At price 20, quantity 3 and rate 0.8 the amount is 60, after discount 48, the saving 12 and
    // the discounted unit price 16.
    const Money amount = item.Price * item.Quantity;
    const Money afterDiscount = amount * item.Rate;
    return JoinColumns(columns, {item.Name, PlainNumberText(item.Price), PlainNumberText(item.Rate),
                                 PlainNumberText(item.Price * item.Rate),
                                 PlainNumberText(item.Quantity), item.Unit, PlainNumberText(amount),
                                 PlainNumberText(afterDiscount),
                                 PlainNumberText(amount - afterDiscount)});
}

QString FormatReceiptItemLine(const TPrintPosMx &item)
{
    return FormatReceiptItemLine(item, ReceiptItemColumns());
}

void AddReceiptRule(QStringList &lines)
{
    lines << QString(ReceiptCharsPerLine(), QLatin1Char('-'));
}

bool ReceiptSwitch(const QString &name)
{
    return ReadSettingBool(PosLayoutKey(name), true);
}

void AddReceiptHead(TReceiptText &receipt)
{
    if (gPosPrint.PosBeginLine > 0)
        receipt.Lines << QString(gPosPrint.PosBeginLine, QLatin1Char('\n'));
    if (!gPosPrint.PosTitle.isEmpty() && ReceiptSwitch(QStringLiteral("CheckBox_POS_Bt1"))) {
        // Taken before the title is added, so it is the title's own index: 1 when opening feeds
        // went in as entry 0, otherwise 0.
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
    // The logo goes after the foot text but before the closing feeds. Without closing feeds this
    // equals the number of entries.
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
    // Here each row is already the total of one type, so its Amount is printed and the columns are
    // not used.
    if (mode == rgTypesOnly) {
        for (const TReceiptItemRow &row : rows)
            lines << row.TypeName + QLatin1Char(':') + PlainNumberText(row.Amount);
        return;
    }
    const bool subtotals = mode == rgByType || mode == rgMergedByType;
    Money subtotal;
    for (int i = 0; i < rows.size(); ++i) {
        // Only neighbouring rows are compared, so the rows must come sorted by type; a type split
        // into two runs would get two subtotals.
        const TReceiptItemRow &row = rows[i];
        // Every goods type closes with its subtotal, also the lines whose type is gone since.
        if (subtotals && i > 0 && row.TypeName != rows[i - 1].TypeName) {
            lines << SubtotalLine(rows[i - 1].TypeName, subtotal, charsPerLine);
            subtotal = Money();
        }
        lines << FormatReceiptItemLine({row.Name, row.Unit, row.Price, row.Rate, row.Quantity}, columns);
        // Summed from the discounted price: 20 at rate 1 twice and 10 at rate 0.8 once give 48.
        subtotal += row.Price * row.Rate * row.Quantity;
    }
    // The loop closes a type only when the next one begins, so the last type is closed here.
    if (subtotals && !rows.isEmpty())
        lines << SubtotalLine(rows.last().TypeName, subtotal, charsPerLine);
}
