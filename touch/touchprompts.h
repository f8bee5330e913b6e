#pragma once

// The touch face of the prompt seam: every message of the touch programs, their own and the
// shared routines' (a kitchen ticket that did not print, a card reader's answer), shows in the
// touch message box; every input in the touch input box; files in the house file dialog. Tests answer through the seam as for
// every other program.

#include "core/prompts.h"
#include "touch/touchface.h"

class TTouchPrompts : public TPrompts {
public:
    int Message(TPromptKind kind, const QString &text, const QString &caption) override;
    bool Input(TPromptKind kind, QString &value, const QString &prompt) override;
    // Files (the private key, the logo) in the house file dialog.
    QString FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter) override;
};

// The kind of touch message box for a kind of message: 0 information, 1 error, 2 question.
int TouchMessageKind(TPromptKind kind);

// Makes the touch boxes of `face` the program's prompts (HallOrder and HallQuick at start).
void InstallTouchPrompts(TTouchFace face);
