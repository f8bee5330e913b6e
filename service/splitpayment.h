#pragma once

// The split payment ("联合结账") without its dialog: seven tenders against the amount to collect,
// what is still to pay, the change, and the refusals of its OK.

#include "service/checkout.h"
#include "core/money.h"

#include <QString>

#include <array>

struct TUnionMoney {
    Money ToCollect; // 应收总额 less the deposits; below 0 the deposits exceed it and the rest
                     // goes back as change
    Money CardBalance;
    // In the dialog's order: cash, card, bank card, voucher, Alipay, WeChat, other.
    std::array<Money, 7> Amounts{};
    bool Cash = false; // cash ticked
    bool ZfbOnline = false, WxOnline = false;
    QString ZfbCode, WxCode;
    QString VoucherNo;
    QString ZfbOrderNo, WxOrderNo; // empty unless an online payment drew one
};

// The seven tenders as one index each, in the dialog's order.
enum TUnionTender { utCash, utCard, utBank, utVoucher, utZfb, utWx, utOther };

struct TUnionTotals {
    Money StillToPay, Change;
};

TUnionTotals UnionTotals(const TUnionMoney &split);
// The message that keeps the dialog open, or empty when it may settle.
QString UnionRefusal(const TUnionMoney &split);

// The split as the settlement's tenders ("联合结账"), with its change; the checkout's own
// tender choice is left aside.
void ApplyUnionTenders(TCheckoutModel &model, const TUnionMoney &split);
