#pragma once

// Sold-out management: dishes marked sold out (with or without a quantity left), marks taken
// off, prices of dishes whose price changes daily.

// Shows "沽清管理" modally; the caller has tested the right.
void ShowFoodManage();
