/*
 * Sends messages, questions and entries to the current TPrompts object and turns its answers into
 * the results callers get. Prompts() chooses the object at each call: the one given to SetPrompts,
 * else the one given to SetDefaultPrompts, else a built-in that declines. TRecordedPrompts
 * installs itself for its lifetime, notes what was asked and answers from prepared queues.
 */
#include "core/prompts.h"

#include "core/money.h"

namespace {

// Neither pointer owns its object: whoever sets one must replace it before the object is
// destroyed.
TPrompts *gPrompts = nullptr;
TPrompts *gDefaultPrompts = nullptr;

// Before a program installs any prompts: nothing to show them on, so a message goes to the
// log and every question is declined.
class TNoPrompts : public TPrompts {
public:
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        switch (kind) {
        case TPromptKind::Confirm:
        case TPromptKind::YesNoCancel: return prCancel;
        case TPromptKind::Question: return prNo;
        default: return prOK;
        }
    }
    bool Input(TPromptKind, QString &, const QString &) override { return false; }
    QString FileName(TPromptKind, const QString &, const QString &, const QString &) override { return QString(); }
};

} // namespace

QString SystemBoxText(const QString &text)
{
    QString shown = text;
    // The pair must be replaced first: "a\r\nb" then gives one line break, while replacing the
    // single "\r" first would give two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TPrompts &Prompts()
{
    // Built on first use, so it is there even for a call made while other globals are still being
    // initialised.
    static TNoPrompts none;
    return gPrompts ? *gPrompts : gDefaultPrompts ? *gDefaultPrompts : none;
}

TPrompts *SetDefaultPrompts(TPrompts *prompts)
{
    TPrompts *previous = gDefaultPrompts;
    gDefaultPrompts = prompts;
    return previous;
}

// The object is remembered so that Busy(false) reaches the one that got Busy(true), even if
// SetPrompts is called in between. It must outlive the sign.
TBusySign::TBusySign() : m_prompts(&Prompts())
{
    m_prompts->Busy(true);
}

TBusySign::~TBusySign()
{
    m_prompts->Busy(false);
}

// Returns the former object so that the caller can put it back; null brings the default prompts
// into use again.
TPrompts *SetPrompts(TPrompts *prompts)
{
    TPrompts *previous = gPrompts;
    gPrompts = prompts;
    return previous;
}

// Recorders may be nested if they are destroyed in reverse order, each putting back the one before
// it.
TRecordedPrompts::TRecordedPrompts() : m_previous(SetPrompts(this)) {}

TRecordedPrompts::~TRecordedPrompts()
{
    SetPrompts(m_previous);
}

QStringList TRecordedPrompts::Texts() const
{
    QStringList texts;
    for (const Entry &e : m_entries)
        texts << e.text;
    return texts;
}

int TRecordedPrompts::Message(TPromptKind kind, const QString &text, const QString &caption)
{
    m_entries.append({kind, text, caption});
    // Prepared answers are used up in order, one per message; once they run out the answer is
    // prOK, so a confirmation then counts as accepted.
    return m_results.isEmpty() ? prOK : m_results.takeFirst();
}

bool TRecordedPrompts::Input(TPromptKind kind, QString &value, const QString &prompt)
{
    m_entries.append({kind, prompt, QString()});
    // With no prepared entry left this acts as a cancelled dialog and leaves `value` as it was.
    if (m_inputs.isEmpty())
        return false;
    value = m_inputs.takeFirst();
    return true;
}

QString TRecordedPrompts::FileName(TPromptKind kind, const QString &caption, const QString &, const QString &)
{
    m_entries.append({kind, caption, QString()});
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

int ShowTipBox(const QString &text)
{
    return Prompts().Message(TPromptKind::TipBox, text, QStringLiteral("友情提示"));
}

void ShowInfoDlg(const QString &text)
{
    Prompts().Message(TPromptKind::Info, text, QStringLiteral("系统提示"));
}

void ShowErrorDlg(const QString &text)
{
    Prompts().Message(TPromptKind::Error, text, QStringLiteral("系统提示"));
}

int ShowConfirmDlg(const QString &text)
{
    // Whatever is not prOK counts as a cancel, so an unexpected answer is never taken for consent.
    return Prompts().Message(TPromptKind::Confirm, text, QStringLiteral("系统提示")) == prOK ? prOK : prCancel;
}

int ShowYesNoCancelDlg(const QString &text)
{
    const int answer = Prompts().Message(TPromptKind::YesNoCancel, text, QStringLiteral("系统提示"));
    // An answer other than yes or no, prOK included, becomes a cancel.
    return answer == prYes || answer == prNo ? answer : prCancel;
}

void ShowWarningDlg(const QString &text)
{
    Prompts().Message(TPromptKind::Warning, text, QStringLiteral("系统提示"));
}

int ShowMessageBox(const QString &text, const QString &caption)
{
    return Prompts().Message(TPromptKind::MessageBox, text, caption);
}

namespace {

// True only for a confirmed entry that is neither empty nor the old text. A confirmed empty entry
// still clears `value` although the result is false.
bool InputChanged(TPromptKind kind, QString &value, const QString &prompt)
{
    const QString old = value;
    // The dialog works on a copy, so a cancelled one cannot alter the caller's text.
    QString entered = value;
    if (Prompts().Input(kind, entered, prompt))
        value = entered;
    return !value.isEmpty() && value != old;
}

} // namespace

bool InputText(QString &value, const QString &prompt)
{
    return InputChanged(TPromptKind::InputText, value, prompt);
}

bool InputPassword(QString &value, const QString &prompt)
{
    return InputChanged(TPromptKind::InputPassword, value, prompt);
}

bool InputMoney(Money &amount, const QString &prompt)
{
    const Money old = amount;
    QString entered = old.ToString();
    if (Prompts().Input(TPromptKind::InputMoney, entered, prompt)) {
        // Parsed into a separate Money, so text that is no amount leaves `amount` alone and ends
        // in false, just like a cancel.
        Money typed;
        if (Money::TryParse(entered, typed))
            amount = typed;
    }
    // Compares amounts, not texts; unlike an empty text above, a zero typed over another amount
    // counts as a change.
    return amount != old;
}
