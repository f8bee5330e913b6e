#pragma once

#include "core/prompts.h"

#include <QString>

#include <functional>

class QDialog;
class QFormLayout;
class QGridLayout;
class QPushButton;
class QWidget;

// The manager's message boxes (system boxes with its own captions) go through the program's
// prompts, so tests answer and record them. True for OK and for Yes.
bool DbToolMessage(QWidget *parent, TPromptKind kind, const QString &caption, const QString &text);

// The last row of the manager's small dialogs: "保存" and "取消" at the right, "取消" rejecting.
// Returns the "保存" button, for the dialog to connect.
QPushButton *AddSaveCancelRow(QDialog *dialog, QFormLayout *form);
// The same with "确认" as the default button, across the three columns of `row` of a grid.
QPushButton *AddConfirmCancelRow(QDialog *dialog, QGridLayout *grid, int row);

// Puts the window in the middle of its screen's free area.
void CentreOnScreen(QWidget *w);

// Asks for an operator of the restaurant database before the engine's password is shown:
// "操作员编号" and "密码", "确定" checks them with `check` (false with the refusal, which is
// shown and the dialog stays), "取消" gives up. True once an operator was accepted.
bool AskOperatorToShowPassword(
    QWidget *parent, const std::function<bool(const QString &id, const QString &password, QString *refusal)> &check);
