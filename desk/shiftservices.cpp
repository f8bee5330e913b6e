#include "desk/shiftservices.h"

#include "desk/cloakroom.h"
#include "desk/groupopen.h"
#include "desk/handoverform.h"

void RegisterShiftServices()
{
    RegisterGroupOpen();
    RegisterHandOver();
    RegisterCloakroom();
}
