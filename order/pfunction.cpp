#include "order/pfunction.h"

#include "core/bounds.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"
#include "core/textutil.h"
#include "touch/kwtouchgrid.h"
#include "touch/touchmessagebox.h"
#include "touch/touchprompts.h"
#include "touchcore/resstr.h"

#include <QGuiApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

int AskRes(const QString &key, int mode)
{
    return AskText(ResText(key), mode);
}

int AskResFmt(const QString &key, const QVariantList &args, int mode)
{
    return AskText(ResFormat(key, args), mode);
}

int AskText(const QString &text, int mode)
{
    if (mode != 0 && mode != 1)
        return 0;
    // Mode 1 is a question whose countdown answers Cancel: the touch box has that kind, the
    // seam's questions count down to OK. Other prompts (tests) answer as for any question. A
    // question that ran out of time says so and keeps the waiter's late touch.
    if (mode == 1 && dynamic_cast<TTouchPrompts *>(&Prompts()))
        return TouchQuestionBox(text);
    return Prompts().Message(TPromptKind::Confirm, text, QString());
}

void ErrorRes(const QString &key)
{
    Prompts().Message(TPromptKind::Error, ResText(key), QString());
}

bool InputResText(const QString &key, QString &text)
{
    QString value = text;
    if (!Prompts().Input(TPromptKind::InputText, value, ResText(key)) || value.isEmpty())
        return false;
    text = value;
    return true;
}

namespace {

// Asks until what is typed reads as a value that `refusal` lets pass; false when cancelled or
// left empty. A refusal is shown as an error, and the box asks again with the typed text.
template <class T>
bool AskChecked(TPromptKind kind, const QString &key, QString text,
                const std::function<bool(const QString &, T &)> &read, const std::function<QString(T)> &refusal,
                T &value)
{
    for (;;) {
        if (!Prompts().Input(kind, text, ResText(key)) || text.trimmed().isEmpty())
            return false;
        T typed{};
        const QString message = read(text.trimmed(), typed) ? (refusal ? refusal(typed) : QString())
                                                            : QStringLiteral("'%1'不是有效的数字").arg(text.trimmed());
        if (message.isEmpty()) {
            value = typed;
            return true;
        }
        Prompts().Message(TPromptKind::Error, message, QString());
    }
}

} // namespace

bool InputResMoney(const QString &key, Money &value, const std::function<QString(Money)> &refusal)
{
    // A figure of any length is read (past every amount: the largest), so the bound refuses it
    // in its own words.
    return AskChecked<Money>(TPromptKind::InputMoney, key, value.Units() != 0 ? PosMoneyText(value) : QString(),
                             ReadTypedFigure, refusal, value);
}

bool InputResInt(const QString &key, int &value, const std::function<QString(int)> &refusal)
{
    return AskChecked<int>(
        TPromptKind::InputText, key, value != 0 ? QString::number(value) : QString(),
        [](const QString &text, int &read) {
            bool ok = false;
            read = text.toInt(&ok);
            return ok;
        },
        refusal, value);
}

void SelectGridRow(TKWTouchGrid *grid, int row)
{
    const int perPage = qMax(1, grid->height() / qMax(1, grid->ItemHeight()));
    grid->SetPageIndex((row + 1 + perPage - 1) / perPage - 1);
    grid->SelectItem(row);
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

bool InputResGuests(const QString &key, int &guests)
{
    QString text = guests != 0 ? QString::number(guests) : QString();
    if (!Prompts().Input(TPromptKind::InputText, text, ResText(key)) || text.trimmed().isEmpty())
        return false;
    text = text.trimmed();
    bool ok = false;
    int read = text.toInt(&ok);
    // Digits beyond an int's range are a count beyond every bound, not a text to ignore.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!ok && digits.match(text).hasMatch()) {
        read = kMaxGuests + 1;
        ok = true;
    }
    // Text that is no number is refused as a count out of bounds is: told, never dropped.
    if (!ok)
        read = -1;
    if (const QString refusal = GuestsRefusal(read); !refusal.isEmpty()) {
        Prompts().Message(TPromptKind::Error, refusal, QString());
        return false;
    }
    guests = read;
    return true;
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
