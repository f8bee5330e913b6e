#include "touch/touchprompts.h"

#include "foundation/plainprompts.h"
#include "touch/touchinputbox.h"
#include "touch/touchkeyboardform.h"
#include "touch/touchmessagebox.h"

int TouchMessageKind(TPromptKind kind)
{
    switch (kind) {
    case TPromptKind::Error:
    case TPromptKind::ErrorBox: return 1;
    case TPromptKind::Confirm:
    case TPromptKind::YesNoCancel:
    case TPromptKind::Question: return 2;
    default: return 0;
    }
}

int TTouchPrompts::Message(TPromptKind kind, const QString &text, const QString &)
{
    const QString shown = SystemBoxText(text).replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    // The error box tells what must be read (a ticket or receipt that did not print): it stays.
    if (kind == TPromptKind::ErrorBox)
        return TouchStayingMessageBox(shown, TouchMessageKind(kind));
    const int result = TouchMessageBox(shown, TouchMessageKind(kind));
    if (kind == TPromptKind::YesNoCancel || kind == TPromptKind::Question)
        return result == prOK ? prYes : prNo;
    return result;
}

bool TTouchPrompts::Input(TPromptKind kind, QString &value, const QString &prompt)
{
    switch (kind) {
    case TPromptKind::InputMoney: return TouchInputBox(prompt, value, ikDecimal);
    case TPromptKind::InputPassword: return TouchInputBox(prompt, value, ikText, true);
    default: return TouchInputBox(prompt, value, ikText);
    }
}

QString TTouchPrompts::FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter)
{
    // The house file dialog, over the touch form that asks.
    return PlainPrompts().FileName(kind, caption, folder, filter);
}

void InstallTouchPrompts(TTouchFace face)
{
    SetTouchFace(face);
    InstallQtTranslations(); // the file dialog in Chinese
    static TTouchPrompts prompts;
    SetPrompts(&prompts);
    // A station without a keyboard types every entry of its forms on the screen's.
    InstallTouchEntries();
}
