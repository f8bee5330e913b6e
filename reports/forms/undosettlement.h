#pragma once

// The undo of a settlement as a form asks for it. What it asks and tells is decided in
// service/settlementundo.h; this only speaks to the person.

#include "service/settlementundo.h"

// Through the prompts (core/prompts.h), never while a lock is held: what stops the undo before
// anything is read, the check, the question, the work and its outcome told; the tables are
// redrawn after. True when undone.
bool UndoSettlementAsked(const QString &docNo, const QString &settledAt, TUndoPlace place);
