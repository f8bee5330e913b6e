#include "desk/shiftservices.h"

#include "desk/cloakroom.h"
#include "desk/groupopen.h"
#include "desk/handover.h"

void RegisterShiftServices()
{
    RegisterGroupOpen();
    RegisterHandOver();
    RegisterCloakroom();
}
