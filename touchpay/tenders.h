#pragma once

// The tender dialogs of the touch cashiers. Each starts with the amount due, checks what it
// must, writes its tender into `tenders` and answers true; closed any other way it leaves the
// tender as it was and answers false. None writes to the database.

#include "core/money.h"
#include "touchcore/tenderset.h"

enum class TCashPadMode { Cash = 1, Voucher = 2, BankCard = 3, Other = 4 };
enum class TCardPayMode { MemberCard = 1, SignedBill = 2 };

// The amount pad: cash, vouchers, bank cards or other tenders.
bool ShowCashPad(TCashPadMode mode, Money amountDue, TTenderSet &tenders);
// A stored-value member card (card number, password, amount) or a bill signed by a staff member.
bool ShowCardPay(TCardPayMode mode, Money amountDue, TTenderSet &tenders);
// The amount put on a company's account.
bool ShowOnAccount(Money amountDue, TTenderSet &tenders);
