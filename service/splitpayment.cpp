/*
 * Works out a split payment: what is still owed, the change, why it may not settle, and the
 * tenders handed to the checkout model. UnionRefusal and ApplyUnionTenders both take the change
 * from UnionTotals, so the figure tested is the figure stored. ApplyUnionTenders checks nothing
 * itself, so UnionRefusal must first come back empty for the same split.
 */
#include "service/splitpayment.h"

#include <algorithm>

namespace {

Money NonCash(const TUnionMoney &split)
{
    Money sum;
    for (size_t i = 1; i < split.Amounts.size(); ++i)
        sum += split.Amounts[i];
    return sum;
}

// What the deposits leave over the amount due: it goes back to the guest as change, as the plain
// checkout gives it, whatever tenders are ticked.
Money DepositBack(const TUnionMoney &split)
{
    return std::max(-split.ToCollect, Money());
}

} // namespace

TUnionTotals UnionTotals(const TUnionMoney &split)
{
    TUnionTotals totals;
    const Money paid = split.Amounts[0] + NonCash(split);
    if (split.ToCollect > paid) {
        totals.StillToPay = split.ToCollect - paid;
    } else if (split.Cash) {
        // Cash covers what the other tenders leave: 80 to collect with 50 by card and 50 in cash
        // gives 50 - (80 - 50) = 20 back.
        totals.Change = std::max(split.Amounts[0] - (split.ToCollect - NonCash(split)), Money());
    } else {
        totals.Change = DepositBack(split);
    }
    return totals;
}

QString UnionRefusal(const TUnionMoney &split)
{
    const TUnionTotals totals = UnionTotals(split);
    // A typing guard: the deposit given back is not typed and may be any amount.
    if (totals.Change - DepositBack(split) >= Money::FromInt(100))
        return QStringLiteral("找零金额不能大于或等于100！");
    if (totals.StillToPay > Money())
        return QStringLiteral("支付金额不能小于应收金额！");
    // Only cash may be overpaid; once the deposits cover the bill the limit is 0, so any non-cash
    // amount is refused.
    if (NonCash(split) > std::max(split.ToCollect, Money()))
        return QStringLiteral("支付金额不能大于应收金额！");
    if (split.Amounts[1] > split.CardBalance)
        return QStringLiteral("储值卡支付金额大于卡内余额，请重新输入！");
    if (split.ZfbOnline && split.Amounts[4] > Money() && split.ZfbCode.trimmed().isEmpty())
        return QStringLiteral("支付宝扫码不能为空，请输入！");
    if (split.WxOnline && split.Amounts[5] > Money() && split.WxCode.trimmed().isEmpty())
        return QStringLiteral("微信扫码不能为空，请输入！");
    return QString();
}

void ApplyUnionTenders(TCheckoutModel &model, const TUnionMoney &split)
{
    const auto &a = split.Amounts;
    TFkfs &t = model.Tenders;
    // Starts from empty tenders, because the voucher, order and pay code fields below are filled
    // only for non-zero amounts.
    t = TFkfs();
    t.PayType = QStringLiteral("联合结账");
    t.Cash = a[utCash];
    t.Card = a[utCard];
    t.Bank = a[utBank];
    t.Voucher = a[utVoucher];
    t.Zfb = a[utZfb];
    t.Wx = a[utWx];
    t.Other = a[utOther];
    // Cash above stays as tendered; the change is recorded beside it, not subtracted.
    t.CashChange = UnionTotals(split).Change;
    if (!t.Voucher.IsZero())
        t.VoucherNo = split.VoucherNo;
    if (!t.Zfb.IsZero()) {
        t.ZfbOrderNo = split.ZfbOrderNo;
        t.ZfbPayCode = split.ZfbOnline ? split.ZfbCode.trimmed() : QString();
    }
    if (!t.Wx.IsZero()) {
        t.WxOrderNo = split.WxOrderNo;
        t.WxPayCode = split.WxOnline ? split.WxCode.trimmed() : QString();
    }
    model.Change = t.CashChange;
}
