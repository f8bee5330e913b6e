#pragma once

// What a top-up dialog does around the booking (service/topup.h): the question, and the receipt
// and the member's message after the commit.

#include "service/topup.h"

// After the commit: the top-up receipt with the balance read back now, then the member's
// top-up message when the member has a mobile number and the station's messages are on.
void AnnounceTopUp(const TTopUp &topUp);

// The whole top-up as a dialog runs it on con_Global: the question (Cancel ends), the booking
// (a failure is shown and nothing else happens), the receipt and the message. True when booked.
// The caller has checked TopUpRefusal.
bool RunTopUp(const TTopUp &topUp);
