/*
 * Binds form names to factories, so that a member form can be opened by name without including its
 * header. Nothing is built at registration: each lambda makes a new form when its factory is
 * called. TMemberHostForm looks up eleven of these names for its tabs, so registration has to run
 * before that window is constructed.
 */
#include "members/memberforms.h"

#include "foundation/formregistry.h"
#include "members/topupbonusbandsform.h"
#include "members/topupquery.h"
#include "members/cardstatementquery.h"
#include "members/companiesform.h"
#include "members/exchangegoodsform.h"
#include "members/memberpointsform.h"
#include "members/memberhostform.h"
#include "members/memberbirthdayquery.h"
#include "members/membersform.h"
#include "members/memberlevelsform.h"
#include "members/membersettingsform.h"
#include "members/membertransferquery.h"
#include "members/tallyquery.h"
#include "members/officetopupform.h"

void RegisterMemberForms()
{
    // The name is the lookup key and need not resemble the C++ class: TF_MoneyJl yields a
    // TTopUpQuery. Changing one here but not in kMemberPages leaves that tab empty. The forms are
    // made without a parent, so the caller of the factory has to place or delete them.
    RegisterFormClass(QStringLiteral("TF_MebLevelSet"), [] { return new TMemberLevelsForm; });
    RegisterFormClass(QStringLiteral("TF_MoneyCdsSds"), [] { return new TTopUpBonusBandsForm; });
    RegisterFormClass(QStringLiteral("Tfrm_MebAddMoney"), [] { return new TOfficeTopUpForm; });
    RegisterFormClass(QStringLiteral("TF_MemberInfo"), [] { return new TMembersForm; });
    RegisterFormClass(QStringLiteral("TF_ChangeIntegral"), [] { return new TMemberPointsForm; });
    RegisterFormClass(QStringLiteral("TF_ExchangeGoods"), [] { return new TExchangeGoodsForm; });
    RegisterFormClass(QStringLiteral("TF_Member"), [] { return new TMemberHostForm; });
    RegisterFormClass(QStringLiteral("TF_MoneyJl"), [] { return new TTopUpQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberBirthday"), [] { return new TMemberBirthdayQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberAccount"), [] { return new TMemberTransferQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberMoneyCheck"), [] { return new TCardStatementQuery; });
    RegisterFormClass(QStringLiteral("TF_CompanyInfo"), [] { return new TCompaniesForm; });
    RegisterFormClass(QStringLiteral("TF_QueryTally"), [] { return new TTallyQuery; });
    RegisterFormClass(QStringLiteral("TF_MemberSet"), [] { return new TMemberSettingsForm; });
}
