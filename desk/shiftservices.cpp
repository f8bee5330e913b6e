/*
 * Bundles three registrations so that the caller needs a single call.
 */
#include "desk/shiftservices.h"

#include "desk/tables/cloakroomform.h"
#include "desk/tables/groupopenform.h"
#include "desk/handoverform.h"

void RegisterShiftServices()
{
    RegisterGroupOpen();
    RegisterHandOver();
    RegisterCloakroom();
}
