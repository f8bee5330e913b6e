#pragma once

// The wait cursor is the foundation's; front-desk code includes it from here too.
#include "foundation/waitcursor.h"
