#pragma once

// What the programs say of a pending dish whose kitchen ticket a printer was handed without its
// end being known (unconfirmed: the printer broke off, stalled or did not end in time, even after
// it read every byte): the kitchen may have it, it stays on the bill, and the next send prints it
// again under "补打". Every message, band, mark and question about such a dish is made of these
// words, so that none tells it as never delivered, nor as deleted on leaving.

#include <QString>
#include <QStringList>

// An unsent line the kitchen may have (handed to a printer before), as SQL over BillDetail's
// columns (of `alias` when given).
QString UnconfirmedLineCondition(const QString &alias = QString());

// "厨房单可能已经打印": how every text says that the kitchen may have such a dish.
QString MayBeInTheKitchenWords();
// "仍在账单上，再次送单时重新打印并标明“补打”": what becomes of it.
QString UnconfirmedLineFate();

// A printer's failure over such dishes in the message after a send:
// `failure` + "，厨房单可能已经打印：" + the dishes joined by "、".
QString UnconfirmedFailureText(const QString &failure, const QStringList &dishes);
// The line under those failures, what becomes of the dishes named so.
QString UnconfirmedFailureNote();

// How HallOrder's order screen and dish screen mark the row of such a dish.
QString UnconfirmedRowMark();
// What HallOrder's dish screen tells of the chosen row of such a dish.
QString UnconfirmedLineText();
// Added to the dish screen's question on leaving unsent rows, `count` of them such dishes: they stay.
QString UnconfirmedKeptOnLeavingText(int count);

// The ordering form's band over the bill's unsent dishes (red), by the kinds it holds: what its
// confirmation and its Esc do with each (one never handed to a printer is deleted, one the
// kitchen may have stays).
QString UnsentBandText(bool neverHanded, bool unconfirmed);

// Heads the dishes the kitchen may have in the question before a settlement.
QString UnconfirmedLinesHeading();
