#pragma once

// The front desk's login: the operator login with HallDesk's program key, its remembered id
// and its three rights strings.

#include "foundation/operatorloginform.h"

const TLoginProfile &FrontDeskLogin();
