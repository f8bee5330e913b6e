#include "core/bounds.h"

#include <QRegularExpression>

#include <limits>

bool ReadTypedFigure(const QString &text, Money &out)
{
    if (Money::TryParse(text, out))
        return true;
    static const QRegularExpression plain(QStringLiteral("^\\s*([+-]?)([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        return false;
    const Money largest = Money::FromUnits(std::numeric_limits<std::int64_t>::max());
    out = m.captured(1) == QLatin1String("-") ? -largest : largest;
    return true;
}

QString QuantityRefusal(Money quantity)
{
    if (quantity <= Money())
        return QStringLiteral("数量必须大于0!");
    if (quantity > kMaxQuantity)
        return QStringLiteral("数量不能大于%1!").arg(kMaxQuantity.Units() / 10000);
    return QString();
}

QString PriceRefusal(Money price)
{
    if (price < Money())
        return QStringLiteral("商品单价不能小于零，请重新录入！");
    if (price > kMaxPrice)
        return QStringLiteral("商品单价不能大于%1，请重新录入！").arg(kMaxPrice.Units() / 10000);
    return QString();
}

QString AmountRefusal(Money amount, const QString &caption, bool positive)
{
    if (positive && amount <= Money())
        return caption + QStringLiteral("必须大于0！");
    if (amount < Money())
        return caption + QStringLiteral("不能小于0！");
    if (amount > kMaxAmount)
        return caption + QStringLiteral("不能大于%1！").arg(kMaxAmount.Units() / 10000);
    return QString();
}

QString GuestsRefusal(int guests)
{
    if (guests < 0 || guests > kMaxGuests)
        return QStringLiteral("就餐人数必须在0到%1之间！").arg(kMaxGuests);
    return QString();
}

QString TextRefusal(const QString &text, const QString &caption, int maxLength)
{
    if (text.contains(QChar(0)))
        return caption + QStringLiteral("不能含有空字符，请重新录入！");
    if (maxLength > 0 && text.size() > maxLength)
        return caption + QStringLiteral("不能超过%1个字符，请重新录入！").arg(maxLength);
    return QString();
}

QString TextRefusal(std::initializer_list<TTextField> fields)
{
    for (const TTextField &f : fields)
        if (QString refusal = TextRefusal(f.Text, f.Caption, f.MaxLength); !refusal.isEmpty())
            return refusal;
    return QString();
}
