/*
 * Lists members and their settled bills, and changes what hangs on a member's card: deletion, a
 * new card number, a new password. The lists are opened into the caller's query. Each change runs
 * in one transaction together with its log row, so neither is kept without the other. The card
 * number is the key throughout, and the two changes that depend on the stored member lock that row
 * before they test it.
 */
#include "service/memberchanges.h"
#include "core/settlementfigures.h"
#include "core/searchtext.h"

#include "core/cardpassword.h"
#include "core/datamodule.h"
#include "core/settlementjoins.h"
#include "service/memberrecords.h"
#include "core/officesql.h"

#include <QSqlError>

void OpenMemberList(TQuery &query, const QString &text, const QString &levelId)
{
    TParameterMaps params;
    // The source is wrapped as a subquery because a where clause can't use names its own select
    // computes, such as the slevel made by coalesce. SearchCondition puts its parameters into
    // `params`, to which the level's is added below.
    QString sql =
        QStringLiteral("select * from (") + MemberListSource() + QStringLiteral(") m where ")
        + SearchCondition({{QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("slevel"),
                            QStringLiteral("cMobileTel"), QStringLiteral("cTel"), QStringLiteral("cAddr"),
                            QStringLiteral("cCompany"), QStringLiteral("cBirthday"), QStringLiteral("cCardID")},
                           {QStringLiteral("cjm")}},
                          text, params);
    // An empty level id means members of every level, including those without one.
    if (!levelId.isEmpty()) {
        sql += QStringLiteral(" and cLevel = :level");
        params.emplace_back(QStringLiteral("level"), levelId);
    }
    OpenParams(query, QSqlDatabase(), sql, params);
}

QString MemberListSource()
{
    // The left join keeps members whose level is unset or no longer exists; coalesce then gives
    // them an empty level name instead of null. The columns are named one by one and cPassWord is
    // not among them, so the stored password never reaches the list.
    return QStringLiteral(
        "select c.cId, c.cName, c.cjm, c.cSex, c.cLevel, c.cTel, c.cMobileTel, c.cCompany, c.cId_ID,"
        " c.cAddr, c.cCount, c.cSum, c.cIntegral, c.cUseInteg, c.cLastInteg, c.cBirthday, c.cBirthday_Zt,"
        " c.cCardID, c.cDateBegin, c.cDateLast, c.cMemo, c.cMoney, c.cUpToDate, c.cCardStat,"
        " case c.cBirthday_Zt when 1 then '公历' when 2 then '农历' else '无' end || c.cBirthday as cBirthday_bz,"
        " case c.cCardStat when 0 then '正常' when 1 then '挂失' else '停用' end as sState,"
        " coalesce(l.slevel, '') as slevel"
        " from Custom c left outer join ClientLevel l on c.cLevel = l.id");
}

void OpenMemberBills(TQuery &query, const QString &cardNo)
{
    // HallQuick's sales have no BillInfo row and so are not listed. A linked group's money is on
    // its master bill, so the footers count it once.
    const QString bill = QStringLiteral("b"), docNo = QStringLiteral("r.bDocNo");
    // The join gives one row per bill of a settlement: three linked tables make three rows with
    // the same ReckonBF figures. Both money columns go through OnFirstBill, since a plain column
    // would count three times in a sum.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select b.bID, r.bDate, %1 as bConsumeM, %2 as bIncomeM, r.bPOSID as bPosID, b.bRoomID,"
                              " b.bTableID, b.bManNum, b.bUser, b.bWaiter, r.bMebID from ReckonBF r"
                              " join BillInfo b on b.bDocNo = r.bDocNo where r.bMebID = :id order by r.bDate")
                   .arg(OnFirstBill(SettlementConsumeSql(QStringLiteral("r")), bill, docNo),
                        OnFirstBill(QStringLiteral("r.bIncomeM"), bill, docNo)),
               {{QStringLiteral("id"), cardNo}});
}

void DeleteMember(const QString &cardNo, const QString &name)
{
    const QSqlDatabase db;
    // The member, the picture and the log row go together: if one statement fails, the member
    // stays with the picture.
    InTransactionOn(db, [&] {
        ExecParams(db, QStringLiteral("delete from Custom where cId = :id"), {{QStringLiteral("id"), cardNo}});
        ExecParams(db, QStringLiteral("delete from MebPicture where pMebID = :id"), {{QStringLiteral("id"), cardNo}});
        InsertLogRow(db, QStringLiteral("删除"),
                     QStringLiteral("删除会员") + name + QStringLiteral(",会员编号为:") + cardNo);
    });
}

void ChangeMemberCard(const QSqlDatabase &db, const QString &oldNo, const QString &newNo)
{
    InTransactionOn(db, [&] {
        const TParameterMaps numbers{{QStringLiteral("old"), oldNo}, {QStringLiteral("new"), newNo}};
        // The member's row stays locked: a top-up or payment on the old number waits, then finds
        // nobody.
        if (!ScalarParams(db, QStringLiteral("select cId from Custom where cId = :old for update"),
                          {{QStringLiteral("old"), oldNo}})
                 .isValid())
            throw EMemberChangeRefused(QStringLiteral("会员“%1”已不存在（可能已被删除或换卡）！").arg(oldNo));
        // Changing a card to its own number is refused here as well, because the count then finds
        // the member's own row.
        if (ScalarParams(db, QStringLiteral("select count(*) from Custom where cId = :new"),
                         {{QStringLiteral("new"), newNo}})
                .toInt()
            > 0)
            throw EMemberChangeRefused(kCardNumberUsed);
        // The lock on the old row doesn't stop another station from inserting the new number, so
        // the primary key has the last word. The test looks for the constraint's name in the error
        // text and has to follow if that is ever renamed. Either way the exception must leave the
        // transaction, as PostgreSQL accepts no further statements in it after an error.
        try {
            ExecParams(db, QStringLiteral("update Custom set cId = :new where cId = :old"), numbers);
        } catch (const EHallError &e) {
            // Another station took the number between the test and the update.
            if (e.Text().contains(QStringLiteral("custom_pkey")))
                throw EMemberChangeRefused(kCardNumberUsed);
            throw;
        }
        // These tables hold the card number itself, so their rows move to the new one in the same
        // transaction; otherwise they would stay under a number nobody has.
        ExecParams(db, QStringLiteral("update AppendMInfo set aMebID = :new where aMebID = :old"), numbers);
        ExecParams(db, QStringLiteral("update ChangeInfo set cMemberID = :new where cMemberID = :old"), numbers);
        InsertLogRow(db, QStringLiteral("修改"),
                     QStringLiteral("会员换卡；由卡号：") + oldNo + QStringLiteral("换成新卡号:") + newNo);
    });
}

TPasswordField ChangeMemberPassword(const QString &cardNo, const QString &name, const QString &oldPassword,
                                    const QString &newPassword, const QString &confirmation, QString &text)
{
    // An empty `text` is what the last line reads as success, so anything left in it by the caller
    // has to go first.
    text.clear();
    if (newPassword.trimmed() != confirmation.trimmed()) {
        text = QStringLiteral("新密码与确认密码不相同，请重新输入！");
        return pfNew;
    }
    // Hashed before the row is locked: a hash takes a tenth of a second.
    const QString fresh = CardPasswordHash(newPassword);
    const QSqlDatabase db;
    InTransactionOn(db, [&] {
        // The row stays locked from reading the old password to writing the new one. A second
        // change at the same time waits, and its old password is then compared with the one just
        // stored.
        const QString stored =
            ScalarParams(db, QStringLiteral("select cPassWord from Custom where cId = :id for update"),
                         {{QStringLiteral("id"), cardNo}})
                .toString()
                .trimmed();
        // The return leaves only the lambda, so the transaction ends normally with nothing
        // written; the filled `text` carries the refusal out.
        if (!CardPasswordMatches(oldPassword, stored)) {
            text = QStringLiteral("旧密码不正确，请重新输入！");
            return;
        }
        ExecParams(db, QStringLiteral("update Custom set cPassWord = :password where cId = :id"),
                   {{QStringLiteral("password"), fresh}, {QStringLiteral("id"), cardNo}});
        InsertLogRow(db, QStringLiteral("修改"),
                     QStringLiteral("修改会员密码, 编号: ") + cardNo + QStringLiteral(",名称:") + name);
    });
    // A wrong confirmation has already returned pfNew, so a text found here can only mean the old
    // password didn't match.
    return text.isEmpty() ? pfNone : pfOld;
}
