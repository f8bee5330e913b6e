#include "desk/shiftservices.h"

#include "desk/tables/cloakroom.h"
#include "desk/tables/groupopenform.h"
#include "desk/handoverform.h"

void RegisterShiftServices()
{
    RegisterGroupOpen();
    RegisterHandOver();
    RegisterCloakroom();
}
