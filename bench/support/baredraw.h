#pragma once

// The bare sides' draw of a document number, written apart from the program's: the stem's
// counter row moved one up, past the highest sequence stored under the stem. The sequence is a
// number of at least three digits that grows a digit after 999, so each width is read apart, its
// highest text its highest number: one descent of the index on the number's length and text (in
// the "C" collation, which only that index holds) per width. `stem` and `above` are the statement's parameters holding the stem and the stem with its
// last character one higher (the range of its numbers).

#include <QByteArray>

// The highest sequence stored under the stem, as a subquery.
inline QByteArray BareHighestStored(const QByteArray &field, const QByteArray &table, const QByteArray &stem,
                                    const QByteArray &above)
{
    const QByteArray sequence = "substr(" + field + ", length(" + stem + "::varchar) + 1)";
    return "(select coalesce(max(h.n), 0) from generate_series(1, 15) as sequence_width(w) cross join lateral"
           " (select cast("
           + sequence + " as bigint) as n from " + table + " where length(" + field + ") = length(" + stem
           + "::varchar) + sequence_width.w and " + field + " collate \"C\" >= " + stem + "::varchar and " + field
           + " collate \"C\" < " + above + "::varchar and " + sequence + " ~ '^[0-9]+$' order by " + field
           + " collate \"C\" desc limit 1) h)";
}

// The counter's statement, returning the sequence drawn (sLast), for a WITH item.
inline QByteArray BareDraw(const QByteArray &field, const QByteArray &table, const QByteArray &stem,
                           const QByteArray &above)
{
    return "insert into DocNumberSeq (sTable, sStem, sLast) select '" + table.toLower() + "', " + stem + "::varchar, "
           + BareHighestStored(field, table, stem, above)
           + " + 1 on conflict (sTable, sStem) do update set sLast = greatest(DocNumberSeq.sLast + 1, excluded.sLast)"
             " returning sLast";
}

// A settlement's locks as the program takes them, with its number: the bill ($1) and its table
// locked, the bill's lines locked, and the settlement's number drawn from the counter of the stem
// $2 (up to $3). Its row: the table's state, the bill's bInRoom, the lines locked, the sequence.
inline QByteArray BareSettlementLock()
{
    return "with drawn as (" + BareDraw("bDocNo", "ReckonBF", "$2", "$3")
           + ") select t.tState, b.bInRoom,"
             " (select count(*) from (select dID from BillDetail where dBillID = $1 order by dID for update) l),"
             " (select sLast from drawn) from BillInfo b join TableInfo t on t.tID = b.bTableID"
             " where b.bID = $1 for update of b, t";
}
