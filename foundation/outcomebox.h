#pragma once

// The one way a window shows an action's outcome (core/outcome.h): each text in order, a success
// and a refusal as information, a failure as an error. Through the prompt seam, so the touch
// programs show it in their touch message box.

#include "core/outcome.h"

void ShowOutcome(const TOutcome &outcome);

// Shows what an action that caught `e` came to (OutcomeOfError): a refusal in its own words, a
// failure as what did not happen and why ("<action>时发生错误!原因:" and the cause).
void ShowActionFailure(const QString &action, const EHallError &e);
