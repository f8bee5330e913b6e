#include "office/officelogin.h"

#include "devices/smsservices.h"
#include "foundation/formregistry.h"
#include "foundation/helpform.h"
#include "core/globals.h"
#include "foundation/maintenanceforms.h"
#include "office/baseinfoform.h"
#include "office/rightsform.h"
#include "office/goodsmanageform.h"
#include "office/printsettingsform.h"
#include "office/tableviewform.h"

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
