// Powering the terminal off when the program ends (the option ExitShutDown): logind's PowerOff
// on the system bus, the way a desktop's own power-off asks, with no question of its own.
#include "core/prompts.h"
#include "order/pfunction.h"

#ifdef HALL_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#else
#include <QProcess>
#endif

namespace {

QString LogindPowerOff()
{
#ifdef HALL_HAVE_QTDBUS
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false; // not interactive: a refusal comes back instead of a password dialog
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
#else
    QProcess busctl;
    busctl.start(QStringLiteral("busctl"),
                 {QStringLiteral("call"), QStringLiteral("org.freedesktop.login1"),
                  QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("PowerOff"), QStringLiteral("b"), QStringLiteral("false")});
    if (!busctl.waitForFinished(10000))
        return busctl.errorString();
    if (busctl.exitStatus() == QProcess::NormalExit && busctl.exitCode() == 0)
        return QString();
    const QString error = QString::fromLocal8Bit(busctl.readAllStandardError()).trimmed();
    return error.isEmpty() ? QStringLiteral("busctl: %1").arg(busctl.exitCode()) : error;
#endif
}

TPowerOff &PowerOff()
{
    static TPowerOff powerOff = LogindPowerOff;
    return powerOff;
}

} // namespace

TPowerOff PowerOffSeam(TPowerOff powerOff)
{
    TPowerOff previous = PowerOff();
    PowerOff() = powerOff ? std::move(powerOff) : TPowerOff(LogindPowerOff);
    return previous;
}

void ShutDownComputer()
{
    const QString refused = PowerOff()();
    if (!refused.isEmpty())
        Prompts().Message(TPromptKind::Error, refused, QString());
}
