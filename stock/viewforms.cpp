#include "stock/viewforms.h"

#include "foundation/formregistry.h"
#include "stock/providequery.h"
#include "stock/stockalarm.h"
#include "stock/stockchange.h"

void RegisterStockViewForms()
{
    RegisterFormClass(QStringLiteral("TF_StockAlarm"), [] { return new TF_StockAlarm; });
    RegisterFormClass(QStringLiteral("TF_StockChange"), [] { return new TF_StockChange; });
    RegisterFormClass(QStringLiteral("TF_StockUp"), [] { return new TF_StockUp; });
    RegisterFormClass(QStringLiteral("TF_ProvideGoodsManage"), [] { return new TF_ProvideGoodsManage; });
}
