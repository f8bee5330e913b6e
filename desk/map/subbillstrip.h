#pragma once

// The front desk's side of the sub-bill strip and the detail texts of the current table: the
// turnover of a sub-table and which table commands suit a state. The strip itself is the
// table map's (tablemap/billstrip.h).

#include "tablemap/billstrip.h"

#include <QString>

// Bills of that sub-table name settled today.
int SubTableTurnover(const QString &tableName);

// Enabling of the table pop-up menu by state.
struct TTableMenuState {
    bool Open = false;         // 开单
    bool BillCommands = false; // 加单, 结账, 调换餐台, 续交押金, 修改登记, 退台
    bool ChangeState = false;  // 餐台状态
};
// False for the states whose items keep their previous enabling (5, 6).
bool TableMenuFor(int state, TTableMenuState &menu);
