#pragma once

// The table commands of transfer "调换餐台", table state "修改餐台状态", deposit "添加押金" and
// withdrawal "退台".

// Registers the table commands 5, 6, 8 and 11.
void RegisterTableTransferCommands();
