/*
 * Supplies the back office's login profile and registers the forms its buttons open. Registration
 * ties a class name to a function that creates the form, and RunOfficeEntry later asks for forms
 * by those names, so RegisterOfficeForms has to run before the first entry is used.
 */
#include "office/officelogin.h"

#include "devices/smsservices.h"
#include "foundation/formregistry.h"
#include "foundation/helpform.h"
#include "core/globals.h"
#include "foundation/maintenanceforms.h"
#include "office/baseinfoform.h"
#include "office/rightsform.h"
#include "office/goodsmanageform.h"
#include "members/discountschemesform.h"
#include "office/datacleanupform.h"
#include "office/logform.h"
#include "office/parametersform.h"
#include "office/printsettingsform.h"
#include "office/promotionsform.h"
#include "office/tableviewform.h"

namespace {

// The settings frame's schemes, promotions, print, parameter, log and clean-up forms.
void RegisterSettingsForms()
{
    // Each name must equal the ClassName in the settings table letter for letter; the C++ class
    // may be called something else, as here. The lambda creates a new form whenever it is called.
    RegisterFormClass(QStringLiteral("TF_SetAgio"), [] { return new TDiscountSchemesForm; });
    RegisterFormClass(QStringLiteral("TF_GoodsAgioTimeM"), [] { return new TPromotionsForm; });
    RegisterFormClass(QStringLiteral("TF_Print"), [] { return new TPrintSettingsForm; });
    RegisterFormClass(QStringLiteral("TF_Parameter"), [] { return new TParametersForm; });
    RegisterFormClass(QStringLiteral("TF_LogManage"), [] { return new TLogForm; });
    RegisterFormClass(QStringLiteral("TF_DataDel"), [] { return new TDataCleanupForm; });
}

} // namespace

const TLoginProfile &BackOfficeLogin()
{
    static const TLoginProfile profile{
        QStringLiteral("Back"),
        QStringLiteral("edtNameBack"),
        {{1, &gRightsFront}, {2, &gRightsMember}, {3, &gRightsStock}, {4, &gRightsReport}, {5, &gRightsSettings}},
        QStringLiteral("沃岚餐饮管理后台"),
    };
    return profile;
}

void RegisterOfficeForms()
{
    RegisterFormClass(QStringLiteral("TF_SetPower"), [] { return new TRightsForm; });
    RegisterMasterDataForms();
    RegisterGoodsForms();
    RegisterSettingsForms();
    RegisterMaintenanceForms();
    RegisterSmsServices();
    RegisterTableView();
    RegisterHelpForm();
}
