#include "dbtool/dbtooldialogs.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

bool DbToolMessage(QWidget *, TPromptKind kind, const QString &caption, const QString &text)
{
    const int answer = Prompts().Message(kind, text, caption);
    return answer == prOK || answer == prYes;
}

QPushButton *AddSaveCancelRow(QDialog *dialog, QFormLayout *form)
{
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("保存"), dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return save;
}

void CentreOnScreen(QWidget *w)
{
    if (const QScreen *screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}
