/*
 * Decides whether an operator may do something by looking up one character in a rights string. The
 * five tests at the end hand the logged-in operator's name and one area's string to HasRight,
 * which passes the administrator before it looks at the string.
 */
#include "core/rights.h"

#include "core/globals.h"

bool IsAdministratorName(const QString &name)
{
    return name.trimmed() == kAdministratorName;
}

bool HasRight(const QString &operatorName, const QString &rights, int position)
{
    if (IsAdministratorName(operatorName))
        return true;
    // With "101", positions 1 and 3 pass, while 0, 2 and 4 are refused.
    if (position < 1 || position > rights.size())
        return false;
    return rights[position - 1] == QLatin1Char('1');
}

QString AdministratorNameRefusal(const QString &id, const QString &name)
{
    if (!IsAdministratorName(name) || id.trimmed() == kAdministratorId)
        return QString();
    return QStringLiteral("用户姓名不能为%1，该名称只属于超级用户! ").arg(kAdministratorName);
}

bool HasFrontRight(int position)
{
    return HasRight(gOperatorName, gRightsFront, position);
}

bool HasMemberRight(int position)
{
    return HasRight(gOperatorName, gRightsMember, position);
}

bool HasStockRight(int position)
{
    return HasRight(gOperatorName, gRightsStock, position);
}

bool HasReportRight(int position)
{
    return HasRight(gOperatorName, gRightsReport, position);
}

bool HasSettingsRight(int position)
{
    return HasRight(gOperatorName, gRightsSettings, position);
}
