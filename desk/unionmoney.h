#pragma once

// The split payment ("联合结账") without its dialog: seven tenders against the amount to collect,
// what is still to pay, the change, and the refusals of its OK.

#include "foundation/money.h"

#include <QString>

#include <array>

struct TUnionMoney {
    Money ToCollect;   // 应收总额 less the deposits
    Money CardBalance;
    // In the dialog's order: cash, card, bank card, voucher, Alipay, WeChat, other.
    std::array<Money, 7> Amounts{};
    bool Cash = false; // cash ticked
    bool ZfbOnline = false, WxOnline = false;
    QString ZfbCode, WxCode;
};

struct TUnionTotals {
    Money StillToPay, Change;
};

TUnionTotals UnionTotals(const TUnionMoney &split);
// The message that keeps the dialog open, or empty when it may settle.
QString UnionRefusal(const TUnionMoney &split);
