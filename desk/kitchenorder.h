#pragma once

// The kitchen tickets of a bill's pending lines, printed before the lines are made final.

#include <QString>

void PrintOrderTickets(const QString &billId);
