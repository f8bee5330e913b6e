/*
 * Turns the shift figures of the closing form into printer text, with title, copies, feeds and cut
 * taken from PrintSet. The lines stand in printing order: header, operator and period, sums, goods
 * types, footer, then feed and cut. One list entry can hold several printed lines, because line
 * breaks are built into some strings, so the list's length does not give the length of the
 * receipt.
 */
#include "order/clearingreceipt.h"

#include "core/sqlhelper.h"
#include "order/pfunction.h"
#include "order/touchprint.h"
#include "touchcore/rawtext.h"
#include "touchcore/resstr.h"

namespace {

constexpr int kLeft = 3, kRight = 4, kCentre = 5;

// Name, money and quantity in the columns of the goods type table.
QString TypeLine(const QString &name, const QString &money, const QString &quantity, int width)
{
    // Money takes 8 characters and quantity 10, which leaves width - 18 for the name: 14 + 8 + 10
    // fills a width of 32.
    return AlignText(name, width - 18, kLeft) + AlignText(money, 8, kRight) + AlignText(quantity, 10, kRight);
}

} // namespace

TPosReceiptSet ReadPosReceiptSet()
{
    TSqlHelper helper;
    TQuery row;
    helper.OpenQuery(
        row, QStringLiteral("select PosTitle, PosPrintCount, PosBeginLine, PosEndLine, PosCut from PrintSet limit 1"));
    TPosReceiptSet set;
    // Without a row the struct's defaults stand: no title, one copy, no feeds, no cut.
    if (row.IsEmpty())
        return set;
    set.Title = row.Fields(0).AsString().trimmed();
    set.Copies = row.Fields(1).AsInteger();
    // A negative feed counts as none: -2 becomes 0.
    set.BeginLines = qMax(0, row.Fields(2).AsInteger());
    set.EndLines = qMax(0, row.Fields(3).AsInteger());
    set.Cut = row.Fields(4).AsInteger() != 0;
    return set;
}

QStringList HandOverReceiptLines(const TClearingFigures &f, const QString &operatorId, const QString &operatorName,
                                 const TPosReceiptSet &set, int width, const QString &printedAt)
{
    const THandOverSums &s = f.Takings;
    const QString dashes(width, QLatin1Char('-'));
    const QString equals(width, QLatin1Char('='));
    const auto m = [](Money v) { return PosMoneyText(v); };
    // A captioned line wraps under its caption (a long operator's name too), never to the edge.
    const auto line = [width](const QString &key, const QString &value) {
        return CaptionedMessage(key, {value}, width);
    };
    QStringList lines;
    lines << QString(set.BeginLines, QLatin1Char('\n')) + AlignText(set.Title, width, kCentre) + QLatin1Char('\n')
                 + AlignText(ResText(QStringLiteral("CW_0")), width, kCentre);
    lines << CaptionedMessage(QStringLiteral("CW_1"), {operatorId, operatorName}, width);
    lines << line(QStringLiteral("CW_2"), f.StartText()) << line(QStringLiteral("CW_3"), f.End);
    lines << dashes << line(QStringLiteral("CW_4"), m(s.Income)) << line(QStringLiteral("CW_5"), m(s.Change)) << dashes;
    lines << line(QStringLiteral("CW_7"), m(s.Cash)) << line(QStringLiteral("CW_8"), m(s.ICCard))
          << line(QStringLiteral("CW_9"), m(s.Ticket)) << line(QStringLiteral("CW_10"), m(s.BankCard))
          << line(QStringLiteral("CW_11"), m(s.Arrear)) << line(QStringLiteral("CW_12"), m(s.SignDoc))
          << line(QStringLiteral("CW_13"), m(s.Other)) << dashes;
    lines << line(QStringLiteral("CW_14"), m(s.Foregift)) << line(QStringLiteral("CW_15"), m(s.DestMoney)) << dashes;
    lines << line(QStringLiteral("CW_16"), m(s.Trunc)) << line(QStringLiteral("CW_17"), m(s.Invoice))
          << line(QStringLiteral("CW_18"), m(s.GivenTickets));
    // Printed when something was undone; nothing is subtracted here, the sums above go out as they
    // were read.
    if (!s.Undone.IsZero())
        lines << QStringLiteral("反结账冲减:") + m(s.Undone);
    lines << equals;
    lines << AlignText(ResText(QStringLiteral("CW_19")), width, kCentre) << dashes;
    lines << AlignText(ResText(QStringLiteral("CW_20")), width - 18, kLeft)
                 + AlignText(ResText(QStringLiteral("CW_21")), 10, kLeft)
                 + AlignText(ResText(QStringLiteral("CW_22")), 8, kLeft) + QLatin1Char('\n') + dashes;
    for (const TGoodsTypeSales &t : f.Types)
        lines << TypeLine(t.Name, m(t.Amount), m(t.Quantity), width);
    // The empty quantity is still padded to its 10 characters, which keeps the total under the
    // money column.
    lines << dashes << TypeLine(ResText(QStringLiteral("J022")), m(f.TypesTotal), QString(), width);
    lines << equals << CaptionedMessage(QStringLiteral("CW_23"), {printedAt}, width)
          << ResText(QStringLiteral("CW_24"));
    lines << QString(set.EndLines, QLatin1Char('\n'));
    // The cut has to come last, after the end feeds, or the paper would be cut before the closing
    // lines have moved past the blade.
    if (set.Cut)
        lines << RawCutCommand();
    return lines;
}
