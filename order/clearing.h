#pragma once

// The terminal's closing form: the shift hand-over (mode 1) of the logged-in operator and the
// day close (mode 2), each summing the takings of its time window.

// Shows the closing form modally in `mode`; the caller has tested the right.
void ShowClearing(int mode);
