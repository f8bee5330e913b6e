#pragma once

// Registers the group opening (command 10), the shift hand-over form "TF_HandOver" and the
// cloakroom (function 35).
void RegisterShiftServices();
