/*
 * Turns the choices of the discount dialogs into new line prices and amounts in the checkout
 * model. A new rate reprices the lines between taking out the minimum charge and adding it again;
 * every change ends in Refresh, which brings the totals and then the tender box up to date.
 */
#include "service/checkoutdiscount.h"

#include "core/textutil.h"

#include <optional>

namespace {

const Money kOne = Money::FromInt(1);

// Works from the list price, so a second choice replaces the first instead of compounding: 20 at
// 0.8 gives 16, and then 0.9 gives 18, not 14.4.
void SetLineRate(TCheckoutLine &line, Money rate)
{
    line.dRateAgio = rate;
    line.dAgioPrice = line.dGoodsPrice * rate;
    line.dSum = line.dAgioPrice * line.dGoodsNum;
    line.AtBillScheme = false; // the rate chosen here replaces the bill's scheme
}

// The tender box follows the new amount still to pay.
void Refresh(TCheckoutModel &model)
{
    UpdateTotals(model);
    ChoosePaymentType(model, model.PaymentType);
}

} // namespace

std::vector<TAgioItem> AgioItems(const TCheckoutModel &model)
{
    std::vector<TAgioItem> items;
    for (const TCheckoutLine &l : model.Lines)
        if (l.dState != 2 && l.dState != 4)
            items.push_back({l.dGoodsID, l.dGoodsName, l.dGoodsPrice, l.gTypeID});
    return items;
}

bool IsAgioRate(Money rate)
{
    return rate >= Money() && rate <= kOne;
}

void ApplyAgioRates(TCheckoutModel &model, const TAgioChoice &choice)
{
    RemoveMinimumChargeLines(model);
    for (TCheckoutLine &l : model.Lines) {
        if (l.dState != 0 && l.dState != 3)
            continue;
        // Stays empty when no row applies, and the line then keeps the rate it has. A uniform rate
        // of 1, by contrast, does put lines back to list price.
        std::optional<Money> rate;
        if (choice.Uniform) {
            rate = choice.UniformRate;
        } else if (choice.ByType) {
            for (const auto &[type, agio] : choice.TypeRates)
                if (agio != kOne && type == l.gTypeID)
                    rate = agio;
        } else {
            // The last matching row whose rate is not 1 wins.
            for (const auto &[goods, agio] : choice.ItemRates)
                if (agio != kOne && goods.compare(l.dGoodsID, Qt::CaseInsensitive) == 0)
                    rate = agio;
        }
        if (rate)
            SetLineRate(l, *rate);
    }
    AddMinimumChargeLines(model);
    Refresh(model);
}

void SetFixedDiscount(TCheckoutModel &model, Money amount, const QString &authoriser)
{
    model.FixedDiscount = amount;
    model.FixedDiscountUser = authoriser;
    Refresh(model);
}

QString RoundOffRefusal(Money amount, Money due)
{
    // Equality passes: 50 off 50 is accepted, 50.01 is refused.
    if (amount <= due)
        return {};
    return QStringLiteral("抹零金额[%1]不能大于应收金额[%2]！").arg(MoneyText(amount), MoneyText(due));
}
