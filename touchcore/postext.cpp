/*
 * Puts times, amounts and texts into the form the terminal shows, mostly by passing the message
 * store's formats to shared helpers.
 */
#include "touchcore/postext.h"

#include "core/textutil.h"
#include "touchcore/resstr.h"

QString PosNowText(int kind)
{
    return kind >= 0 && kind <= 2 ? NowText(kind) : QString();
}

QString FormatResTime(int kind, const QTime &time)
{
    return time.toString(ResText(kind == 1 ? QStringLiteral("ShortTime") : QStringLiteral("TimeFormat")));
}

QString PosMoneyText(Money amount)
{
    return FormatNumber(ResText(QStringLiteral("MoneyFormat")), amount);
}

QString AlignText(const QString &text, int width, int alignment)
{
    return FitText(text, width, alignment);
}

QString PosClockText(const QDateTime &moment)
{
    // In Qt's order, where Monday is 1 and Sunday 7, hence the - 1 below; moment must hold a valid
    // date.
    static const char *const days[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return moment.toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromUtf8(days[moment.date().dayOfWeek() - 1])
           + moment.toString(QStringLiteral(" HH:mm:ss"));
}
