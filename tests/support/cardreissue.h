#pragma once

// Another station, while a window here holds a member's card read: the member changes card (换卡)
// and the freed number is issued to a new member (开卡), who tops it up, each through the
// programs' own routines on a connection of its own.

#include "core/money.h"
#include "service/memberchanges.h"
#include "service/memberrecords.h"
#include "service/topup.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// `cardNo`'s member takes the card `newNo`; `newcomer` gets `cardNo` in the same level with
// `balance` topped up on it.
inline void ReissueCardElsewhere(const QString &cardNo, const QString &newNo, const QString &newcomer,
                                 Money balance = Money())
{
    const QString name = QStringLiteral("another station");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(kGlobalConnectionName, name);
        ASSERT_TRUE(other.open());
        QSqlQuery level(other);
        level.prepare(QStringLiteral("select cLevel from Custom where cId = :id"));
        level.bindValue(QStringLiteral(":id"), cardNo);
        ASSERT_TRUE(level.exec() && level.next()) << cardNo.toStdString();
        TMemberRecord member;
        member.CardNo = cardNo;
        member.Name = newcomer;
        member.LevelId = level.value(0).toString();
        level.finish();
        ChangeMemberCard(other, cardNo, newNo);
        SaveMember(member, true, QString(), nullptr, other);
        if (!balance.IsZero()) {
            TTopUp topUp;
            ASSERT_TRUE(LoadMemberSummary(cardNo, topUp.Member));
            topUp.Received = topUp.Credited = balance;
            BookTopUp(other, topUp);
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}
