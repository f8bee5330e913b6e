/*
 * Keeps the one operator of the program and decides what that person may do. A right check logs
 * somebody in through OnLogin if nobody is, tests one character of the rights string, and may then
 * ask for a second log-in. Logging in, logging out and renaming all end in Changed, which copies
 * the operator to the program-wide globals before it runs the callbacks.
 */
#include "touchcore/touchoperator.h"

#include "core/globals.h"
#include "touchcore/posoptions.h"
#include "touchcore/resstr.h"

bool RightsGrant(const QString &rights, int n)
{
    // With the string "101", n = 1 finds '0' and is refused, n = 2 finds '1' and is granted, n = 3
    // is past the end.
    return n >= 0 && n + 1 <= rights.size() && rights.at(n) == QLatin1Char('1');
}

bool TOperator::EnsureLogin()
{
    if (ID.isEmpty() && OnLogin) {
        const TOperatorLogin login = OnLogin();
        ID = login.ID;
        Name = login.Name;
        Rights = login.Rights;
        MaxAgio = login.MaxAgio;
        MaxRound = login.MaxRound;
        Changed();
    }
    return !ID.isEmpty();
}

void TOperator::Logout()
{
    // ID goes first because SetName already runs Changed, which would otherwise publish the old
    // number without a name.
    ID.clear();
    SetName(QString());
    Rights.clear();
    MaxAgio = Money();
    MaxRound = Money();
    Changed();
}

void TOperator::SetName(const QString &name)
{
    Name = name;
    Changed();
}

void TOperator::Changed()
{
    // The shared routines (kitchen tickets, receipts, settlements) name the operator by the
    // program's operator text, as the front desk's login sets it.
    gOperatorId = ID;
    gOperatorName = Name;
    gOperator = ID.isEmpty() ? QString() : QLatin1Char('[') + ID + QLatin1Char(']') + Name;
    if (OnChange)
        OnChange();
    if (OnSession)
        OnSession(ID, Name);
}

bool TOperator::HasRight(int n)
{
    if (!EnsureLogin())
        return false;
    // Character n + 1 of the string, 1-based: index n.
    if (RightsGrant(Rights, n))
        return true;
    if (PosOptions().CheckUser && OnLogin) {
        const TOperatorLogin other = OnLogin();
        if (other.ID.isEmpty())
            return false;
        if (RightsGrant(other.Rights, n))
            return true;
    }
    if (OnRefused)
        OnRefused(ResText(QStringLiteral("PowerLack")));
    return false;
}

TOperator &CurrentOperator()
{
    static TOperator op;
    return op;
}
