#include "dbtool/dbtooldialogs.h"

#include <QMessageBox>

namespace {

TDbToolMessageHook &Hook()
{
    static TDbToolMessageHook hook;
    return hook;
}

} // namespace

bool DbToolMessage(QWidget *parent, TBoxKind kind, const QString &caption, const QString &text)
{
    if (Hook())
        return Hook()(kind, caption, text);
    QString shown = text;
    shown.replace(u'\r', u'\n');
    switch (kind) {
    case TBoxKind::Information:
        QMessageBox::information(parent, caption, shown);
        return true;
    case TBoxKind::Warning:
        QMessageBox::warning(parent, caption, shown);
        return true;
    case TBoxKind::Error:
        QMessageBox::critical(parent, caption, shown);
        return true;
    case TBoxKind::Question:
        return QMessageBox::question(parent, caption, shown, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    }
    return false;
}

void SetDbToolMessageHook(TDbToolMessageHook hook)
{
    Hook() = std::move(hook);
}
