#pragma once

// The stored-value top-up without a window, the one business behind the front desk's and the
// back office's top-up dialogs: the credited amount proposed by the bonus bands, the checks
// before the question and the transaction (balance, top-up row and log row together). The
// receipt and member message after the commit are members/topupannounce.h. Also the bonus
// bands themselves.

#include "core/datamodule.h"
#include "core/lockholders.h"
#include "core/money.h"
#include "core/sqlhelper.h"
#include "service/memberrecords.h"

#include <QSqlDatabase>
#include <QString>

// A top-up booked for nobody: the member was deleted or given another card since it was
// shown (its old number perhaps given to someone else). The text is the message for the person.
class ETopUpRefused : public ERefused {
public:
    using ERefused::ERefused;
};

// Where a top-up was taken. Only a front desk's money is in a drawer that hands over: the back
// office hands over nothing, whoever works there and whatever the station's number.
enum class TTopUpPlace { FrontDesk, BackOffice };

struct TTopUp {
    TMemberSummary Member; // as the dialog shows it
    Money Received;        // paid by the member
    Money Credited;        // put on the card
    TTopUpPlace Place = TTopUpPlace::FrontDesk;
};

// The place of the top-ups of `program`: the back office's own, the front desk's otherwise.
TTopUpPlace TopUpPlaceOf(TProgram program);

// The received amount and its bonus (the first band, by id, that holds the amount).
Money ProposedCredit(Money received);

// A card reported lost (挂失) or stopped (停用) takes no top-up: the refusal for the card state
// `cardState`, '' for a card in use (0). Every top-up asks it: the front desk before its dialog
// opens, both dialogs before the question, BookTopUp on the member's locked row.
QString TopUpCardRefusal(int cardState);

// What refuses a top-up before it is asked for, in this order.
enum TTopUpField { tfNone, tfMember, tfReceived, tfCredited };
// The field at fault and its message; tfNone when the top-up may be asked for. The member must be
// chosen and its card in use (TopUpCardRefusal). There are no refunds of stored value: both
// amounts must be above 0.
TTopUpField TopUpRefusal(const TTopUp &topUp, QString &text);

// "您是否确认给该会员充值600.00元？"
QString TopUpQuestion(const TTopUp &topUp);
// The log text: "会员编号: M01,会员名称: 张三,充值600元, 实收金额500元。"
QString TopUpLogText(const TTopUp &topUp);

// In one transaction on `db`: raises the member's balance by the credited amount (relative to
// what is stored, so concurrent changes add up), inserts the AppendMInfo row numbered "AM" +
// machine number + yymmdd + sequence with its place (aOffice), and writes the log row; commits
// and returns the number.
// Throws ETopUpRefused when TopUpRefusal refuses it, the balance update does not find exactly the
// member shown (its number and key, TMemberSummary::Key: a number given to a new member since
// names someone else) or finds its card no longer in use, and EDatabaseError for any other failure; either way
// nothing is written.
QString BookTopUp(const QSqlDatabase &db, const TTopUp &topUp, const TLogStation &station = TLogStation::Current());

// Bonus bands.
struct TBonusBand {
    int Id = 0; // 0: a new band
    Money Lower;
    Money Upper;
    Money Bonus;
};
// Every band with its note `bz` ("充值100元至499元送20元"), as the band list shows them.
void OpenBonusBands(TQuery &query);
// The refusal of a band, or "": the lower bound must not exceed the upper one.
QString BonusBandRefusal(const TBonusBand &band);
// Inserts a new band (Id 0; the database gives its id, which is returned) or updates one.
int SaveBonusBand(const TBonusBand &band);
void DeleteBonusBand(int id);
