#include "dbtool/dbtooldialogs.h"

bool DbToolMessage(QWidget *, TPromptKind kind, const QString &caption, const QString &text)
{
    const int answer = Prompts().Message(kind, text, caption);
    return answer == prOK || answer == prYes;
}
