#pragma once

// Registers the stock's list forms by their form names: "库存报警", "库存查询", "备货管理" and
// "供货查询".
void RegisterStockViewForms();
