/*
 * Hands the form registry four names, each with a factory lambda that builds a new form with no
 * parent given, so these strings must match the requested names exactly.
 */
#include "stock/viewforms.h"

#include "foundation/formregistry.h"
#include "stock/supplyquery.h"
#include "stock/stockalarmform.h"
#include "stock/stockupform.h"
#include "stock/stocklevelsquery.h"

void RegisterStockViewForms()
{
    RegisterFormClass(QStringLiteral("TF_StockAlarm"), [] { return new TStockAlarmForm; });
    RegisterFormClass(QStringLiteral("TF_StockChange"), [] { return new TStockLevelsQuery; });
    RegisterFormClass(QStringLiteral("TF_StockUp"), [] { return new TStockUpForm; });
    RegisterFormClass(QStringLiteral("TF_ProvideGoodsManage"), [] { return new TSupplyQuery; });
}
