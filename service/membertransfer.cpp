#include "service/membertransfer.h"

#include "core/cardpassword.h"
#include "core/datamodule.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/textutil.h"
#include "core/officesql.h"

namespace {

const QString kTooLittle = QStringLiteral("转账金额大于转出账户余额! ");

QString Gone(const QString &cardNo)
{
    return QStringLiteral("会员“%1”已不存在（可能已被删除或换卡），本次转账未执行！").arg(cardNo);
}

} // namespace

TTransferField TransferRefusal(const TTransfer &t, QString &text)
{
    text.clear();
    if (t.Source.CardNo.trimmed().isEmpty()) {
        text = QStringLiteral("转出账户会员不能为空! ");
        return xfSource;
    }
    if (t.Target.CardNo.trimmed().isEmpty()) {
        text = QStringLiteral("转入账户会员不能为空!");
        return xfTarget;
    }
    if (t.Amount <= Money()) {
        text = QStringLiteral("转账金额必须大于0! ");
        return xfAmount;
    }
    if (t.Source.Balance < t.Amount) {
        text = kTooLittle;
        return xfAmount;
    }
    if (!CardPasswordMatches(t.Password, t.Source.Password)) {
        text = QStringLiteral("转出账户会员密码错误! ");
        return xfPassword;
    }
    return xfNone;
}

void BookTransfer(const QSqlDatabase &db, const TTransfer &t, const TLogStation &station)
{
    const QString amount = PlainNumberText(t.Amount);
    InTransactionOn(db, [&] {
        ExecParams(db,
                   QStringLiteral("insert into TransferInfo (tOutMebID, tOutMebName, tInMebID, tInMebName, tDate,"
                                  " tMoney, tAdmin, tComputerID) values (:out, :outName, :in, :inName, :date,"
                                  " :amount, :admin, :station)"),
                   {{QStringLiteral("out"), t.Source.CardNo},
                    {QStringLiteral("outName"), t.Source.Name},
                    {QStringLiteral("in"), t.Target.CardNo},
                    {QStringLiteral("inName"), t.Target.Name},
                    {QStringLiteral("date"), NowText(0)},
                    {QStringLiteral("amount"), QVariant::fromValue(t.Amount)},
                    {QStringLiteral("admin"), gOperatorName},
                    {QStringLiteral("station"), gMachineNo}});
        const auto lower = [&] {
            if (ExecParams(db,
                           QStringLiteral("update Custom set cMoney = cMoney - :amount"
                                          " where cId = :id and cMoney >= :amount"),
                           {{QStringLiteral("amount"), QVariant::fromValue(t.Amount)},
                            {QStringLiteral("id"), t.Source.CardNo}})
                != 1)
                throw ETransferRefused(kTooLittle);
        };
        const auto raise = [&] {
            if (ExecParams(db, QStringLiteral("update Custom set cMoney = cMoney + :amount where cId = :id"),
                           {{QStringLiteral("amount"), QVariant::fromValue(t.Amount)},
                            {QStringLiteral("id"), t.Target.CardNo}})
                != 1)
                throw ETransferRefused(Gone(t.Target.CardNo));
        };
        // Rows locked in one order by every station: A→B and B→A at once cannot deadlock.
        if (t.Target.CardNo < t.Source.CardNo) {
            raise();
            lower();
        } else {
            lower();
            raise();
        }
        InsertLogRow(db, QStringLiteral("充值"),
                     QStringLiteral("会员编号:") + t.Source.CardNo + QStringLiteral(",会员名称:") + t.Source.Name
                         + QStringLiteral(",转出账户金额: ") + amount + QStringLiteral("元! "),
                     station);
        InsertLogRow(db, QStringLiteral("充值"),
                     QStringLiteral("会员编号:") + t.Target.CardNo + QStringLiteral(",会员名称:") + t.Target.Name
                         + QStringLiteral(",转入账户金额:") + amount + QStringLiteral("元! "),
                     station);
    });
}
