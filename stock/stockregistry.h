#pragma once

// Registers the stock forms by their form names: the supplier and depot lists, the five stock
// document forms ("库存调拨", "采购入库", "采购退货", "领料出库", "领料退货") and the stock views.
void RegisterStockForms();
// Registers the five stock document forms alone.
void RegisterStockDocumentForms();
