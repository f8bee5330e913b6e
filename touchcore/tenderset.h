#pragma once

// The tenders of the one bill being paid at a touch cashier: the tender dialogs fill it, the
// settlement books it. Reset whenever the payment panel opens or another bill is chosen.

#include "core/money.h"

#include <QString>

struct TTenderSet {
    Money Cash; // cash pad, cash (the change is taken off when booked)
    Money Card; // member card
    QString CardNo;
    int CardKey = 0; // the member the card dialog read (Custom.cKey), whom the settlement charges
    Money Voucher;   // cash pad, vouchers
    Money BankCard;  // cash pad, bank cards
    Money OnAccount; // a company's account
    QString CompanyID;
    QString CompanyName;
    Money SignedBill; // signed by a staff member
    QString Signer;   // "[" + id + "] " + name
    Money Other;      // cash pad, other tenders
    Money Alipay;
    Money WeChat;
    QString ScanTradeNo; // the scan form's trade number of the last scan tender
    QString PayTypeText; // the names of the tenders used, one space apart

    void Reset() { *this = TTenderSet(); }
};
