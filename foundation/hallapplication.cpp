#include "foundation/hallapplication.h"

#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QLocale>

#include <exception>

namespace {

// The message of one escaped exception; a second one while it shows is only logged.
void Report(QObject *receiver, QEvent *event, const QString &logged, const QString &shown)
{
    qCritical("An exception left the handling of event %d by %s: %s", event ? int(event->type()) : 0,
              receiver ? receiver->metaObject()->className() : "(none)", qUtf8Printable(logged));
    static bool showing = false;
    if (showing)
        return;
    showing = true;
    try {
        Prompts().Message(TPromptKind::Error, shown, QString());
    } catch (...) {
        // The log holds it.
    }
    showing = false;
}

} // namespace

THallApplication::THallApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The screens are Chinese whatever the machine's own locale: a date picker's calendar
    // (its month and day names) speaks as the screen around it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

bool THallApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EHallError &e) {
        Report(receiver, event, e.Text(), e.Text());
    } catch (const std::exception &e) {
        Report(receiver, event, QString::fromLocal8Bit(e.what()), kUnexpectedFailureText);
    } catch (...) {
        Report(receiver, event, QStringLiteral("(not a standard exception)"), kUnexpectedFailureText);
    }
    return false;
}
