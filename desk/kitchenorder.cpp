#include "desk/kitchenorder.h"

void PrintOrderTickets(const QString &)
{
    // The kitchen ticket service is not part of this build yet: nothing is printed.
}
