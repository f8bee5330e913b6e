#include "touchcore/quicksale.h"

#include "core/docnumber.h"
#include "core/globals.h"
#include "core/sqlhelper.h"
#include "core/sqlstate.h"
#include "core/textutil.h"
#include "service/billguard.h"
#include "service/settle.h"
#include "service/settlementwriter.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

TStepHook<TQuickSaleStep> gQuickSaleStepHook;

namespace {

const QString kSaveFailed = QStringLiteral("保存失败，错误代码：");

} // namespace

Money RoundReceivable(Money total, int decimals)
{
    static const std::int64_t kStep[] = {10000, 1000, 100};
    const std::int64_t step = kStep[std::clamp(decimals, 0, 2)];
    const std::int64_t units = total.Units();
    std::int64_t whole = units / step;
    if (std::llabs(units % step) * 2 >= step)
        whole += units < 0 ? -1 : 1;
    return Money::FromUnits(whole * step);
}

int ReceivableDecimals()
{
    return ReadSettingInt(QStringLiteral("Xsw"), 0);
}

Money TendersPaid(const TTenderSet &t)
{
    return t.Cash + t.Card + t.BankCard + t.Voucher + t.WeChat + t.Alipay + t.Other;
}

TQuickDue QuickDue(Money receivable, const TTenderSet &t)
{
    const Money paid = TendersPaid(t);
    if (paid <= receivable)
        return {receivable - paid, Money()};
    if (t.Cash == paid)
        return {Money(), t.Cash - receivable};
    if (t.Cash.IsZero())
        return {};
    const Money cashDue = receivable - (paid - t.Cash);
    return {Money(), t.Cash >= cashDue ? t.Cash - cashDue : Money()};
}

QString QuickTenderRefusal(Money receivable, const TTenderSet &t, Money change)
{
    const Money paid = TendersPaid(t);
    const auto abs = [](Money m) { return m < Money() ? -m : m; };
    if (paid < receivable)
        return QStringLiteral("付款金额[%1]小于应收金额[%2]！").arg(PlainNumberText(paid), PlainNumberText(receivable));
    if (receivable >= Money() && change > t.Cash)
        return QStringLiteral("找零金额[%1]大于现金付款[%2]！").arg(MoneyText(change), PlainNumberText(t.Cash));
    if (abs(receivable) < abs(paid) - abs(t.Cash))
        return QStringLiteral("付款金额[%1]大于应收金额[%2]！").arg(PlainNumberText(paid), PlainNumberText(receivable));
    return {};
}

QString QuickPayKindText(const TTenderSet &t)
{
    const std::pair<Money, const char *> kinds[] = {
        {t.Cash, "现金"},   {t.Card, "储值卡"},   {t.BankCard, "银行卡"}, {t.Voucher, "代金券"},
        {t.WeChat, "微信"}, {t.Alipay, "支付宝"}, {t.Other, "其它"},
    };
    QStringList names;
    // A return pays out: its tender is named as well.
    for (const auto &[amount, name] : kinds)
        if (!amount.IsZero())
            names << QString::fromUtf8(name);
    return names.join(QLatin1Char(','));
}

TQuickStation TQuickStation::Current()
{
    return {gOperatorId, gOperator, gMachineNo, gDepotId, gMachineNo};
}

namespace {

// The sale as the one writer takes it: no bill, its lines leave the stock, the rounding of the
// receivable is its reduction.
TSettlement QuickSettlement(const TQuickSale &sale, const TQuickStation &station, const QString &docNo,
                            const QString &when)
{
    const TTenderSet &t = sale.Tenders;
    TSettlement s;
    s.Source = TSettlementSource::Quick;
    s.DocNo = docNo;
    s.When = when;
    s.UserId = station.OperatorId;
    s.PosId = station.PosId;
    s.Memo = QStringLiteral("前台POS销售");
    s.PayOrders = sale.AlipayTradeNo + QLatin1Char(' ') + sale.WeChatTradeNo;
    // The tenders as kept: a return pays its cash out and names it.
    TTenderSet kept = t;
    kept.Cash = t.Cash - sale.Change;
    s.PayKinds = QuickPayKindText(kept);
    s.Consume = sale.Total;
    s.Due = sale.Receivable;
    s.Discount = sale.Total - sale.Receivable;
    s.Cash = kept.Cash;
    s.Change = sale.Change;
    s.Card = t.Card;
    s.Voucher = t.Voucher;
    s.Bank = t.BankCard;
    s.Other = t.Other;
    s.Zfb = t.Alipay;
    s.Wx = t.WeChat;
    for (const TSaleLine &sold : sale.Lines) {
        TCheckoutLine l;
        l.dBeginTime = l.dEndTime = when;
        l.dGoodsID = sold.GoodsID;
        l.dGoodsName = sold.GoodsName;
        l.dGoodsUnit = sold.GoodsUnit;
        l.dGoodsJM = sold.QuickCode;
        l.dGspec = sold.Spec;
        l.dGoodsNum = sold.Quantity;
        l.dGoodsPrice = l.dAgioPrice = sold.Price;
        l.dUser = l.dAddMan = station.Operator;
        l.dMemo = QStringLiteral("POS端消费");
        s.Lines.push_back(l);
    }
    s.DepotId = station.DepotId;
    s.CardNo = t.CardNo;
    s.CardKey = t.CardKey;
    s.CardOperator = station.Operator;
    s.Commissions = false;
    return s;
}

} // namespace

TQuickCommit CommitQuickSale(const TQuickSale &sale, const TQuickStation &station, const QSqlDatabase &db,
                             const QDateTime &now)
{
    TQuickCommit result;
    const QSqlDatabase con = ConnectionOrGlobal(db);
    const QDateTime moment = now.isValid() ? now : CurrentDateTime();
    const QString when = DateTimeText(0, moment);
    try {
        // Kept plans (below), as the desk's settlement, whose writer this shares.
        const auto sell = [&] {
            gQuickSaleStepHook(TQuickSaleStep::Number);
            // Drawn inside the transaction: the stem's lock keeps a second station on the same
            // stem waiting until this sale's number is stored.
            result.DocNo = NextDocumentNumberOn(con, QStringLiteral("bDocNo"), QStringLiteral("ReckonBF"),
                                                QStringLiteral("ZD"), station.MachineNo, moment.date());
            TSettlement settlement = QuickSettlement(sale, station, result.DocNo, when);
            WriteSettlement(con, settlement, [](TWriteStep step) {
                // The sale's steps of the writer's steps; the others are not reported.
                switch (step) {
                case TWriteStep::Stock: return gQuickSaleStepHook(TQuickSaleStep::Stock);
                case TWriteStep::HeadAndLines: return gQuickSaleStepHook(TQuickSaleStep::HeadAndLines);
                case TWriteStep::Card: return gQuickSaleStepHook(TQuickSaleStep::Card);
                case TWriteStep::Visit:
                case TWriteStep::Account:
                case TWriteStep::Signed: return;
                }
            });
        };
        RunBillTransaction(con, sell, true);
        result.Outcome = TOutcome::Done();
    } catch (const EHallError &e) {
        // The sale's own refusal (a card short or gone) is told as it is worded: nothing failed.
        // The server's or the network's sentence is already the whole message; the words in
        // front belong to what else failed (a server rule).
        result.DocNo.clear();
        result.Outcome = OutcomeOfError(e, IsFailureSentence(e.Text()) ? QString() : kSaveFailed);
    }
    return result;
}
