#include "members/memberchanges.h"
#include "core/searchtext.h"

#include "core/datamodule.h"
#include "service/memberrecords.h"
#include "office/listpage.h"
#include "core/officesql.h"

#include <QSqlError>

void OpenMemberList(TQuery &query, const QString &text, const QString &levelId)
{
    TParameterMaps params;
    QString sql = QStringLiteral("select * from (") + MemberListSource() + QStringLiteral(") m where ")
                  + SearchCondition({{QStringLiteral("cId"), QStringLiteral("cName"), QStringLiteral("slevel"),
                                      QStringLiteral("cMobileTel"), QStringLiteral("cTel"), QStringLiteral("cAddr"),
                                      QStringLiteral("cCompany"), QStringLiteral("cBirthday"), QStringLiteral("cCardID")},
                                     {QStringLiteral("cjm")}},
                                    text, params);
    if (!levelId.isEmpty()) {
        sql += QStringLiteral(" and cLevel = :level");
        params.emplace_back(QStringLiteral("level"), levelId);
    }
    OpenParams(query, QSqlDatabase(), sql, params);
}

QString MemberListSource()
{
    return QStringLiteral(
        "select c.cId, c.cName, c.cjm, c.cSex, c.cLevel, c.cTel, c.cMobileTel, c.cCompany, c.cId_ID,"
        " c.cAddr, c.cCount, c.cSum, c.cIntegral, c.cUseInteg, c.cLastInteg, c.cBirthday, c.cBirthday_Zt,"
        " c.cCardID, c.cDateBegin, c.cDateLast, c.cMemo, c.cMoney, c.cUpToDate, c.cCardStat,"
        " case c.cBirthday_Zt when 1 then '公历' when 2 then '农历' else '无' end || c.cBirthday as cBirthday_bz,"
        " case c.cCardStat when 0 then '正常' when 1 then '挂失' else '停用' end as sState,"
        " coalesce(l.slevel, '') as slevel"
        " from Custom c left outer join ClientLevel l on c.cLevel = l.id");
}

TGridColumn Counted(TGridColumn column, const QString &format)
{
    column.Footer = TGridColumn::fkCount;
    column.CountFormat = format;
    return column;
}

TGridColumn Summed(TGridColumn column)
{
    column.Footer = TGridColumn::fkSum;
    return column;
}

QList<TGridColumn> MemberListColumns()
{
    const auto col = [](const char *field, const char *caption, int width, bool visible = true, bool money = false) {
        return GridColumn(QString::fromUtf8(field), QString::fromUtf8(caption), width, visible, money);
    };
    return {Counted(col("cId", "会员编号", 100), QStringLiteral("共有##0条记录")),
            col("cName", "会员名称", 90), col("cjm", "简码", 60, false),
            col("cDateBegin", "会员开卡日期", 90), col("cUpToDate", "会员截止日期", 90),
            col("cSex", "性别", 40), col("cLevel", "级别编号", 60, false), col("slevel", "会员级别", 70),
            col("sState", "会员状态", 60), Summed(col("cMoney", "卡内余额", 80, true, true)),
            Summed(col("cSum", "消费总额", 80, true, true)), col("cIntegral", "总积分", 60),
            col("cBirthday_bz", "会员生日", 100), col("cTel", "固定电话", 90),
            col("cMobileTel", "联系手机", 100), col("cAddr", "联系地址", 120),
            col("cCompany", "公司名称", 100), col("cCount", "消费次数", 60),
            col("cUseInteg", "已用积分", 60), col("cLastInteg", "剩余积分", 60),
            col("cCardID", "身份证号", 120), col("cDateLast", "最后消费日期", 120),
            col("cMemo", "备注", 120)};
}

void OpenMemberBills(TQuery &query, const QString &cardNo)
{
    // HallQuick's sales have no BillInfo row and so are not listed.
    OpenParams(query, QSqlDatabase(),
               QStringLiteral("select b.bID, r.bDate, r.bConsumeM, r.bIncomeM, r.bPOSID as bPosID, b.bRoomID, b.bTableID,"
                              " b.bManNum, b.bUser, b.bWaiter, r.bMebID from ReckonBF r"
                              " join BillInfo b on b.bDocNo = r.bDocNo where r.bMebID = :id order by r.bDate"),
               {{QStringLiteral("id"), cardNo}});
}

void DeleteMember(const QString &cardNo, const QString &name)
{
    const QSqlDatabase db;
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
            throw EMemberChangeRefused(
                QStringLiteral("会员“%1”已不存在（可能已被删除或换卡）！").arg(oldNo));
        if (ScalarParams(db, QStringLiteral("select count(*) from Custom where cId = :new"),
                         {{QStringLiteral("new"), newNo}})
                .toInt() > 0)
            throw EMemberChangeRefused(kCardNumberUsed);
        try {
            ExecParams(db, QStringLiteral("update Custom set cId = :new where cId = :old"), numbers);
        } catch (const EDatabaseError &e) {
            // Another station took the number between the test and the update.
            if (e.Text().contains(QStringLiteral("custom_pkey")))
                throw EMemberChangeRefused(kCardNumberUsed);
            throw;
        }
        ExecParams(db, QStringLiteral("update AppendMInfo set aMebID = :new where aMebID = :old"), numbers);
        ExecParams(db, QStringLiteral("update ChangeInfo set cMemberID = :new where cMemberID = :old"), numbers);
        InsertLogRow(db, QStringLiteral("修改"),
                     QStringLiteral("会员换卡；由卡号：") + oldNo + QStringLiteral("换成新卡号:") + newNo);
    });
}

TPasswordField ChangeMemberPassword(const QString &cardNo, const QString &name, const QString &oldPassword,
                                    const QString &newPassword, const QString &confirmation, QString &text)
{
    text.clear();
    if (newPassword.trimmed() != confirmation.trimmed()) {
        text = QStringLiteral("新密码与确认密码不相同，请重新输入！");
        return pfNew;
    }
    const QSqlDatabase db;
    InTransactionOn(db, [&] {
        const QString stored =
            ScalarParams(db, QStringLiteral("select cPassWord from Custom where cId = :id for update"),
                         {{QStringLiteral("id"), cardNo}})
                .toString()
                .trimmed();
        if (stored != MemberPasswordText(oldPassword)) {
            text = QStringLiteral("旧密码不正确，请重新输入！");
            return;
        }
        ExecParams(db, QStringLiteral("update Custom set cPassWord = :password where cId = :id"),
                   {{QStringLiteral("password"), MemberPasswordText(newPassword)}, {QStringLiteral("id"), cardNo}});
        InsertLogRow(db, QStringLiteral("修改"),
                     QStringLiteral("修改会员密码, 编号: ") + cardNo + QStringLiteral(",名称:") + name);
    });
    return text.isEmpty() ? pfNone : pfOld;
}
