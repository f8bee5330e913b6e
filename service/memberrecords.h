#pragma once

// Member records without a window: the number proposed for a new member, the checks and the save of the member dialog (one transaction with the
// picture and the log row), a member read back for editing, and the short summary that the
// top-up forms and the member picker show.

#include "core/money.h"
#include "core/sqlhelper.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// A stored member picture is at most this large.
inline constexpr qsizetype kMemberPictureCap = 2 * 1024 * 1024;

// A save refused for a reason the person reads (a used number, a member gone, a picture that
// cannot be stored); the text follows "保存失败：".
class EMemberRefused : public ERefused {
public:
    using ERefused::ERefused;
};

// One member as the member dialog shows and writes it.
struct TMemberRecord {
    QString CardNo;
    QString Name;
    QString Sex = QStringLiteral("男");
    QString LevelId;
    QString LevelName; // read back only
    QString Mobile;
    QString Tel;
    QString Address;
    QString InnerNo;    // cId_ID, the inner number of an ID card
    QString IdentityNo; // cCardID
    QString Company;
    QString Memo;
    int CardState = 0;    // 0 正常, 1 挂失, 2 停用
    int BirthdayKind = 0; // 0 无, 1 公历, 2 农历
    QDate Birthday;       // written only with a kind
    QDate DateBegin;      // null: not given
    QDate UpToDate;       // null: the card does not expire
    Money Sum;
    int Points = 0;
};

// "MI" + machine number + yymmdd + the next three-digit sequence of the day's stem; empty (the
// failure shown) when it cannot be drawn.
QString ProposeMemberNumber();

// The checks of the dialog before anything is written, in the dialog's order.
enum TMemberField { mfNone, mfCardNo, mfName, mfPassword, mfLevel };
// The first field that refuses the save and its message; mfNone when the member can be saved.
TMemberField MemberSaveRefusal(const TMemberRecord &member, const QString &password, const QString &confirmation,
                               QString &text);

// Adds (with the stored form of `password`, core/cardpassword.h) or edits the member in one transaction on
// `db` (con_Global when invalid), with the picture when one was chosen (`picture` not null) and the log row. An
// edit keeps the password, the opening date, the balance, the points and the totals. Throws
// EMemberRefused for a number already used by another member and for an edited member that
// no longer exists; any other failure as EDatabaseError.
void SaveMember(const TMemberRecord &member, bool adding, const QString &password, const QByteArray *picture,
                const QSqlDatabase &db = QSqlDatabase());

// The stored member with its level's name and its picture (empty when none); false when there
// is no member with that number.
bool LoadMember(const QString &cardNo, TMemberRecord &member, QByteArray *picture = nullptr);

// What the top-up forms and the picker show of a member.
struct TMemberSummary {
    QString CardNo;
    // The person read (Custom.cKey), whatever number their card has: what reads a card carries
    // it to the rule that books money, which acts only while the number still names this person.
    int Key = 0;
    QString Name;
    QString LevelName;
    QString TypeName;
    QString DateBegin;
    QString Mobile;
    QString Tel;
    Money Balance;
    Money Sum;
    QString Password; // stored form
    int CardState = 0;
    QString UpToDate;     // "YYYY-MM-DD", empty: never expires
    int Points = 0;       // cLastInteg, the points at hand
    QString Birthday;     // as stored
    int BirthdayKind = 0; // 1 solar, 2 lunar
};
// The summary of the current row of a query over Custom with its level and type (the rows of
// SearchCustomers), texts trimmed.
TMemberSummary MemberSummaryAt(const TQuery &query);
// The member's summary as stored now; false when there is none.
bool LoadMemberSummary(const QString &cardNo, TMemberSummary &member);
// The member's stored picture (JPEG bytes); empty when there is none.
QByteArray LoadMemberPicture(const QString &cardNo);

// Who holds card `cardNo` now, for a rule that read it as the member `key`: that member, nobody
// (the number is free: the member was deleted or changed card) or someone else (the card was
// changed and its old number given to a new member since it was read).
enum class TCardHolder { Same, Nobody, Other };
TCardHolder CardHolderNow(const QSqlDatabase &db, const QString &cardNo, int key);
// "会员卡号[M01]已换卡或已不是原来的会员，" followed by `what` ("本次充值未执行！"): the card read no longer
// names the person it named, and nothing was booked.
QString CardHolderChangedText(const QString &cardNo, const QString &what);
