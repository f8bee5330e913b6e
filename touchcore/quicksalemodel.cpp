/*
 * Holds one sale in m_sale and works out the total, receivable, rest and change from it at each
 * call, so those figures follow every change of a line or tender at once. Changes of a quantity or
 * price go through the private Change, which tries them on a copy first. Tenders are written
 * straight in; a typed one that fails leaves its sentence in m_typedRefusal, which Refusal
 * reports. Sale fills the derived figures into a copy, as m_sale's own fields for them are not
 * kept up to date.
 */
#include "touchcore/quicksalemodel.h"

#include "core/bounds.h"

TQuickSaleModel::TQuickSaleModel(const QList<TSaleLine> &lines)
{
    m_sale.Lines = lines;
}

namespace {

Money Size(Money m)
{
    return m < Money() ? -m : m;
}

const QString kTotalCaption = QStringLiteral("合计金额");

// Why the sale's lines may not stand as they are: a line's quantity (either sign) or price
// beyond its bound, or a total beyond an amount; "" when they may.
QString LinesRefusal(const QList<TSaleLine> &lines)
{
    Money total;
    try {
        for (const TSaleLine &line : lines) {
            // Size drops the sign because a returned line has a negative quantity: -99999 is held
            // to the same bound as 99999. The price is checked with its sign.
            if (QString refusal = QuantityRefusal(Size(line.Quantity)); !refusal.isEmpty())
                return refusal;
            if (QString refusal = PriceRefusal(line.Price); !refusal.isEmpty())
                return refusal;
            total += line.Price * line.Quantity * line.Rate;
        }
    } catch (const EMoneyOverflow &) {
        // An overflow leaves no total to test, so a figure just above kMaxAmount is passed instead
        // and gives the same sentence as any other total that is too large.
        return AmountRefusal(kMaxAmount + Money::FromInt(1), kTotalCaption, false);
    }
    return AmountRefusal(Size(total), kTotalCaption, false);
}

} // namespace

QString TQuickSaleModel::Change(const std::function<void(QList<TSaleLine> &)> &change)
{
    QList<TSaleLine> lines = m_sale.Lines;
    // The total is checked over all lines, so a change to one line can be refused because of what
    // the others add up to. `index` in the callers must name an existing line; only Remove ignores
    // one out of range.
    change(lines);
    QString refusal = LinesRefusal(lines);
    if (refusal.isEmpty())
        m_sale.Lines = lines;
    return refusal;
}

QString TQuickSaleModel::Add(TSaleLine goods)
{
    goods.Quantity = Money::FromInt(1);
    goods.Rate = Money::FromInt(1);
    return Change([&](QList<TSaleLine> &lines) { lines.append(goods); });
}

QString TQuickSaleModel::AddOne(int index)
{
    return Change([&](QList<TSaleLine> &lines) { lines[index].Quantity += Money::FromInt(1); });
}

bool TQuickSaleModel::TakeOne(int index, QString *refusal)
{
    if (m_sale.Lines[index].Quantity == Money::FromInt(1)) {
        Remove(index);
        return true;
    }
    // A returned line goes further down, from -1 to -2, so even taking one off can pass the bound.
    // `refusal` is written only on this path; a removal leaves the caller's string as it was.
    const QString why = Change([&](QList<TSaleLine> &lines) { lines[index].Quantity -= Money::FromInt(1); });
    if (refusal)
        *refusal = why;
    return false;
}

QString TQuickSaleModel::Return(int index)
{
    // A returned line turns the total's other way: a total whose lines offset each other may
    // then pass its bound.
    return Change([&](QList<TSaleLine> &lines) { lines[index].Quantity = -lines[index].Quantity; });
}

void TQuickSaleModel::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_sale.Lines.removeAt(index);
}

QString TQuickSaleModel::Edit(int index, Money quantity, Money price)
{
    return Change([&](QList<TSaleLine> &lines) {
        lines[index].Quantity = quantity;
        lines[index].Price = price;
    });
}

void TQuickSaleModel::Clear()
{
    // m_decimals stays, so the next sale rounds as this one did.
    m_sale = TQuickSale();
    m_typedRefusal.clear();
}

Money TQuickSaleModel::Total() const
{
    Money total;
    for (const TSaleLine &line : m_sale.Lines)
        total += line.Price * line.Quantity * line.Rate;
    // Only the sum is rounded: two lines of 0.004 make 0.008 and show 0.01, where rounding each
    // line first would show 0.
    return total.Rounded(2);
}

Money TQuickSaleModel::Receivable() const
{
    // Rounds the total as shown, not the raw sum: lines adding up to 12.496 show 12.50, which
    // becomes 13 at 0 decimals.
    return RoundReceivable(Total(), m_decimals);
}

void TQuickSaleModel::TypeTenders(const QString &cash, const QString &bankCard, const QString &other)
{
    m_typedRefusal.clear();
    // A refused text counts as 0, and the first refusal is kept, in the order cash, bank card,
    // other.
    const auto typed = [this](const QString &text, const QString &caption) {
        Money amount;
        const bool number = text.trimmed().isEmpty() || ReadTypedFigure(text, amount);
        const QString refusal =
            number ? AmountRefusal(amount, caption, false) : QStringLiteral("'%1'不是有效的数字").arg(text.trimmed());
        if (refusal.isEmpty())
            return amount;
        if (m_typedRefusal.isEmpty())
            m_typedRefusal = refusal;
        return Money();
    };
    TTenderSet &t = m_sale.Tenders;
    t.Cash = typed(cash, QStringLiteral("现金"));
    t.BankCard = typed(bankCard, QStringLiteral("银行卡"));
    t.Other = typed(other, QStringLiteral("其它方式"));
}

void TQuickSaleModel::SetScan(bool alipay, Money amount, const QString &tradeNo)
{
    (alipay ? m_sale.Tenders.Alipay : m_sale.Tenders.WeChat) = amount;
    (alipay ? m_sale.AlipayTradeNo : m_sale.WeChatTradeNo) = tradeNo;
}

Money TQuickSaleModel::RestDue(Money own) const
{
    // `own` is taken back out of the sum because the dialog will replace it: with 100 due, 30 in
    // cash and 50 on the card being edited, the rest is 100 - (80 - 50) = 70.
    const Money rest = Receivable() - (TendersPaid(m_sale.Tenders) - own);
    return rest < Money() ? Money() : rest;
}

TQuickDue TQuickSaleModel::Due() const
{
    return QuickDue(Receivable(), m_sale.Tenders);
}

Money TQuickSaleModel::Change() const
{
    return Due().Change.Rounded(2);
}

QString TQuickSaleModel::Refusal() const
{
    // Comes first because the refused tender already counts as 0, so the check below would judge a
    // figure the cashier did not type.
    if (!m_typedRefusal.isEmpty())
        return m_typedRefusal;
    return QuickTenderRefusal(Receivable(), m_sale.Tenders, Change());
}

TQuickSale TQuickSaleModel::Sale() const
{
    TQuickSale sale = m_sale;
    sale.Total = Total();
    sale.Receivable = Receivable();
    sale.Change = Change();
    return sale;
}
