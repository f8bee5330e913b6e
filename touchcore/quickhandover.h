#pragma once

// HallQuick's shift figures without a window: what one operator's HallQuick sales (settlements
// of source code 3) took in the open shift or a window. The hand-over itself is
// service/handover.h's, as at the other programs: each HallQuick hand-over takes the operator's
// sales there that no earlier one took.

#include "core/money.h"
#include "service/handover.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TQuickShiftSums {
    int Sales = 0;  // settlements
    Money Quantity; // goods sold, returns counted negative
    Money Consume, Income, Cash, ICCard, Other, BankCard, WeChat, Alipay, Voucher;
    QString First;      // the first sale's time, '' without a sale
    QStringList DocNos; // the numbers of the sales counted, in number order
    // The takings: every tender but the stored-value card.
    Money Turnover() const { return Cash + Other + BankCard + WeChat + Alipay + Voucher; }
};

// The operator's figures of the sales stored after `begin` and up to `end` ("YYYY-MM-DD
// HH:NN" texts compared with the stored times, an empty `begin` for no start), the pickers'
// query; the quantity is that of those sales' lines. On `db`, con_Global when invalid; throws
// EDatabaseError.
TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const QString &begin, const QString &end,
                                   const QSqlDatabase &db = QSqlDatabase());
// The same of `rows`: the operator's open shift here (its sales on no hand-over yet) or one
// hand-over's.
TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const THandOverRows &rows,
                                   const QSqlDatabase &db = QSqlDatabase());
