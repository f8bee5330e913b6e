#include "members/memberforms.h"

#include "foundation/formregistry.h"
#include "members/bandforms.h"
#include "members/levelforms.h"
#include "members/topupforms.h"

void RegisterMemberForms()
{
    RegisterFormClass(QStringLiteral("TF_MebLevelSet"), [] { return new TF_MebLevelSet; });
    RegisterFormClass(QStringLiteral("TF_MoneyCdsSds"), [] { return new TF_MoneyCdsSds; });
    RegisterFormClass(QStringLiteral("Tfrm_MebAddMoney"), [] { return new Tfrm_MebAddMoney; });
}
