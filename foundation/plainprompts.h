#pragma once

// The prompt seam's plain face: the platform's standard boxes and file dialogs.

#include "core/prompts.h"

// The plain standard boxes and file dialogs themselves.
TPrompts &PlainPrompts();
// Qt's own boxes and dialogs (buttons, file dialogs) in Chinese, from the platform's
// translations of Qt, and the standard boxes as the default prompts; a program calls it once
// at start.
void InstallQtTranslations();
