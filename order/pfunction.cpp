#include "order/pfunction.h"

#include "core/prompts.h"
#include "touch/touchmsgbox.h"
#include "touch/touchprompts.h"
#include "touchcore/resstr.h"

#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QWidget>

int AskRes(const QString &key, int mode)
{
    if (mode != 0 && mode != 1)
        return 0;
    // Mode 1 is a question whose countdown answers Cancel: the touch box has that kind, the
    // seam's questions count down to OK. Other prompts (tests) answer as for any question.
    if (mode == 1 && dynamic_cast<TTouchPrompts *>(&Prompts()))
        return TouchMessageBox(ResText(key), 3);
    return Prompts().Message(TPromptKind::Confirm, ResText(key), QString());
}

void InfoRes(const QString &key)
{
    Prompts().Message(TPromptKind::Info, ResText(key), QString());
}

void ErrorResFmt(const QString &key, const QVariantList &args)
{
    Prompts().Message(TPromptKind::Error, ResFormat(key, args), QString());
}

void InfoResFmt(const QString &key, const QVariantList &args)
{
    Prompts().Message(TPromptKind::Info, ResFormat(key, args), QString());
}

bool InputResInt(const QString &key, int &value)
{
    QString text = value != 0 ? QString::number(value) : QString();
    if (!Prompts().Input(TPromptKind::InputText, text, ResText(key)) || text.trimmed().isEmpty())
        return false;
    bool ok = false;
    const int read = text.trimmed().toInt(&ok);
    if (ok)
        value = read;
    return ok;
}

QString FirstStationIPv4(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString GetLocalIP()
{
    return FirstStationIPv4(QNetworkInterface::allAddresses());
}

void MakeFullScreen(QWidget *form)
{
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    const QScreen *screen = QGuiApplication::primaryScreen();
    form->setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
}
