/*
 * Turns database rows into plain structs for the table order screen and lays out a printable bill
 * from them. Each loader runs one query through Open, reads its columns by name and returns
 * values, so nothing is cached and a later call sees the database as it is then. TempBillLines
 * touches no tables: its caller fills a TTempBill first, with the groups from LoadTempBillGroups
 * and the settings from LoadReceiptSettings. The row marks are worked out from the two flags that
 * LoadOrderLines sets on a line.
 */
#include "touchcore/orderscreendata.h"

#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touchcore/postext.h"
#include "touchcore/rawtext.h"
#include "service/orderlines.h"
#include "service/orderlinesunsent.h"
#include "service/unconfirmedlines.h"
#include "touchcore/resstr.h"

namespace {

// The helper lives only for this call; the rows are handed back by value and are all a caller
// keeps. Values go in as named parameters, never spliced into the SQL.
TQuery Open(const QString &sql, const TParameterMaps &params = {})
{
    TSqlHelper helper;
    TQuery rows;
    helper.OpenQueryParams(rows, sql, params);
    return rows;
}

// Trimming makes a column of blanks read as empty, which the settled test on bDocNo relies on. The
// field must be a column or alias of the query's select list.
QString Text(const TQuery &rows, const char *field)
{
    return rows.FieldByName(QLatin1String(field)).AsString().trimmed();
}

} // namespace

// The left joins keep the bill's row even when its table or room is no longer on file. Room and
// table names come from the bill itself, while the service rate and room type come from the room
// the table belongs to now.
TOrderBillHead LoadOrderBillHead(const QString &billId)
{
    const TQuery row =
        Open(QStringLiteral(
                 "select bRoomID, bRoomName, bTableID, bTableName, bManNum, r.rServiceRate, "
                 "t.tServiceFeeTag, r.rType, r.rLowConsume, b.bInRoom, b.bDocNo, exists (select 1 from BillDetail "
                 "where dBillID = b.bID) as HasLines from BillInfo b "
                 "left join TableInfo t on t.tID = b.bTableID "
                 "left join RoomInfo r on r.rID = t.tRoomID where b.bID = :bill"),
             {TParameterMap(QStringLiteral("bill"), billId)});
    TOrderBillHead head;
    // An unknown bill gives the defaults with Found false, so Found has to be looked at before the
    // other fields mean anything.
    if (row.IsEmpty())
        return head;
    head.Found = true;
    head.RoomID = Text(row, "bRoomID");
    head.RoomName = Text(row, "bRoomName");
    head.TableID = Text(row, "bTableID");
    head.TableName = Text(row, "bTableName");
    head.Guests = row.FieldByName(QStringLiteral("bManNum")).AsInteger();
    head.ServiceRate = row.FieldByName(QStringLiteral("rServiceRate")).AsMoney();
    head.ServiceFee = row.FieldByName(QStringLiteral("tServiceFeeTag")).AsBoolean();
    head.RoomType = row.FieldByName(QStringLiteral("rType")).AsInteger();
    head.HasLines = row.FieldByName(QStringLiteral("HasLines")).AsBoolean();
    head.Open = row.FieldByName(QStringLiteral("bInRoom")).AsBoolean();
    // Read apart from Open: the two come from different columns, and neither is derived from the
    // other here.
    head.Settled = !Text(row, "bDocNo").isEmpty();
    return head;
}

// Goods are left joined, so a line whose goods record is gone is still listed. The waiter's id is
// matched with its brackets and only at the start of the text: id 1 matches "[1]Ann" but not
// "[12]Ann". The limit keeps that subquery to the single value a select column may hold.
QList<TScreenLine> LoadOrderLines(const QString &billId, bool naturalOrder)
{
    // The waiter is kept as "[id]name"; a bare id (older rows) matches too.
    QString sql =
        QStringLiteral(
            "select d.dID, d.dBeginTime, d.dGoodsID, d.dGoodsName, d.dGoodsUnit, d.dGoodsNum, d.dWaiter, d.dGoodsPrice, "
            "d.dAgioPrice, d.dGoodsState, d.dState, d.dMemo, g.gTypeID, g.gModPrice, g.gQtyNotSure, (")
        + UnsentLineCondition() + QStringLiteral(") as unsent, (") + UnconfirmedLineCondition()
        + QStringLiteral(
            ") as unconfirmed, (select p.pName from PersonnelInfo p where p.pID = d.dWaiter "
            "or position('[' || p.pID || ']' in d.dWaiter) = 1 limit 1) as pName "
            "from BillDetail d left join GoodsInfo g on g.gID = d.dGoodsID where d.dBillID = :bill order by ");
    // Both orders end in the line number, so lines of the same goods keep a fixed order from one
    // reading to the next.
    sql += naturalOrder ? QStringLiteral("d.dID") : QStringLiteral("g.gTypeID, d.dGoodsID, d.dID");
    TQuery rows = Open(sql, {TParameterMap(QStringLiteral("bill"), billId)});
    QList<TScreenLine> lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TScreenLine line;
        TDish &d = line.Dish;
        d.LineNo = rows.FieldByName(QStringLiteral("dID")).AsInteger();
        d.GoodsID = Text(rows, "dGoodsID");
        d.GoodsName = Text(rows, "dGoodsName");
        d.Unit = Text(rows, "dGoodsUnit");
        // The line's price is dAgioPrice, not the dGoodsPrice the query also selects.
        d.Price = rows.FieldByName(QStringLiteral("dAgioPrice")).AsMoney();
        line.Qty = rows.FieldByName(QStringLiteral("dGoodsNum")).AsMoney();
        // The whole part only, cut and not rounded: 25000 units give 2, and 5000 give 0. Code that
        // needs the exact amount must use Qty.
        d.Quantity = int(line.Qty.Units() / 10000);
        d.WaiterID = Text(rows, "dWaiter");
        d.LineState = rows.FieldByName(QStringLiteral("dState")).AsInteger();
        d.KitchenState = rows.FieldByName(QStringLiteral("dGoodsState")).AsInteger();
        d.QtyNotSure = rows.FieldByName(QStringLiteral("gQtyNotSure")).AsBoolean();
        d.ModPrice = rows.FieldByName(QStringLiteral("gModPrice")).AsBoolean();
        line.Memo = Text(rows, "dMemo");
        line.BeginTime = Text(rows, "dBeginTime");
        line.WaiterName = Text(rows, "pName");
        line.Unsent = rows.FieldByName(QStringLiteral("unsent")).AsBoolean();
        line.Unconfirmed = rows.FieldByName(QStringLiteral("unconfirmed")).AsBoolean();
        lines.append(line);
    }
    return lines;
}

QString ChosenLineGoneText(const QString &goodsName)
{
    return QStringLiteral("您选中的[%1]已在其他站点退掉或转走，请重新选择菜品!").arg(goodsName);
}

// A kind other than reasons or schemes falls through to the goods types. Reasons use their text as
// both id and name, so the chosen id is the text itself. The distinct lists a goods type once
// however many lines of the bill share it.
QList<TChoiceEntry> LoadChoiceEntries(int kind, int memoType, const QString &billId)
{
    TQuery rows;
    if (kind == ckReasons)
        rows = Open(QStringLiteral("select mMemo as id, mMemo as name from FoodMemo where mType = :t order by mID"),
                    {TParameterMap(QStringLiteral("t"), memoType)});
    else if (kind == ckSchemes)
        rows = Open(QStringLiteral("select sID as id, sName as name from SetAgio order by sID"));
    else
        rows = Open(QStringLiteral("select distinct t.tID as id, t.tName as name from GType t "
                                   "join GoodsInfo g on g.gTypeID = t.tID join BillDetail d on d.dGoodsID = g.gID "
                                   "where d.dBillID = :bill order by t.tID"),
                    {TParameterMap(QStringLiteral("bill"), billId)});
    QList<TChoiceEntry> entries;
    for (rows.First(); !rows.Eof(); rows.Next())
        entries.append({Text(rows, "id"), Text(rows, "name")});
    return entries;
}

// Rounds up without floating point: 0 entries give 0 pages, 9 give 1, and 10 give (10 + 8) / 9 =
// 2.
int ChoicePageCount(int entries)
{
    return (entries + kChoicePageSize - 1) / kChoicePageSize;
}

QList<TChoiceEntry> ChoicePage(const QList<TChoiceEntry> &entries, int page)
{
    if (page < 0)
        return {};
    // Pages count from 0. With 20 entries, page 2 starts at entry 18 and holds the last two; a
    // page past the end is empty.
    return entries.mid(page * kChoicePageSize, kChoicePageSize);
}

TReceiptSettings LoadReceiptSettings()
{
    const TQuery row =
        Open(QStringLiteral("select PosTitle, PosFoot, PosPrintCount, PosBeginLine, PosEndLine, PosCut from PrintSet"));
    TReceiptSettings s;
    // Without a row the struct's defaults stand: one copy, no blank lines and no cut.
    if (row.IsEmpty())
        return s;
    s.Title = row.FieldByName(QStringLiteral("PosTitle")).AsString();
    s.Foot = row.FieldByName(QStringLiteral("PosFoot")).AsString();
    s.Copies = row.FieldByName(QStringLiteral("PosPrintCount")).AsInteger();
    s.BeginLines = row.FieldByName(QStringLiteral("PosBeginLine")).AsInteger();
    s.EndLines = row.FieldByName(QStringLiteral("PosEndLine")).AsInteger();
    s.Cut = row.FieldByName(QStringLiteral("PosCut")).AsBoolean();
    return s;
}

QList<TTempBillGroup> LoadTempBillGroups(const QString &billId)
{
    // Goods id and promotion flag split the groups but are not returned, so two groups can show
    // the same name and price. Ordering by the lowest line number puts a group where its first
    // line stood: tea, rice, tea gives tea, then rice.
    TQuery rows = Open(QStringLiteral("select dGoodsName, sum(dGoodsNum) as qty, dAgioPrice from BillDetail "
                                      "where dBillID = :bill group by dGoodsID, dGoodsName, dAgioPrice, dIsSaleAgio "
                                      "order by min(dID)"),
                       {TParameterMap(QStringLiteral("bill"), billId)});
    QList<TTempBillGroup> groups;
    for (rows.First(); !rows.Eof(); rows.Next())
        groups.append({Text(rows, "dGoodsName"), rows.FieldByName(QStringLiteral("qty")).AsMoney(),
                       rows.FieldByName(QStringLiteral("dAgioPrice")).AsMoney()});
    return groups;
}

// Builds the lines of one copy. The totals are printed as the caller's texts; nothing is added up
// or compared with the groups here.
QStringList TempBillLines(const TTempBill &bill)
{
    const int w = bill.Width;
    const QString rule(w, QLatin1Char('-'));
    QStringList lines;
    for (int i = 0; i < bill.Receipt.BeginLines; ++i)
        lines << QString();
    lines << AlignText(bill.Receipt.Title.trimmed(), w, 5) << AlignText(ResText(QStringLiteral("Pnt_TempTitle")), w, 5);
    // Every captioned line wraps under its caption, a long room, table or operator name too.
    const auto captioned = [w](const char *key, const QVariantList &args) {
        return CaptionedMessage(QString::fromLatin1(key), args, w);
    };
    lines << captioned("Pnt_Room", {bill.RoomID, bill.RoomName})
          << captioned("Pnt_Table", {bill.TableID, bill.TableName}) << rule;
    // The three columns fill the width exactly: at 32 they take 21, 5 and 6. The dish rows below
    // repeat these widths, so change both together, and Width must stay above 11 to leave room for
    // the name.
    lines << AlignText(ResText(QStringLiteral("Pnt_FoodName")), w - 11, 3)
                 + AlignText(ResText(QStringLiteral("Pnt_FoodNum")), 5, 3)
                 + AlignText(ResText(QStringLiteral("Pnt_FoodPrice")), 6, 3)
          << rule;
    for (const TTempBillGroup &g : bill.Groups)
        lines << AlignText(g.Name, w - 11, 3) + AlignText(PlainNumberText(g.Qty), 5, 3)
                     + AlignText(PlainNumberText(g.Price), 6, 4);
    lines << rule << captioned("Pnt_FoodMoney", {bill.GoodsText}) << captioned("Pnt_Agio", {bill.SchemeText})
          << captioned("Pnt_AgioPrice", {bill.ReductionText}) << captioned("Pnt_AgioMoney", {bill.RoundText}) << rule
          << captioned("Pnt_SumMoney", {bill.DueText});
    lines << rule << captioned("Pnt_Admin", {bill.OperatorID, bill.OperatorName})
          << captioned("Pnt_DateTime", {bill.Now}) << AlignText(bill.Receipt.Foot.trimmed(), w, 5);
    for (int i = 0; i < bill.Receipt.EndLines; ++i)
        lines << QString();
    // The cut comes after the blank end lines, so they stay on this bill's piece of paper. It is a
    // printer command, not text, and is not aligned to the width.
    if (bill.Receipt.Cut)
        lines << RawCutCommand();
    return lines;
}

QString UnsentRowMark()
{
    // The leading space lets the mark be appended straight to a dish name.
    return QStringLiteral(" 【") + UnsentLinesMark() + QStringLiteral("】");
}

QString UnsentRowMark(bool unsent, bool unconfirmed)
{
    // Unsent is tested first, so unconfirmed has no effect on a line that is not unsent.
    if (!unsent)
        return QString();
    return unconfirmed ? UnconfirmedRowMark() : UnsentRowMark();
}
