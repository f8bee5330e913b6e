#pragma once

// What the member list does to members, without a window: its two queries, the delete, the
// card change and the password change.

#include "core/sqlhelper.h"

#include <QSqlDatabase>

// A change refused for a reason the person reads (a used number, a member gone).
class EMemberChangeRefused : public ERefused {
public:
    using ERefused::ERefused;
};

// Every member whose number, name, quick code, level name, telephones, address, company,
// birthday or identity number contains the trimmed text; with `levelId` not empty only that
// level. Columns of the list, with `slevel`, `sState` and `cBirthday_bz`.
void OpenMemberList(TQuery &query, const QString &text, const QString &levelId);
// The rows the member list reads from (every member with its level name, state and birthday
// texts), to be wrapped as "select ... from (...) m"; the list's columns are
// members/membercolumns.h.
QString MemberListSource();
// The member's settled bills (ReckonBF with its BillInfo row; "开单人" is the bill's operator).
void OpenMemberBills(TQuery &query, const QString &cardNo);

// Deletes the member and its picture with the log row, in one transaction.
void DeleteMember(const QString &cardNo, const QString &name);

inline const QString kCardNumberUsed = QStringLiteral("该会员卡号已经存在，请重新输入！");
// Gives the member `oldNo` the number `newNo` on `db`, with its top-ups and points exchanges,
// and the log row, in one transaction with the member's row locked. Throws
// EMemberChangeRefused when the new number is used or the member is gone.
void ChangeMemberCard(const QSqlDatabase &db, const QString &oldNo, const QString &newNo);

enum TPasswordField { pfNone, pfNew, pfOld };
// Checks and stores a new password: the trimmed new one and its confirmation must agree, the
// old one must match the stored form. Returns the field at fault with its message; pfNone when
// stored (the log row written).
TPasswordField ChangeMemberPassword(const QString &cardNo, const QString &name, const QString &oldPassword,
                                    const QString &newPassword, const QString &confirmation, QString &text);
