#pragma once

// The tender dialogs of the touch cashiers. Each starts with the amount due, checks what it
// must, writes its tender into `tenders` and answers true; closed any other way it leaves the
// tender as it was and answers false. None writes to the database. Their captions and message
// texts are those of the program that runs (TouchFace(): HallOrder's or HallQuick's).

#include "core/money.h"
#include "touchcore/tenderset.h"

enum class TCashPadMode { Cash = 1, Voucher = 2, BankCard = 3, Other = 4 };
enum class TCardPayMode { MemberCard = 1, SignedBill = 2 };

// The amount pad: cash, vouchers, bank cards or other tenders. The amount is not tested
// against `amountDue` (the cashier tests the sum of the tenders).
bool ShowCashPad(TCashPadMode mode, Money amountDue, TTenderSet &tenders);
// A stored-value member card (card number, password, amount; an amount above the balance is
// cut to the balance when the person agrees) or a bill signed by a staff member (the signer's
// password; the amount cut to what the signer's rights group may sign for).
bool ShowCardPay(TCardPayMode mode, Money amountDue, TTenderSet &tenders);
// The amount put on a company's account, within the company's credit (a company without a
// limit takes at most 100000.00 at once).
bool ShowOnAccount(Money amountDue, TTenderSet &tenders);
