#include "touchcore/orderclearing.h"

#include "core/textutil.h"
#include "service/billguard.h"

QString TouchHandOverStart(const QString &operatorId, const QSqlDatabase &db)
{
    return HandOverStart(operatorId, TSettlementSource::Terminal, db);
}

QString DayClosingStart(const QSqlDatabase &db)
{
    const TQuery q = OpenSqlOn(db, QStringLiteral("select trim(DayClosing) from SystemVer limit 1"));
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

TClearingFigures ReadClearingFigures(const QString &operatorId, const THandOverRows &rows, const QSqlDatabase &db)
{
    TClearingFigures f;
    f.Start = rows.Begin;
    f.End = rows.End;
    const bool byUser = !operatorId.isEmpty();
    f.Takings = byUser ? ReadHandOverSums(operatorId, rows, db, TSettlementSource::Terminal) : ReadAllTakings(rows, db);
    TParameterMaps params;
    if (byUser) {
        params.push_back({QStringLiteral("user"), operatorId});
        params.push_back({QStringLiteral("source"), static_cast<int>(TSettlementSource::Terminal)});
    }
    const QString which = HandOverRowsCondition(
        rows, {QStringLiteral("b.bHandOver"), QStringLiteral("b.bDayClose"), QStringLiteral("b.bDate")}, params);
    TQuery q = OpenSqlOn(
        db,
        QStringLiteral("select t.tName, coalesce(sum(d.dGoodsNum * d.dGoodsPrice), 0), coalesce(sum(d.dGoodsNum), 0) "
                       "from ReckonBF b join ReckonDT d on d.dDocNo = b.bDocNo join GoodsInfo g on g.gID = d.dGoodsID "
                       "join GType t on t.tID = g.gTypeID where %1%2 "
                       "group by t.tID, t.tName order by t.tID")
            .arg(byUser ? QStringLiteral("b.bUser = :user and b.bZt = :source and ") : QString(), which),
        params);
    for (q.First(); !q.Eof(); q.Next()) {
        f.Types.append({q.Fields(0).AsString().trimmed(), q.Fields(1).AsMoney(), q.Fields(2).AsMoney()});
        f.TypesTotal += f.Types.last().Amount;
    }
    return f;
}

TClearingFigures ReadClearingFigures(const QString &operatorId, const QString &start, const QString &end,
                                     const QSqlDatabase &db)
{
    return ReadClearingFigures(operatorId, THandOverRows::Between(start, end), db);
}

TClearingFigures ReadShiftFigures(const QString &operatorId, const QString &end, const QSqlDatabase &db)
{
    TClearingFigures f = ReadClearingFigures(operatorId, THandOverRows::Open(), db);
    f.Start = TouchHandOverStart(operatorId, db);
    f.End = end;
    return f;
}

TClearingFigures ReadDayFigures(const QString &end, const QSqlDatabase &db)
{
    TClearingFigures f = ReadClearingFigures(QString(), THandOverRows::Day(), db);
    f.Start = DayClosingStart(db);
    f.End = end;
    return f;
}

TClearingFigures ConfirmTouchHandOver(const QString &operatorId, const QString &posId, const QString &start,
                                      const QSqlDatabase &db, const std::optional<QStringList> &settlements)
{
    TClearingFigures f;
    RunBillTransaction(db, [&] {
        const THandOverShift shift{TSettlementSource::Terminal, operatorId, posId};
        const int id = ClaimShiftRows(shift, db, settlements);
        f = ReadClearingFigures(operatorId, THandOverRows::Of(id), db);
        f.Start = start;
        f.End = NowText(0);
        InsertHandOver(shift, id, f.End, f.Takings, QString(), db);
    });
    return f;
}

TDayClose CloseTouchDay(const QSqlDatabase &db)
{
    TDayClose close;
    RunBillTransaction(db, [&] {
        ExecSqlOn(db, QStringLiteral("update GoodsInfo set gSaleOut = 0 where gSaleOut <> 0"));
        // The settled bills leave the cashier's list and the count of the next serial number:
        // those footed here and the terminal's bills that another program settled without
        // footing them. A bill an undo reopened is open, whatever an older undo left in its
        // columns: it stays, as the cashier's list shows it.
        ExecSqlOn(db, QStringLiteral("update BillInfo set SufNo = '.' where SufNo <> '.' and bInRoom = 0 "
                                     "and (IsFootBill <> 0 or (bDocNo <> '' and SufNo <> ''))"));
        close.When = NowText(0);
        const TParameterMaps now{{QStringLiteral("now"), close.When}};
        // The stamp's row lock numbers the day closes one after the other, so a second station's
        // close ties only what this one left. The one row is shipped; a database without it gets
        // it rather than a day close that stamps nothing.
        TQuery q = OpenSqlOn(db,
                             QStringLiteral("update SystemVer set DayClosing = :now, DayClosingNo = DayClosingNo + 1 "
                                            "returning DayClosingNo"),
                             now);
        if (q.IsEmpty())
            q = OpenSqlOn(db,
                          QStringLiteral("insert into SystemVer (DayClosing, DayClosingNo) values (:now, 1) "
                                         "returning DayClosingNo"),
                          now);
        close.No = q.Fields(0).AsInteger();
        ClaimDayRows(close.No, db);
    });
    return close;
}
