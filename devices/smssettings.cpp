/*
 * Reads the SMS settings and, if they call for it, logs in on a worker thread while a local event
 * loop keeps the window painting.
 */
#include "devices/smssettings.h"

#include "devices/core/smsgateway.h"

#include <QEventLoop>
#include <QLabel>
#include <QThread>

#include <memory>

namespace {

QString StartupLogin(const QString &user, const QString &password, const QString &server)
{
    bool untrusted = false;
    const int code = SmsLogin(user, password, server, &untrusted);
    int balance = 0;
    if (code == smsOk)
        QuerySmsBalance(balance);
    return SmsLoginStatusText(code, balance, untrusted);
}

} // namespace

void LoadSmsSettings(QLabel *label)
{
    if (label)
        label->clear();
    if (!ReadSmsSettings())
        return;
    // The login runs beside the user-interface thread, so the splash keeps painting while a
    // slow gateway takes its time-outs.
    QString status;
    // The account values are copied into the thread; status is shared by reference, so it may be
    // read only after wait.
    std::unique_ptr<QThread> worker(
        QThread::create([&status, user = gSmsUser, password = gSmsPassword, server = gSmsServer] {
            status = StartupLogin(user, password, server);
        }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (label)
        label->setText(status);
}
