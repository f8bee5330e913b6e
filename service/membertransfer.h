#pragma once

// The balance transfer between two member cards without a window: the checks before the
// question and the booking. The balance shown when the source was picked may be stale (another
// station, a card payment meanwhile): the booking lowers the source only while it still holds
// the amount, and refuses otherwise.

#include "core/datamodule.h"
#include "core/money.h"
#include "core/sqlhelper.h"
#include "service/memberrecords.h"

#include <QSqlDatabase>

// A transfer refused by the database's state (too little left now, a member gone); the text
// is the message for the person.
class ETransferRefused : public ERefused {
public:
    using ERefused::ERefused;
};

struct TTransfer {
    TMemberSummary Source; // as picked, with the stored password
    TMemberSummary Target;
    Money Amount;
    QString Password; // as typed
};

enum TTransferField { xfNone, xfSource, xfTarget, xfAmount, xfPassword };
// The first field that refuses the transfer and its message, in the dialog's order.
TTransferField TransferRefusal(const TTransfer &transfer, QString &text);

// In one transaction on `db`: the TransferInfo row, the source down and the target up (the
// two rows in card-number order, so two opposite transfers never wait on each other) and the
// two log rows. Each side is the member picked, by number and key (TMemberSummary::Key). Throws
// ETransferRefused when the source no longer holds the amount, a member is gone or a number
// names another member now (a card changed and its old number given to someone new),
// EDatabaseError on any other failure; nothing is written then.
void BookTransfer(const QSqlDatabase &db, const TTransfer &transfer,
                  const TLogStation &station = TLogStation::Current());
