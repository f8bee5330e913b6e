#pragma once

// Birthday greetings at start-up, through the member messages (the rules in smsbirthdayrules.h).

#include "devices/core/smsbirthdayrules.h"
#include "devices/smsmessages.h"

// The start-up pass on con_Global with the settings' template and days, 5 s between greetings.
void SendBirthdaySms();
