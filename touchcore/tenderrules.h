#pragma once

// What the tender dialogs read, without their windows: a member card's balance and password, a
// signer of bills with the most the signer may sign for, the companies that take accounts with
// what each owes, and the scan forms' record-only switches. Each reads on con_Global and throws
// EDatabaseError when the server fails; nothing is written.

#include "core/money.h"
#include "service/companyaccount.h"

#include <QString>

#include <vector>

struct TCardBalance {
    bool Found = false;
    int Key = 0;      // the member (Custom.cKey)
    QString Password; // the stored form
    Money Balance;
    int CardStat = 0; // 0 normal, 1 lost, 2 stopped
    QString UpToDate; // "YYYY-MM-DD", empty: never expires
};
TCardBalance ReadCardBalance(const QString &cardNo);

struct TBillSigner {
    bool Found = false; // a staff row with its rights group
    QString Name;
    bool Active = false;
    QString Password; // the stored form
    Money MaxArrearage;
};
TBillSigner ReadBillSigner(const QString &id);

// Every company by number, with its unpaid accounts as Used.
std::vector<TCompanyCredit> LoadTallyCompanies();
// The touch programs' words for the refusals of the one credit rule (CompanyCreditRefusal).
TCreditTexts TouchCreditTexts();

// The scan form's kind is only recorded (SysSetup.ini [TnPay] Zfbzf or Wxzf), no code charged.
bool ScanPayRecordOnly(bool alipay);
