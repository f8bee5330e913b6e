#include "members/memberforms.h"

#include "foundation/formregistry.h"
#include "members/accountqueries.h"
#include "members/bandforms.h"
#include "members/companyforms.h"
#include "members/exchangeforms.h"
#include "members/memberhost.h"
#include "members/memberinfo.h"
#include "members/levelforms.h"
#include "members/membersetform.h"
#include "members/tallyquery.h"
#include "members/topupforms.h"

void RegisterMemberForms()
{
    RegisterFormClass(QStringLiteral("TF_MebLevelSet"), [] { return new TF_MebLevelSet; });
    RegisterFormClass(QStringLiteral("TF_MoneyCdsSds"), [] { return new TF_MoneyCdsSds; });
    RegisterFormClass(QStringLiteral("Tfrm_MebAddMoney"), [] { return new Tfrm_MebAddMoney; });
    RegisterFormClass(QStringLiteral("TF_MemberInfo"), [] { return new TF_MemberInfo; });
    RegisterFormClass(QStringLiteral("TF_ChangeIntegral"), [] { return new TF_ChangeIntegral; });
    RegisterFormClass(QStringLiteral("TF_ExchangeGoods"), [] { return new TF_ExchangeGoods; });
    RegisterFormClass(QStringLiteral("TF_Member"), [] { return new TF_Member; });
    RegisterAccountQueryForms();
    RegisterFormClass(QStringLiteral("TF_CompanyInfo"), [] { return new TF_CompanyInfo; });
    RegisterFormClass(QStringLiteral("TF_QueryTally"), [] { return new TF_QueryTally; });
    RegisterFormClass(QStringLiteral("TF_MemberSet"), [] { return new TF_MemberSet; });
}
