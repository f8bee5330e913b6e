#pragma once

// The house dialogs (the message dialog and the input box) as the prompts that put them in front
// of the person.

#include "core/prompts.h"

// The house dialogs as the program's prompts; installed once at start-up.
class THouseDialogs : public TPrompts {
public:
    int Message(TPromptKind kind, const QString &text, const QString &caption) override;
    bool Input(TPromptKind kind, QString &value, const QString &prompt) override;
    QString FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter) override;
    void Busy(bool on) override;
};
void InstallHouseDialogs();
