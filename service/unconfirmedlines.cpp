/*
 * Supplies the SQL condition and the messages for order lines that count as unsent although they
 * were handed over, so their kitchen slip may exist. The texts are assembled from two shared
 * fragments, MayBeInTheKitchenWords and UnconfirmedLineFate, so a wording change there reaches the
 * messages built on them.
 */
#include "service/unconfirmedlines.h"

#include "service/orderlines.h"
#include "service/orderlinesunsent.h"

QString UnconfirmedLineCondition(const QString &alias)
{
    // The inner parentheses make "not" cover the whole nested condition, and the outer ones let a
    // caller combine the result with other terms.
    return QLatin1Char('(') + UnsentLineCondition(alias) + QStringLiteral(" and not (")
           + LineNeverHandedCondition(alias) + QStringLiteral("))");
}

QString MayBeInTheKitchenWords()
{
    return QStringLiteral("厨房单可能已经打印");
}

QString UnconfirmedLineFate()
{
    return QStringLiteral("仍在账单上，再次送单时重新打印并标明“补打”");
}

QString UnconfirmedFailureText(const QString &failure, const QStringList &dishes)
{
    return failure + QStringLiteral("，") + MayBeInTheKitchenWords() + QStringLiteral("：")
           + dishes.join(QStringLiteral("、"));
}

QString UnconfirmedFailureNote()
{
    return MayBeInTheKitchenWords() + QStringLiteral("的菜品") + UnconfirmedLineFate() + QStringLiteral("。");
}

QString UnconfirmedRowMark()
{
    return QStringLiteral(" 【厨房单可能已打印，再送单时补打】");
}

QString UnconfirmedLineText()
{
    return MayBeInTheKitchenWords() + QStringLiteral("，") + UnconfirmedLineFate() + QStringLiteral("。");
}

QString UnconfirmedKeptOnLeavingText(int count)
{
    // The count is filled in before the other pieces are appended, so the placeholder is looked
    // for in this first piece alone.
    return QStringLiteral("<br>其中 %1 项").arg(count) + MayBeInTheKitchenWords() + QStringLiteral("，返回后")
           + UnconfirmedLineFate() + QStringLiteral("。");
}

QString UnsentBandText(bool neverHanded, bool unconfirmed)
{
    const QString head = UnsentLinesMark() + QStringLiteral("：本桌有");
    // Without unconfirmed lines neverHanded is not consulted, so false for both also gives this
    // text.
    if (!unconfirmed)
        return head + QStringLiteral("没有送到厨房的菜品（红色），确定即送单，退出则删除。");
    if (!neverHanded)
        return head + MayBeInTheKitchenWords() + QStringLiteral("的菜品（红色），") + UnconfirmedLineFate()
               + QStringLiteral("；确定即送单，退出则保留。");
    // With both kinds present, leaving treats them differently: lines never handed over are
    // deleted, the possibly printed ones stay on the bill.
    return head + QStringLiteral("没有送到厨房的菜品和") + MayBeInTheKitchenWords()
           + QStringLiteral("的菜品（红色），确定即送单；退出则删除没有送到的，保留") + MayBeInTheKitchenWords()
           + QStringLiteral("的（") + UnconfirmedLineFate() + QStringLiteral("）。");
}

QString UnconfirmedLinesHeading()
{
    return QStringLiteral("以下菜品的") + MayBeInTheKitchenWords() + QStringLiteral("，") + UnconfirmedLineFate()
           + QStringLiteral("：");
}
