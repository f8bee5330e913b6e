#include "foundation/plainprompts.h"

#include "foundation/baseform.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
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
        if (!event->spontaneous())
            MoveToScreenCentre(this);
    }
};

int SystemBox(QMessageBox::Icon icon, const QString &caption, const QString &text,
              QMessageBox::StandardButtons buttons,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    TSystemBox box(icon, caption, text, buttons, QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont bold = box.font();
        bold.setBold(true);
        label->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarRoom);
    }
    return box.exec();
}

// Standard Qt boxes: what a program shows before its house dialogs are installed.
class TPlainPrompts : public TPrompts {
public:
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
        default:
            SystemBox(QMessageBox::Information, caption, SystemBoxText(text), QMessageBox::Ok);
            return prOK;
        }
    }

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

    // The hourglass while a lookup may take a moment; the default cursor again afterwards.
    void Busy(bool on) override
    {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

void InstallQtTranslations()
{
    static QTranslator translator;
    if (!translator.isEmpty())
        return; // installed already
    // The standard boxes stand in until a program installs its own prompts.
    SetDefaultPrompts(&PlainPrompts());
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

TPrompts &PlainPrompts()
{
    static TPlainPrompts plain;
    return plain;
}

