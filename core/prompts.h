#pragma once

// The one way every message, confirmation, input box and file dialog reaches the person.
// A program installs the house dialogs; tests install TRecordedPrompts, which answers from a
// script and records what was asked, so no test ever blocks on a modal window. The seam is the
// core's; its faces with windows are the foundation's (foundation/plainprompts.h, dialogs.h).

#include <QList>
#include <QString>
#include <QStringList>

// What kind of message is shown; the dialog modes of the house message dialog come first.
enum class TPromptKind {
    Info,        // information dialog
    Error,       // error dialog
    Confirm,     // OK / Cancel confirmation
    Warning,     // warning dialog
    YesNoCancel, // Yes / No / Cancel
    TipBox,      // plain system box captioned "友情提示"
    MessageBox,  // plain system box with the caller's caption
    WarningBox,  // the same with a warning sign
    ErrorBox,    // the same with an error sign
    Question,    // plain system Yes / No box with the caller's caption
    InputText,
    InputPassword,
    InputMoney,
    OpenFile,
    SaveFile,
    SelectFolder, // a folder to choose; FileName returns it
};

// Results of a message: OK 1, Cancel 2, Yes 6, No 7 (the platform's numbers).
enum TPromptResult { prOK = 1, prCancel = 2, prYes = 6, prNo = 7 };

// In the texts of the plain system boxes "\r" (or "\r\n") breaks a line.
QString SystemBoxText(const QString &text);

class TPrompts {
public:
    virtual ~TPrompts() = default;
    // Shows a message of `kind` (not an input or file kind) and returns the button pressed.
    virtual int Message(TPromptKind kind, const QString &text, const QString &caption) = 0;
    // Asks for a value; `value` holds the preset and, on true, what was entered.
    virtual bool Input(TPromptKind kind, QString &value, const QString &prompt) = 0;
    // Asks for a file to open or save; "" when cancelled.
    virtual QString FileName(
        TPromptKind kind, const QString &caption, const QString &folder,
        const QString
            &filter) = 0; // Shows or takes away the sign that the program is busy (the hourglass); nothing by default.
    virtual void Busy(bool on) { (void)on; }
};

// The prompts in use: the installed ones, else the default (the standard boxes once a program
// with windows has called InstallQtTranslations), else none: messages go to the log and every
// question is declined.
TPrompts &Prompts();
// Installs `prompts` (not owned); null restores the default. Returns the previous one.
TPrompts *SetPrompts(TPrompts *prompts);
// Sets the default (not owned); returns the previous one.
TPrompts *SetDefaultPrompts(TPrompts *prompts);

// The busy sign of the prompts in use while it lives.
class TBusySign {
public:
    TBusySign();
    ~TBusySign();
    TBusySign(const TBusySign &) = delete;
    TBusySign &operator=(const TBusySign &) = delete;

private:
    TPrompts *m_prompts;
};

// A script of answers and a record of every prompt, for tests.
class TRecordedPrompts : public TPrompts {
public:
    struct Entry {
        TPromptKind kind;
        QString text; // the message, the input prompt or the file dialog's caption
        QString caption;
    };

    TRecordedPrompts();
    ~TRecordedPrompts() override;

    // Answers given in order; when none is queued: messages OK, inputs cancelled, files "".
    void QueueResult(int result) { m_results << result; }
    void QueueInput(const QString &value) { m_inputs << value; }
    void QueueFileName(const QString &path) { m_files << path; }

    const QList<Entry> &Entries() const { return m_entries; }
    QStringList Texts() const;
    void Clear() { m_entries.clear(); }

    int Message(TPromptKind kind, const QString &text, const QString &caption) override;
    bool Input(TPromptKind kind, QString &value, const QString &prompt) override;
    QString FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter) override;

private:
    QList<Entry> m_entries;
    QList<int> m_results;
    QStringList m_inputs;
    QStringList m_files;
    TPrompts *m_previous = nullptr;
};

// The message calls every form uses.
int ShowTipBox(const QString &text); // plain box captioned "友情提示"
void ShowInfoDlg(const QString &text);
void ShowErrorDlg(const QString &text);
int ShowConfirmDlg(const QString &text);     // 1 OK, 2 Cancel
int ShowYesNoCancelDlg(const QString &text); // 6 Yes, 7 No, 2 Cancel (also Esc and close)
void ShowWarningDlg(const QString &text);
int ShowMessageBox(const QString &text, const QString &caption); // plain box

class Money;
// Ask for a value: true only when something non-empty and different from the preset was
// confirmed (Cancel, an unchanged or an empty value give false).
bool InputText(QString &value, const QString &prompt);
bool InputPassword(QString &value, const QString &prompt);
// True when the confirmed amount differs from the preset; it is rounded to four decimals.
bool InputMoney(Money &amount, const QString &prompt);
