#pragma once

// The pieces every text receipt is built from (checkout, top-up, pre-bill, hand-over and the
// settings preview): the begin, title and foot lines, rules, the item columns, the item lines
// and their grouping. Switches and widths are the layout keys of the station's receipt paper
// width; a missing key reads with the receipts' own default.

#include "core/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// A receipt as built line by line, ready for the preview form or the printer.
struct TReceiptText {
    QStringList Lines;
    int TitleLineIndex = -1;
    int LogoLineIndex = 0;
    int PrintCount = 1;
    // For a receipt printed after its sale is stored: non-empty, the receipt prints without
    // holding the window and a failure, told when it comes, ends with this text.
    QString StoredNote;
};

// One item of a receipt.
struct TPrintPosMx {
    QString Name;
    QString Unit;
    Money Price;
    Money Rate = Money::FromInt(1); // 1 = no discount
    Money Quantity;
};

// The item columns in print order.
enum TReceiptColumnIndex {
    rcName,
    rcPrice,
    rcRate,
    rcAgioPrice,
    rcQuantity,
    rcUnit,
    rcAmount,
    rcAfterDiscount,
    rcDiscount,
    rcColumnCount,
};

struct TReceiptColumn {
    bool On = true;
    int Width = 6;
};
using TReceiptColumns = std::array<TReceiptColumn, rcColumnCount>;

// The column's part of its layout key names ("Xmmc" for `CheckBox_Pos_Xmmc`, `KWIntEdit_Pos_Xmmc`).
QString ReceiptColumnKey(int column);

// The columns of paper `paperWidth` (millimetres) when its layout keys are missing: they fill
// the paper's line.
TReceiptColumns DefaultReceiptColumns(int paperWidth);
// The columns as the layout keys of the station's paper set them; the header and the item
// lines use the same, so the titles stand over their values.
TReceiptColumns ReceiptItemColumns();

// The switched-on column titles, each padded to its width.
QString BuildReceiptColumnHeader(const TReceiptColumns &columns, int charsPerLine);
QString BuildReceiptColumnHeader();
// The item's switched-on values, each padded to its width with at least one space after it,
// money with two decimals, the rate and the quantity in their shortest form, never cut: a value wider than its column widens it and
// the name column gives way, the name wrapped to the room left (its further lines under it)
// or, with too little left, on lines of its own above the values ("\n" inside the text).
QString FormatReceiptItemLine(const TPrintPosMx &item, const TReceiptColumns &columns, int charsPerLine);
QString FormatReceiptItemLine(const TPrintPosMx &item);

// A line of "-" as long as the receipt's line.
void AddReceiptRule(QStringList &lines);

// A layout switch of the station's receipt width (`CheckBox_Pos_...`), on by default.
bool ReceiptSwitch(const QString &name);
// The line `caption` + `value` when the switch is on; a line break in the value, and a value
// wider than the receipt's line, goes on under the value (CaptionedText).
void AddReceiptField(QStringList &lines, const char *switchName, const QString &caption,
                     const QString &value = QString());

// The begin line feeds, the title line (centred, the receipt's title line) and the second title.
void AddReceiptHead(TReceiptText &receipt);
// The foot text when switched on, the logo's place, the end line feeds.
void AddReceiptFoot(TReceiptText &receipt);

// One row of a receipt's items, grouped by one of the modes below.
struct TReceiptItemRow {
    QString Name;
    QString Unit;
    QString TypeName;
    Money Price;
    Money Rate = Money::FromInt(1);
    Money AgioPrice;
    Money Quantity;
    Money Amount;
};

// Item grouping: 0 as ordered, 1 as ordered by goods type with subtotals, 2 equal goods
// merged, 3 merged by goods type with subtotals, 4 one total per goods type.
enum TReceiptGrouping { rgOrdered, rgByType, rgMerged, rgMergedByType, rgTypesOnly };

// The item lines of `rows` (already grouped and ordered for `mode`): an item line each, the
// subtotal line of each goods type right-aligned after its items (modes 1 and 3), or one
// total line per type (mode 4); subtotals and totals with two decimals.
void AddReceiptItemLines(QStringList &lines, const QList<TReceiptItemRow> &rows, int mode);
// The same with the given item columns on a line of `charsPerLine` (the settings preview).
void AddReceiptItemLines(QStringList &lines, const QList<TReceiptItemRow> &rows, int mode,
                         const TReceiptColumns &columns, int charsPerLine);
