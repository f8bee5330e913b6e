/*
 * Ties form names to functions that build the forms, so a form can be created from its name alone.
 * Nothing is built at registration; each function makes a new object when it is called.
 */
#include "stock/stockregistry.h"

#include "foundation/formregistry.h"
#include "stock/depotsform.h"
#include "stock/purchaseinform.h"
#include "stock/purchasereturnform.h"
#include "stock/requisitionoutform.h"
#include "stock/requisitionreturnform.h"
#include "stock/stocktransferform.h"
#include "stock/suppliersform.h"
#include "stock/viewforms.h"

void RegisterStockDocumentForms()
{
    RegisterFormClass(QStringLiteral("TF_StorageMove"), [] { return new TStockTransferForm; });
    RegisterFormClass(QStringLiteral("TF_DepotInto"), [] { return new TPurchaseInForm; });
    RegisterFormClass(QStringLiteral("TF_DeIntoCancel"), [] { return new TPurchaseReturnForm; });
    RegisterFormClass(QStringLiteral("TF_PDepotOut"), [] { return new TRequisitionOutForm; });
    RegisterFormClass(QStringLiteral("TF_DeOutCancel"), [] { return new TRequisitionReturnForm; });
}

void RegisterStockForms()
{
    RegisterFormClass(QStringLiteral("TF_YielderManage"), [] { return new TSuppliersForm; });
    RegisterFormClass(QStringLiteral("TF_SetDepot"), [] { return new TDepotsForm; });
    // Already covers the five document forms, so a caller of this function need not call
    // RegisterStockDocumentForms as well.
    RegisterStockDocumentForms();
    RegisterStockViewForms();
}
