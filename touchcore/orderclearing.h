#pragma once

// The touch terminal's closing figures without a window: the shift hand-over of one operator
// (the rows on no hand-over yet, service/handover.h) and the day close of every operator (the
// rows on no day close yet), with the sales per goods type; and the two writes that end them. The takings are the front desk's hand-over figures
// (service/handover.h): the hand-over counts the terminal's own settlements, the day close
// every program's.

#include "service/handover.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TGoodsTypeSales {
    QString Name;
    Money Amount;
    Money Quantity;
};

struct TClearingFigures {
    QString Start, End;
    // The start as shown and printed (WindowStartText).
    QString StartText() const { return WindowStartText(Start, Takings); }
    THandOverSums Takings;
    QList<TGoodsTypeSales> Types;
    Money TypesTotal;
};

// The start of the operator's next hand-over window: the time of the operator's latest
// hand-over at the terminal, '' before the first.
QString TouchHandOverStart(const QString &operatorId, const QSqlDatabase &db = QSqlDatabase());
// The start shown for the next day close: the stored time of the last day close, '' before the
// first.
QString DayClosingStart(const QSqlDatabase &db = QSqlDatabase());

// The figures of `rows`; an empty operator sums every operator and program (the day close).
// Throws EDatabaseError.
TClearingFigures ReadClearingFigures(const QString &operatorId, const THandOverRows &rows,
                                     const QSqlDatabase &db = QSqlDatabase());
TClearingFigures ReadClearingFigures(const QString &operatorId, const QString &start, const QString &end,
                                     const QSqlDatabase &db = QSqlDatabase());
// The operator's open shift at the terminal, shown from the previous hand-over to `end`.
TClearingFigures ReadShiftFigures(const QString &operatorId, const QString &end,
                                  const QSqlDatabase &db = QSqlDatabase());
// The open day of every operator and program, shown from the previous day close to `end`.
TClearingFigures ReadDayFigures(const QString &end, const QSqlDatabase &db = QSqlDatabase());

// Ends the operator's shift in one transaction: its open settlements `settlements` (those the
// screen showed, THandOverSums::Settlements; every open one without) are tied to the new
// hand-over and summed again, and the HandOver row stores them at this moment; one stored since
// the screen read them stays open for the next hand-over. Throws EDatabaseError; nothing is
// written then.
TClearingFigures ConfirmTouchHandOver(const QString &operatorId, const QString &posId, const QString &start,
                                      const QSqlDatabase &db = QSqlDatabase(),
                                      const std::optional<QStringList> &settlements = std::nullopt);

// A day close: its number (SystemVer.DayClosingNo) and stamped time, 0 and '' when the day was
// not closed; the figures it tied, or the open day's as it found them when it closed nothing.
struct TDayClose {
    int No = 0;
    QString When;
    TClearingFigures Figures;
};
// The question of a day close whose open day took rows after its screen read them: the screen
// shows them now, and nothing is closed unless the person confirms again.
inline const QString kOpenDayChanged =
    QStringLiteral("当前营业日又有新的营业数据，屏幕已改为显示最新的数据。确认日结吗？");

// Whether two screens of figures show the same: every takings figure, the start and the goods
// types (the end, the moment each was read, aside).
bool SameClearingFigures(const TClearingFigures &a, const TClearingFigures &b);
// Closes the day in one transaction, with the figures the screen shows (`shown`): every temporary
// sold-out mark cleared, the serial numbers of the terminal's settled bills closed with "."
// (footed here or settled by another program), the day close numbered and stamped, and every row
// on no day close yet tied to it. What is tied is what the screen shows: when the open day took a
// row since the screen read it (a settlement, an undo, a deposit or top-up at another station),
// nothing is written and the answer (No 0) holds the open day's figures now, for the screen to
// show and the person to confirm again. Throws EDatabaseError; nothing is written then.
TDayClose CloseTouchDay(const TClearingFigures &shown, const QSqlDatabase &db = QSqlDatabase());
