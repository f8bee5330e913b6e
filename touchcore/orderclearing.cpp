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

namespace {

// A day close that found the open day changed since its screen read it: rolled back whole.
struct TOpenDayChanged {};

} // namespace

bool SameClearingFigures(const TClearingFigures &a, const TClearingFigures &b)
{
    Money THandOverSums::*const figures[] = {
        &THandOverSums::Income,   &THandOverSums::Cash,   &THandOverSums::ICCard,       &THandOverSums::Ticket,
        &THandOverSums::BankCard, &THandOverSums::Arrear, &THandOverSums::SignDoc,      &THandOverSums::Other,
        &THandOverSums::Trunc,    &THandOverSums::Zfb,    &THandOverSums::Wx,           &THandOverSums::Invoice,
        &THandOverSums::Consume,  &THandOverSums::Deduct, &THandOverSums::DestMoney,    &THandOverSums::Foregift,
        &THandOverSums::TopUps,   &THandOverSums::Change, &THandOverSums::GivenTickets, &THandOverSums::Undone};
    for (Money THandOverSums::*figure : figures)
        if (a.Takings.*figure != b.Takings.*figure)
            return false;
    if (a.StartText() != b.StartText() || a.TypesTotal != b.TypesTotal || a.Types.size() != b.Types.size())
        return false;
    for (qsizetype i = 0; i < a.Types.size(); ++i)
        if (a.Types[i].Name != b.Types[i].Name || a.Types[i].Amount != b.Types[i].Amount
            || a.Types[i].Quantity != b.Types[i].Quantity)
            return false;
    return true;
}

TDayClose CloseTouchDay(const TClearingFigures &shown, const QSqlDatabase &db)
{
    TDayClose close;
    try {
        RunBillTransaction(db, [&] {
            close = TDayClose();
            // The stamp's row lock numbers the day closes one after the other, so a second
            // station's close ties only what this one left; the stamp it holds is the start the
            // screen shows.
            const TQuery last =
                OpenSqlOn(db, QStringLiteral("select trim(DayClosing) from SystemVer limit 1 for update"));
            const QString start = last.IsEmpty() ? QString() : last.Fields(0).AsString();
            const QString now = NowText(0);
            const TParameterMaps stamp{{QStringLiteral("now"), now}};
            // The one row is shipped; a database without it gets it rather than a day close that
            // stamps nothing.
            TQuery q =
                OpenSqlOn(db,
                          QStringLiteral("update SystemVer set DayClosing = :now, DayClosingNo = DayClosingNo + 1 "
                                         "returning DayClosingNo"),
                          stamp);
            if (q.IsEmpty())
                q = OpenSqlOn(db,
                              QStringLiteral("insert into SystemVer (DayClosing, DayClosingNo) values (:now, 1) "
                                             "returning DayClosingNo"),
                              stamp);
            const int number = q.Fields(0).AsInteger();
            ClaimDayRows(number, db);
            // What the close ties is what the screen shows, figure by figure; anything stored or
            // taken back since the screen read the day goes on the screen first.
            close.Figures = ReadClearingFigures(QString(), THandOverRows::OfDayClose(number), db);
            close.Figures.Start = start;
            close.Figures.End = now;
            if (!SameClearingFigures(close.Figures, shown))
                throw TOpenDayChanged();
            close.No = number;
            close.When = now;
            ExecSqlOn(db, QStringLiteral("update GoodsInfo set gSaleOut = 0 where gSaleOut <> 0"));
            // The settled bills leave the cashier's list and the count of the next serial number:
            // those footed here and the terminal's bills that another program settled without
            // footing them. A bill an undo reopened is open, whatever an older undo left in its
            // columns: it stays, as the cashier's list shows it.
            ExecSqlOn(db, QStringLiteral("update BillInfo set SufNo = '.' where SufNo <> '.' and bInRoom = 0 "
                                         "and (IsFootBill <> 0 or (bDocNo <> '' and SufNo <> ''))"));
        });
    } catch (const TOpenDayChanged &) {
        // Nothing written: the figures found are the answer.
    }
    return close;
}
