#pragma once

// HallQuick's checkout: the sale's receivable over seven tenders, then the whole sale written
// in one transaction and its receipt printed.

#include "touchcore/saleline.h"

#include <QList>

// Shows the checkout modally for the sale's lines; true when the sale was committed (the sale
// screen then clears its list).
bool ShowQuickCheckout(const QList<TSaleLine> &lines);
