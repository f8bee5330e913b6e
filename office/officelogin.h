#pragma once

// The back office's login: the operator login with HallOffice's program key ("Back"), its
// remembered id, "[id] name" and all five rights strings of the back office.

#include "foundation/operatorloginform.h"

const TLoginProfile &BackOfficeLogin();

// Registers the back office's own forms, the shared maintenance forms and the SMS services
// and form.
void RegisterOfficeForms();
