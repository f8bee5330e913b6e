#pragma once

// The member card at checkout without its dialog: whether a card may be taken, its password,
// and the member level's discount scheme applied to the checkout's lines.

#include "service/checkout.h"
#include "service/memberrecords.h"

#include <QDate>
#include <QSqlDatabase>

#include <vector>

struct TMemberCard {
    QString CardNo;
    int CardStat = 0; // 0 normal, 1 lost, 2 disabled, 3 expired
    QString UpToDate; // "YYYY-MM-DD", empty: never expires
    QString Password; // stored form
};

// Why the card cannot be taken `today`, or empty.
QString MemberCardRefusal(const TMemberCard &card, const QDate &today);
// The card's password as core/cardpassword.h rules it: whether it is asked, whether the entry
// is the card's password.
bool MemberPasswordAsked(const TMemberCard &card);
bool MemberPasswordMatches(const TMemberCard &card, const QString &entry);
// The card of a member as read.
TMemberCard MemberCardOf(const TMemberSummary &member);

// The birthday hint of a member `today`: "该会员今天生日!" ... when the next birthday (the
// stored date's month-day, its last five characters) is at most `maxDays` days away, counted in
// the solar calendar for kind 1 and in the lunar calendar for kind 2; empty otherwise. A month-day
// that a year lacks (02-29, a lunar 30th) falls on the day after.
QString BirthdayHint(const QString &birthday, int kind, const QDate &today, int maxDays);
// SystemSet's days of the birthday hint (sDays), or -1 when the hint is off (sUseBirthday).
int BirthdayHintDays(const QSqlDatabase &db = QSqlDatabase());

// One row of a discount scheme: the rate of a goods type and the goods it leaves out.
struct TSchemeRate {
    int TypeID = 0;
    Money Rate = Money::FromInt(1);
    QString Exclude;
};
// The rate of a goods under a scheme: its type's row, or 1 when the type has no row or the
// goods is one of the row's excluded ids (Exclude lists whole ids, comma-separated: goods 101
// is not excluded by 1011).
Money SchemeRateOf(const std::vector<TSchemeRate> &scheme, int typeId, const QString &goodsId);
// The rows of discount scheme `schemeId`; none for an empty or unknown id.
std::vector<TSchemeRate> LoadSchemeRates(const QString &schemeId, const QSqlDatabase &db = QSqlDatabase());
// The scheme rows of the member's level; none without a level or scheme.
std::vector<TSchemeRate> LoadMemberScheme(const QString &cardNo, const QSqlDatabase &db = QSqlDatabase());
// The scheme's rates on the normal lines (state 0 or 3) of their goods type, unless the rate is 1
// or the goods is left out; the minimum charge and the totals computed again.
void ApplyMemberScheme(TCheckoutModel &model, const std::vector<TSchemeRate> &scheme);

// Takes the member into the checkout: the member's data, the level's scheme on the lines and,
// when the card covers what is still to pay, the card as the tender.
void TakeCheckoutMember(TCheckoutModel &model, const TMemberSummary &member, const std::vector<TSchemeRate> &scheme);
