#pragma once

// Recorded prompts that also keep the messages shown while con_Global had a transaction open:
// such a box waits for a person with the transaction's locks held all that time.

#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QSqlDatabase>
#include <QStringList>

class TTransactionPrompts : public TRecordedPrompts {
public:
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        if (InTransaction(GlobalConnection()))
            ShownInTransaction << text;
        return TRecordedPrompts::Message(kind, text, caption);
    }

    QStringList ShownInTransaction;
};
