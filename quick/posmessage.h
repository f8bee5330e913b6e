#pragma once

// HallQuick's face of the touch message box: every message of the point of sale goes through
// it. Kind 0 informs (one key), kind 3 asks with "√" and "×"; the box answers by itself after
// five seconds, a question then counting as "×".

#include <QString>

// The box's answer: prOK (1) or prCancel (2).
int ShowPosMessage(const QString &text, int kind);
