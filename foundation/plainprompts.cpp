/*
 * Answers prompt requests with plain message boxes and Qt's input and file dialogs, and makes them
 * the default at start-up. One static object serves every request, and it holds no state of its
 * own. InstallQtTranslations registers that object as the default before it loads Qt's Chinese
 * texts, so prompts work whether or not the translation is found.
 */
#include "foundation/plainprompts.h"

#include "foundation/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>

namespace {

// The plain boxes: what a program shows before its house dialogs are installed, and the
// plain kinds beside them.
class TPlainPrompts : public TPrompts {
public:
    // Maps the kind to an icon and a set of buttons, then the pressed button to a pr code.
    // Comparing with the positive button makes every other result, whatever its cause, count as
    // the negative answer.
    int Message(TPromptKind kind, const QString &text, const QString &caption) override
    {
        switch (kind) {
        case TPromptKind::Confirm:
            return ShowMessageBoxOf(TMessageBox::Question, caption, text,
                                    QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
                           == QDialogButtonBox::Ok
                       ? prOK
                       : prCancel;
        // No is passed as the default button, so an unthinking Enter does not agree.
        case TPromptKind::Question:
            return ShowMessageBoxOf(TMessageBox::Question, caption, text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                    QDialogButtonBox::No)
                           == QDialogButtonBox::Yes
                       ? prYes
                       : prNo;
        case TPromptKind::YesNoCancel: {
            const int b = ShowMessageBoxOf(TMessageBox::Question, caption, text,
                                           QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
            return b == QDialogButtonBox::Yes ? prYes : b == QDialogButtonBox::No ? prNo : prCancel;
        }
        case TPromptKind::ErrorBox:
            ShowMessageBoxOf(TMessageBox::Critical, caption, text, QDialogButtonBox::Ok);
            return prOK;
        case TPromptKind::Error:
        case TPromptKind::Warning:
        case TPromptKind::WarningBox:
            ShowMessageBoxOf(TMessageBox::Warning, caption, text, QDialogButtonBox::Ok);
            return prOK;
        // Kinds without a case of their own are shown as information with a single OK, and answer
        // prOK.
        default: ShowMessageBoxOf(TMessageBox::Information, caption, text, QDialogButtonBox::Ok); return prOK;
        }
    }

    // `value` is the text offered at first and is overwritten only after OK; on cancel it stays as
    // it was and false is returned. Only InputPassword hides the typing.
    bool Input(TPromptKind kind, QString &value, const QString &prompt) override
    {
        bool ok = false;
        const QString entered = QInputDialog::getText(
            QApplication::activeWindow(), QStringLiteral("输入框"), prompt,
            kind == TPromptKind::InputPassword ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
        if (ok)
            value = entered;
        return ok;
    }

    // A cancelled dialog yields an empty string. Choosing a folder ignores `filter`; any kind but
    // SelectFolder and SaveFile opens an existing file.
    QString FileName(TPromptKind kind, const QString &caption, const QString &folder, const QString &filter) override
    {
        QWidget *parent = QApplication::activeWindow();
        if (kind == TPromptKind::SelectFolder)
            return QFileDialog::getExistingDirectory(parent, caption, folder);
        return kind == TPromptKind::SaveFile ? QFileDialog::getSaveFileName(parent, caption, folder, filter)
                                             : QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }

    // The hourglass while a lookup may take a moment; the default cursor again afterwards.
    void Busy(bool on) override
    {
        // Qt keeps override cursors on a stack, so each Busy(true) needs its own Busy(false), or
        // the hourglass stays.
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

void InstallQtTranslations()
{
    // Static because Qt keeps only the pointer to an installed translator. It stays empty until a
    // load succeeds, so a call after a failed load tries again.
    static QTranslator translator;
    if (!translator.isEmpty())
        return; // installed already
    // The standard boxes stand in until a program installs its own prompts.
    SetDefaultPrompts(&PlainPrompts());
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

// The object is created on first use and lives until the program ends, so a stored pointer to it
// stays valid.
TPrompts &PlainPrompts()
{
    static TPlainPrompts plain;
    return plain;
}
