/*
 * Moves money from one member's balance to another's in two stages. TransferRefusal judges the
 * values held since the members were picked, without asking the database; BookTransfer then
 * settles the matter against the stored rows. The booking changes first and checks afterwards,
 * relying on its transaction to undo the TransferInfo row and any balance already changed when it
 * throws.
 */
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
    // Zero is refused along with negative amounts; a negative one would move money the other way.
    if (t.Amount <= Money()) {
        text = QStringLiteral("转账金额必须大于0! ");
        return xfAmount;
    }
    // An amount equal to the balance passes: 100 from a balance of 100 leaves 0.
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
        // Each side is the member picked, named by its number and key: a card changed since may
        // have its old number on a new member, whose money must neither pay nor receive.
        const auto missing = [&](const TMemberSummary &m) {
            // Called once an update has matched no row for number and key. A number now held by
            // someone else gets its own text; otherwise the member is reported as gone.
            return CardHolderNow(db, m.CardNo, m.Key) == TCardHolder::Other
                       ? ETransferRefused(CardHolderChangedText(m.CardNo, QStringLiteral("本次转账未执行！")))
                       : ETransferRefused(Gone(m.CardNo));
        };
        const TParameterMap amountParam{QStringLiteral("amount"), QVariant::fromValue(t.Amount)};
        const auto lower = [&] {
            // Subtracting and reading the result in one statement leaves no gap in which another
            // station could spend the money. With 80 stored and 100 asked, -20 comes back and the
            // check below refuses.
            const QVariant left = ScalarParams(
                db,
                QStringLiteral("update Custom set cMoney = cMoney - :amount where cId = :id and cKey = :key"
                               " returning cMoney"),
                {amountParam, {QStringLiteral("id"), t.Source.CardNo}, {QStringLiteral("key"), t.Source.Key}});
            if (!left.isValid())
                throw missing(t.Source);
            if (Money::FromVariant(left) < Money())
                throw ETransferRefused(kTooLittle);
        };
        const auto raise = [&] {
            // One changed row proves that the target still has this number and key; without the
            // test the source could pay with nobody receiving.
            if (ExecParams(
                    db, QStringLiteral("update Custom set cMoney = cMoney + :amount where cId = :id and cKey = :key"),
                    {amountParam, {QStringLiteral("id"), t.Target.CardNo}, {QStringLiteral("key"), t.Target.Key}})
                != 1)
                throw missing(t.Target);
        };
        // Rows locked in one order by every station: A→B and B→A at once cannot deadlock.
        if (t.Target.CardNo < t.Source.CardNo) {
            // From M05 to M02 the target's row is locked first. If the source then proves short,
            // the transaction takes the raise back.
            raise();
            lower();
        } else {
            lower();
            raise();
        }
        // Each card gets its own log row, so the transfer can be found under either number. Both
        // come after the balances, when no refusal is left to throw.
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
