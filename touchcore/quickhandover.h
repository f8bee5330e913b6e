#pragma once

// HallQuick's shift figures without a window: what one operator's HallQuick sales (settlements
// of source code 3) took in a window of minutes, both ends included.

#include "core/money.h"

#include <QSqlDatabase>
#include <QString>

struct TQuickShiftSums {
    int Sales = 0;      // settlements
    Money Quantity;     // goods sold, returns counted negative
    Money Consume, Income, Cash, ICCard, Other, BankCard, WeChat, Alipay, Voucher;
    // The takings: every tender but the stored-value card.
    Money Turnover() const { return Cash + Other + BankCard + WeChat + Alipay + Voucher; }
};

// The operator's figures from `begin` to `end` ("YYYY-MM-DD HH:NN", compared with the first
// sixteen characters of the stored times): the heads by the operator's id (bUser), the lines
// by the operator's text "[id]name" (dUser). On `db`, con_Global when invalid; throws
// EDatabaseError.
TQuickShiftSums ReadQuickShiftSums(const QString &operatorId, const QString &operatorText, const QString &begin,
                                   const QString &end, const QSqlDatabase &db = QSqlDatabase());
