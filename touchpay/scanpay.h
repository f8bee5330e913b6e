#pragma once

// The scan-code payment forms (Alipay, WeChat Pay): the amount and the customer's payment code,
// charged through the payment library unless the station only records the tender.

#include "core/money.h"

#include <QString>

enum class TScanPayKind { Alipay, WeChat };

struct TScanPayRequest {
    TScanPayKind Kind = TScanPayKind::Alipay;
    Money Proposed;   // the amount shown at first
    Money Receivable; // the most it may charge
    QString BillID;   // the bill (or sale) the charge is logged against
};

struct TScanPayResult {
    Money Amount;
    QString TradeNo;
};

// True when the form closed with a tender to book (charged, or recorded only): `result` has
// the amount and the form's trade number ("ZFK"/"WFK" and the time). Each charge is written to
// SysLog (type "PAY", on a connection of its own) as it succeeds, with the trade number and
// BillID: a charge whose settlement then fails is still on record.
bool ShowScanPay(const TScanPayRequest &request, TScanPayResult &result);
