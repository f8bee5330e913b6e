/*
 * Routes each message, input and file question of the program to one replaceable TPrompts object.
 * The Show and Input functions choose the kind and caption, call whatever Prompts() returns and
 * narrow the answer for their callers. SetPrompts swaps the object, and until one is set the plain
 * Qt boxes answer. TRecordedPrompts swaps itself in for its lifetime, notes what was asked and
 * replies from prepared queues, so code that prompts can run without a user.
 */
#include "foundation/prompts.h"

#include "foundation/baseform.h"
#include "foundation/money.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QShowEvent>
#include <QTranslator>

namespace {

// Qt leaves 50 pixels beside a box's caption, room for one close box; a window manager's title
// bar also holds an icon and further buttons, so a box with a short message is made wide enough
// to keep its caption whole.
constexpr int kTitleBarRoom = 110;

// Stands in the middle of the screen, as the house dialogs do, not over the window that asks.
class TSystemBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // Spontaneous show events come from the window system, for instance on restoring a
        // minimised window; the box is not moved then, so it stays where the user put it.
        if (!event->spontaneous())
            MoveToScreenCentre(this);
    }
};

// Runs one modal box and returns the pressed button. With NoButton as the default, QMessageBox
// itself picks the button that Enter presses.
int SystemBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
              QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    TSystemBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // This is the name Qt gives the text label inside a message box; if it is not found, the box
    // simply keeps its own width.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = box.font();
        bold.setBold(true);
        // The caption is measured in bold, the wider face, so a title bar with a bold font still
        // fits. A caption of 60 pixels gives a label at least 60 + 110 = 170 wide.
        label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarRoom);
    }
    return box.exec();
}

// Standard Qt boxes: what a program shows before its house dialogs are installed.
class TPlainPrompts : public TPrompts {
public:
    // Each answer is compared with the positive button, so closing the box counts as Cancel, or as
    // No for a Question.
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        switch (kind) {
        case TPromptKind::Confirm:
            return SystemBox(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel)
                           == QMessageBox::Ok
                       ? prOK
                       : prCancel;
        case TPromptKind::Question:
            return SystemBox(QMessageBox::Question, caption, SystemBoxText(text),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                           == QMessageBox::Yes
                       ? prYes
                       : prNo;
        case TPromptKind::YesNoCancel: {
            const int b = SystemBox(QMessageBox::Question, caption, text,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            return b == QMessageBox::Yes ? prYes : b == QMessageBox::No ? prNo : prCancel;
        }
        case TPromptKind::ErrorBox:
            SystemBox(QMessageBox::Critical, caption, SystemBoxText(text), QMessageBox::Ok);
            return prOK;
        case TPromptKind::Error:
        case TPromptKind::Warning:
        case TPromptKind::WarningBox:
            SystemBox(QMessageBox::Warning, caption, SystemBoxText(text), QMessageBox::Ok);
            return prOK;
        // Info, TipBox and MessageBox have no case of their own and end here.
        default:
            SystemBox(QMessageBox::Information, caption, SystemBoxText(text), QMessageBox::Ok);
            return prOK;
        }
    }

    bool Input(TPromptKind kind, QString &value, const QString &prompt) override
    {
        bool ok = false;
        // The dialog starts with the current `value`; `entered` is copied back only after OK, so
        // cancelling leaves the caller's text alone. InputMoney is typed in the clear like
        // InputText.
        const QString entered = QInputDialog::getText(
            QApplication::activeWindow(), QStringLiteral("输入框"), prompt,
            kind == TPromptKind::InputPassword ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
        if (ok)
            value = entered;
        return ok;
    }

    // Returns an empty string when the user cancels.
    QString FileName(TPromptKind kind, const QString &caption, const QString &folder,
                     const QString &filter) override
    {
        QWidget *parent = QApplication::activeWindow();
        if (kind == TPromptKind::SelectFolder)
            return QFileDialog::getExistingDirectory(parent, caption, folder);
        return kind == TPromptKind::SaveFile
                   ? QFileDialog::getSaveFileName(parent, caption, folder, filter)
                   : QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
};

// Null means that the plain boxes answer. The pointer is not owned: nothing here deletes it, so
// whoever sets it must keep the object alive until it is replaced.
TPrompts *gPrompts = nullptr;

} // namespace

void InstallQtTranslations()
{
    static QTranslator translator;
    // Only a successful load fills the translator, so after a failure the next call tries again.
    if (!translator.isEmpty())
        return; // installed already
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

TPrompts &PlainPrompts()
{
    static TPlainPrompts plain;
    return plain;
}

// Brings all line ends to "\n". The pair goes first, or "a\r\nb" would get an empty line in the
// middle.
QString SystemBoxText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TPrompts &Prompts()
{
    return gPrompts ? *gPrompts : PlainPrompts();
}

// Hands back the former object, possibly null, so that the caller can restore it later.
TPrompts *SetPrompts(TPrompts *prompts)
{
    TPrompts *previous = gPrompts;
    gPrompts = prompts;
    return previous;
}

// Installs itself and remembers what it displaced; the destructor puts that back. Nested recorders
// must therefore end in reverse order, or a pointer to a destroyed one would be reinstated.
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
    // Answers are used up in order, then prOK is the reply. With prNo and prYes queued, three
    // messages get prNo, prYes and prOK.
    return m_results.isEmpty() ? prOK : m_results.takeFirst();
}

bool TRecordedPrompts::Input(TPromptKind kind, QString &value, const QString &prompt)
{
    m_entries.append({kind, prompt, QString()});
    // An empty queue acts like a user who cancels: `value` stays as it was.
    if (m_inputs.isEmpty())
        return false;
    value = m_inputs.takeFirst();
    return true;
}

// Records the caption as the entry's text and ignores folder and filter; with no file queued the
// empty result again means cancelled.
QString TRecordedPrompts::FileName(TPromptKind kind, const QString &caption, const QString &,
                                   const QString &)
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

// Anything but prOK counts as prCancel, so callers need to test just one value.
int ShowConfirmDlg(const QString &text)
{
    return Prompts().Message(TPromptKind::Confirm, text, QStringLiteral("系统提示")) == prOK ? prOK
                                                                                          : prCancel;
}

int ShowYesNoCancelDlg(const QString &text)
{
    const int answer = Prompts().Message(TPromptKind::YesNoCancel, text, QStringLiteral("系统提示"));
    // Only an explicit Yes or No passes through. A recorder with an empty queue replies prOK,
    // which becomes prCancel here.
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

// True only when the text is now both different and not empty. Cancelling or confirming the old
// text gives false; clearing it gives false too, although `value` is then already empty.
bool InputChanged(TPromptKind kind, QString &value, const QString &prompt)
{
    const QString old = value;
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

// Offers the present amount as text and takes the entry over only if it parses. An unreadable
// entry, a cancel and the same amount typed again all return false with `amount` unchanged.
bool InputMoney(Money &amount, const QString &prompt)
{
    const Money old = amount;
    QString entered = old.ToString();
    if (Prompts().Input(TPromptKind::InputMoney, entered, prompt)) {
        Money typed;
        if (Money::TryParse(entered, typed))
            amount = typed;
    }
    return amount != old;
}
