#pragma once

#include "core/datamodule.h"

// True when the two name the same server, database and login (the connect timeout aside): a
// connection kept open with `a` serves `b`.
bool SameSettings(const TConnectionSettings &a, const TConnectionSettings &b);
