#pragma once

// The one way a window shows an action's outcome (core/outcome.h): each text in order, a success
// and a refusal as information, a failure as an error. Through the prompt seam, so the touch
// programs show it in their touch message box.

#include "core/outcome.h"

void ShowOutcome(const TOutcome &outcome);
