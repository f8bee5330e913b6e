#include "members/memberforms.h"

#include "foundation/formregistry.h"
#include "members/memberqueryform.h"
#include "members/topupbonusbandsform.h"
#include "members/companiesform.h"
#include "members/memberpointsform.h"
#include "members/memberhostform.h"
#include "members/membersform.h"
#include "members/memberlevelsform.h"
#include "members/membersettingsform.h"
#include "members/tallyquery.h"
#include "members/officetopupform.h"

void RegisterMemberForms()
{
    RegisterFormClass(QStringLiteral("TF_MebLevelSet"), [] { return new TMemberLevelsForm; });
    RegisterFormClass(QStringLiteral("TF_MoneyCdsSds"), [] { return new TTopUpBonusBandsForm; });
    RegisterFormClass(QStringLiteral("Tfrm_MebAddMoney"), [] { return new TOfficeTopUpForm; });
    RegisterFormClass(QStringLiteral("TF_MemberInfo"), [] { return new TMembersForm; });
    RegisterFormClass(QStringLiteral("TF_ChangeIntegral"), [] { return new TMemberPointsForm; });
    RegisterFormClass(QStringLiteral("TF_ExchangeGoods"), [] { return new TExchangeGoodsForm; });
    RegisterFormClass(QStringLiteral("TF_Member"), [] { return new TMemberHostForm; });
    RegisterAccountQueryForms();
    RegisterFormClass(QStringLiteral("TF_CompanyInfo"), [] { return new TCompaniesForm; });
    RegisterFormClass(QStringLiteral("TF_QueryTally"), [] { return new TTallyQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberSet"), [] { return new TMemberSettingsForm; });
}
