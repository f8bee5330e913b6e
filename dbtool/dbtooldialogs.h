#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box of the manager goes through here, so a test can answer and record them
// and never blocks on a modal window. In the texts "\r" breaks a line.
enum class TBoxKind { Information, Warning, Error, Question };

// Shows the box; true for OK and for Yes.
bool DbToolMessage(QWidget *parent, TBoxKind kind, const QString &caption, const QString &text);

// Replaces the boxes (tests); an empty hook restores them.
using TDbToolMessageHook = std::function<bool(TBoxKind kind, const QString &caption, const QString &text)>;
void SetDbToolMessageHook(TDbToolMessageHook hook);
