#include "foundation/housedialogs.h"

#include "controls/kwedit.h"
#include "controls/kwnumericedit.h"
#include "core/money.h"
#include "foundation/inputdialog.h"
#include "foundation/plainprompts.h"
#include "foundation/promptdialog.h"

#include <QApplication>

int THouseDialogs::Message(TPromptKind kind, const QString &text, const QString &caption)
{
    QWidget *parent = QApplication::activeWindow();
    int mode = -1;
    switch (kind) {
    case TPromptKind::Info: mode = 0; break;
    case TPromptKind::Error: mode = 1; break;
    case TPromptKind::Confirm: mode = 2; break;
    case TPromptKind::Warning: mode = 3; break;
    case TPromptKind::YesNoCancel: mode = 4; break;
    default:
        // The plain system boxes are the platform's own.
        return PlainPrompts().Message(kind, text, caption);
    }
    // An error must not leave the person typing into nowhere: the focus comes back.
    QWidget *focus = QApplication::focusWidget();
    TPromptDialog dialog(mode, text, parent);
    dialog.exec();
    if (mode == 1 && focus)
        focus->setFocus();
    return dialog.Answer();
}

bool THouseDialogs::Input(TPromptKind kind, QString &value, const QString &prompt)
{
    TInputDialog form(QApplication::activeWindow());
    if (kind == TPromptKind::InputMoney) {
        form.ed_Currency->SetCaption(prompt);
        form.ed_Currency->SetValue(value.toDouble());
        form.ed_Currency->show();
        form.ed_Currency->setFocus();
    } else {
        form.ed_String->SetCaption(prompt);
        form.ed_String->setText(value);
        if (kind == TPromptKind::InputPassword)
            form.ed_String->SetPasswordChar(QLatin1Char('*'));
        form.ed_String->show();
        form.ed_String->setFocus();
    }
    if (form.exec() != QDialog::Accepted)
        return false;
    // An amount is what the money edit reads ("¥1,234.50", "(5)" ...), to four decimals.
    value = kind == TPromptKind::InputMoney ? Money::FromDouble(form.ed_Currency->Value()).ToString()
                                            : form.ed_String->text();
    return true;
}

QString THouseDialogs::FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter)
{
    return PlainPrompts().FileName(kind, caption, folder, filter);
}

void THouseDialogs::Busy(bool on)
{
    PlainPrompts().Busy(on);
}

void InstallHouseDialogs()
{
    static THouseDialogs dialogs;
    SetPrompts(&dialogs);
    // Qt's own dialogs (files, folders, its buttons) speak the same language as the house's;
    // every program with house dialogs has them so, once.
    InstallQtTranslations();
}
