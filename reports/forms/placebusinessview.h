#pragma once

// The business per room, or per room and table, that "餐厅营业分析" and "餐台营业分析" show.

#include "reports/forms/reportview.h"

// Bills, guests and money per room (and table) of the settled bills: a linked group's
// settlement counts once for each of its bills.
TReportView PlaceBusinessView(bool tables);
