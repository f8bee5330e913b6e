// Every form HallOffice opens in its work area or on its own, laid out in the house font, fits
// the smallest screen the programs run on.
#include "controls/kwcommon.h"
#include "foundation/baseform.h"
#include "foundation/formregistry.h"
#include "members/memberforms.h"
#include "reports/forms/reportcentre.h"
#include "tests/office/officefixture.h"
#include "tests/support/screenfit.h"

#include <memory>

// Fills the form registry, then builds each listed form by its class name through the registered
// factory and hands it to the screen-size check, one form at a time.
TEST(OfficeForms, EachFitsTheSmallestScreen)
{
    // Comes before any form is built, so that text is measured in the substituted font from the
    // start.
    InstallKWFontSubstitutions();
    OfficeDatabase db;
    RegisterReportForms();
    RegisterMemberForms();
    const char *forms[] = {
        "TF_BaseInfo",         "TF_ChangeIntegral", "TF_CompanyInfo",   "TF_DataDel",        "TF_ExchangeGoods",
        "TF_FixedPriceMeal",   "TF_GoodsAgioTimeM", "TF_GoodsManage",   "TF_Help",           "TF_LogManage",
        "TF_MebLevelSet",      "TF_Member",         "TF_MemberAccount", "TF_MemberBirthday", "TF_MemberInfo",
        "TF_MemberMoneyCheck", "TF_MemberSet",      "TF_MoneyCdsSds",   "TF_MoneyJl",        "TF_Parameter",
        "TF_PersonManage",     "TF_Print",          "TF_QueryTally",    "TF_SetAgio",        "TF_SetDeduct",
        "TF_SetPower",         "TF_TimeSet",        "Tfrm_MebAddMoney", "Tfrm_TableInfo",
    };
    for (const char *name : forms) {
        SCOPED_TRACE(name);
        const TFormFactory make = RegisteredFormClass(QString::fromLatin1(name));
        // An unregistered name ends the whole test here, before the factory is called, so the
        // names after it go unchecked.
        ASSERT_TRUE(make);
        // Owned per pass: each form is destroyed before the next is made, and all of them before
        // the database fixture.
        std::unique_ptr<TBaseForm> form(make());
        ExpectFitsSmallScreen(form.get());
    }
}
