/*
 * Holds the small building blocks the manager's dialogs share: message boxes routed through the
 * program's prompts, button rows, centring, and the operator check before the password is shown.
 * The row helpers connect only the cancel button; the accepting button goes back to the caller,
 * who decides what accepting means.
 */
#include "dbtool/dbtooldialogs.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// `okText` and "取消" at the right of a row, "取消" rejecting; `ok` gets the first.
QHBoxLayout *OkCancelRow(QDialog *dialog, const QString &okText, QPushButton *&ok)
{
    // The layout has no parent yet: the caller must add it to the dialog's own layout, which then
    // owns it.
    auto *buttons = new QHBoxLayout;
    ok = new QPushButton(okText, dialog);
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

bool DbToolMessage(QWidget *, TPromptKind kind, const QString &caption, const QString &text)
{
    const int answer = Prompts().Message(kind, text, caption);
    // Any answer but OK or Yes, such as a closed box, counts as a refusal.
    return answer == prOK || answer == prYes;
}

QPushButton *AddSaveCancelRow(QDialog *dialog, QFormLayout *form)
{
    QPushButton *save = nullptr;
    form->addRow(OkCancelRow(dialog, QStringLiteral("保存"), save));
    return save;
}

QPushButton *AddConfirmCancelRow(QDialog *dialog, QGridLayout *grid, int row)
{
    QPushButton *confirm = nullptr;
    QHBoxLayout *buttons = OkCancelRow(dialog, QStringLiteral("确认"), confirm);
    confirm->setDefault(true);
    grid->addLayout(buttons, row, 0, 1, 3);
    return confirm;
}

void CentreOnScreen(QWidget *w)
{
    // The window needs its final size first: 400x200 on a free area of 1920x1040 at the origin is
    // moved to (760, 420).
    if (const QScreen *screen = w->screen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

bool AskOperatorToShowPassword(
    QWidget *parent, const std::function<bool(const QString &id, const QString &password, QString *refusal)> &check)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ShowPasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("显示 sa 密码"));
    auto *form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("请由有\"恢复数据库\"权限的操作员确认:"), &dialog));
    auto *id = new QLineEdit(&dialog);
    id->setObjectName(QStringLiteral("OperatorId"));
    auto *password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("OperatorPassword"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("操作员编号:"), id);
    form->addRow(QStringLiteral("密码:"), password);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Capturing by reference holds because exec() below keeps the dialog and its boxes alive until
    // it returns.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        QString refusal;
        if (check(id->text(), password->text(), &refusal)) {
            dialog.accept();
            return;
        }
        // A refusal clears only the password; the operator number stays for another try.
        password->clear();
        DbToolMessage(&dialog, TPromptKind::WarningBox, QStringLiteral("VSQL"), refusal);
    });
    return dialog.exec() == QDialog::Accepted;
}
