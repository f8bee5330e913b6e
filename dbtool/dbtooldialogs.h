#pragma once

#include "foundation/prompts.h"

#include <QString>

class QDialog;
class QFormLayout;
class QPushButton;
class QWidget;

// The manager's message boxes (system boxes with its own captions) go through the program's
// prompts, so tests answer and record them. True for OK and for Yes.
bool DbToolMessage(QWidget *parent, TPromptKind kind, const QString &caption, const QString &text);

// The last row of the manager's small dialogs: "保存" and "取消" at the right, "取消" rejecting.
// Returns the "保存" button, for the dialog to connect.
QPushButton *AddSaveCancelRow(QDialog *dialog, QFormLayout *form);

// Puts the window in the middle of its screen's free area.
void CentreOnScreen(QWidget *w);
