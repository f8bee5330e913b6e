#pragma once

#include "foundation/prompts.h"

#include <QString>

class QWidget;

// The manager's message boxes (system boxes with its own captions) go through the program's
// prompts, so tests answer and record them. True for OK and for Yes.
bool DbToolMessage(QWidget *parent, TPromptKind kind, const QString &caption, const QString &text);
