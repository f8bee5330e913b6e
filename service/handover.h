#pragma once

// The shift hand-over "交班" without a window: what the operator took in at one program since
// that program's previous hand-over of the operator, stored as a HandOver row that ends the
// shift. The forms are desk/handoverform.h, order/clearingform.h and quick/quickhandoverform.h.

#include "core/money.h"
#include "core/sqlhelper.h"
#include "service/settlementsource.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The figures of one operator's shift. The tenders are what the drawer kept (cash less change);
// the income is what the guests owed.
struct THandOverSums {
    Money Income, Cash, ICCard, Ticket, BankCard, Arrear, SignDoc, Other, Trunc, Zfb, Wx, Invoice;
    // What was consumed at list prices and the reductions given (gifts, rates, 定额优惠, the
    // round-off), alike for every program's settlement as the reports read them
    // (core/settlementfigures.h): Consume - Deduct - Arrear - SignDoc = Income.
    Money Consume, Deduct;
    Money DestMoney; // reservation deposits still to be carried to a bill (dMoney2)
    // Table deposits taken in the window, settled since or not: the money entered the drawer
    // then, and the settlement that uses a deposit books only the rest as tendered.
    Money Foregift;
    Money TopUps; // stored value bought in the window: what the members paid (aMoneyFact)
    Money GivenTickets;
    // The change given, as the settlements keep it (never takings, never negative).
    Money Change;
    // The reversals of settlements an earlier hand-over or day close counted and an undo took
    // back (ReckonUndo): their takings, negative. Every figure above already holds them, tender
    // by tender, so the hand-overs of a day add up to the settlements that stand.
    Money Undone;
    // The time of the first row counted, '' when nothing was.
    QString First;
    // The numbers of the settlements and reversals counted, each once in number order: a shift's
    // (THandOverRows::Open) only, what a screen showed and its hand-over then ties
    // (ClaimShiftRows); empty for the other kinds of rows.
    QStringList Settlements;
};

// The question of a hand-over whose open shift took settlements after its screen read it: the
// screen shows them now, and nothing is stored unless the person confirms again.
inline const QString kOpenShiftChanged =
    QStringLiteral("当前班次又有新的销售数据，屏幕已改为显示最新的数据。确认交班吗？");

// Which rows the figures take. A hand-over owns its rows: each settlement, table deposit,
// reservation deposit and top-up is tied to the hand-over that counted it (ReckonBF.bHandOver,
// Foregift.FHandOver, DestineInfo.dHandOver, AppendMInfo.aHandOver = HandOver.bID), so none is
// on two and none on none whatever the minute or the stations' clocks. A shift's figures are
// those of its rows on no hand-over yet; a stored hand-over's those tied to it. The day close
// ties the same rows in the same way to its number (bDayClose, FDayClose, dDayClose, aDayClose =
// SystemVer.DayClosingNo; 0 for those closed before closes were numbered): the open day is
// every row on no day close yet. A window of times (Begin < time <= End, compared as text)
// serves the queries of a period: the settlements of the window that stand, no reversal.
// The reversals an undo books (ReckonUndo) are tied as the settlements are (bHandOver,
// bDayClose), -1 where the settlement taken back was on no stored hand-over or day close.
struct THandOverRows {
    enum TKind { OpenShift, OneHandOver, OpenDay, OneDayClose, Window } Kind = OpenShift;
    int Number = 0; // the hand-over's or the day close's
    QString Begin, End;
    static THandOverRows Open() { return {}; }
    static THandOverRows Of(int handOver) { return {OneHandOver, handOver, {}, {}}; }
    static THandOverRows Day() { return {OpenDay, 0, {}, {}}; }
    static THandOverRows OfDayClose(int dayClose) { return {OneDayClose, dayClose, {}, {}}; }
    static THandOverRows Between(const QString &begin, const QString &end) { return {Window, 0, begin, end}; }
};
// The columns that place a table's rows: its hand-over tie, its day-close tie and its time.
struct TTiedColumns {
    QString HandOver, DayClose, Time;
};
// The condition that keeps a table's rows of `rows`; binds :b/:e, :handover or :dayclose into
// `params`.
QString HandOverRowsCondition(const THandOverRows &rows, const TTiedColumns &columns, TParameterMaps &params);

// The name of the program that handed over, for a HandOver row's `column` (bZt): 前台, 触摸屏点菜
// or 快餐.
QString HandOverProgramSql(const QString &column);

// The operator's previous hand-over time at `program`, '' before the first: the start shown
// for the next shift.
QString HandOverStart(const QString &operatorId, TSettlementSource program, const QSqlDatabase &db = QSqlDatabase());
// The start of a window as the forms show it: the previous hand-over, else the first row the
// window counts, else "无".
QString WindowStartText(const QString &start, const THandOverSums &sums);

// The operator's figures; only the settlements of `source` count, and the deposits, top-ups,
// reservation deposits and vouchers given only in the front desk's; its top-ups are those taken
// at a front desk, never the back office's (which the figures of every program count).
THandOverSums ReadHandOverSums(const QString &operatorId, const THandOverRows &rows,
                               const QSqlDatabase &db = QSqlDatabase(),
                               TSettlementSource source = TSettlementSource::Desk);
// The same over a window of times.
THandOverSums ReadHandOverSums(const QString &operatorId, const QString &begin, const QString &end,
                               const QSqlDatabase &db = QSqlDatabase(),
                               TSettlementSource source = TSettlementSource::Desk);
// The same figures over every operator and every program (the touch terminal's day close).
THandOverSums ReadAllTakings(const THandOverRows &rows, const QSqlDatabase &db = QSqlDatabase());
THandOverSums ReadAllTakings(const QString &begin, const QString &end, const QSqlDatabase &db = QSqlDatabase());

// Who hands over where: the HandOver row's program, operator and station.
struct THandOverShift {
    TSettlementSource Program = TSettlementSource::Desk;
    QString OperatorId, PosId;
};
// Ties the shift's open rows (those on no hand-over yet) to a new hand-over number and answers
// it; inside the caller's transaction, before the figures of the number are read. A top-up taken
// at the back office is on no hand-over, whoever took it. A row
// committed meanwhile stays open for the next hand-over. With `settlements`, only the open
// settlements and reversals of those numbers are tied (the ones a screen showed); the others stay
// open for the next hand-over.
int ClaimShiftRows(const THandOverShift &shift, const QSqlDatabase &db = QSqlDatabase(),
                   const std::optional<QStringList> &settlements = std::nullopt);
// Ties every row on no day close yet, of every operator and program, to the day close
// `dayClose`; inside the day close's transaction. A row committed meanwhile stays open for the
// next day close.
void ClaimDayRows(int dayClose, const QSqlDatabase &db = QSqlDatabase());
// The HandOver row `handOver` that ends the shift at `end` with the figures `s`.
void InsertHandOver(const THandOverShift &shift, int handOver, const QString &end, const THandOverSums &s,
                    const QString &memo, const QSqlDatabase &db = QSqlDatabase());

// Ends the shift in one transaction: its open rows (with `settlements`, of those settlements
// only, ClaimShiftRows) tied to the new hand-over, their figures read and stored with the note at
// `end` (the moment of confirmation when empty; answered); at the front desk every temporary
// sold-out mark is cleared with it. Throws EDatabaseError; nothing is written then.
THandOverSums ConfirmHandOver(const THandOverShift &shift, const QString &memo, QString &end,
                              const QSqlDatabase &db = QSqlDatabase(),
                              const std::optional<QStringList> &settlements = std::nullopt);
