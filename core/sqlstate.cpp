#include "core/sqlstate.h"

#include "core/linktexts.h"

#include <QtGlobal>

namespace {

// The sentences, one per kind of failure.
const QString kDiskFull = QStringLiteral("数据库服务器的磁盘已满，数据没有保存，请通知管理员清理磁盘后重试。");
const QString kTooManyConnections = QStringLiteral("数据库服务器的连接数已满，请关闭不用的站点程序后重试。");
const QString kResources = QStringLiteral("数据库服务器资源不足，这次操作没有完成，请稍后重试或通知管理员。");
// The lock wait's: who holds what, then the same words for every lock wait.
const QString kLockHolding = QStringLiteral("正在使用同一");
const QString kLockTimeoutEnd = QStringLiteral("，等待超时，这次操作没有完成，请稍后重试。");
const QString kLockTimeout = LockTimeoutText();
const QString kCancelled = QStringLiteral("这次操作等待时间过长被取消，没有完成，请稍后重试。");
const QString kConflict = QStringLiteral("其他站点正在修改同一数据，这次操作没有完成，请稍后重试。");
const QString kReadOnly = QStringLiteral("数据库服务器目前只能读取，数据没有保存，请通知管理员检查服务器。");
const QString kStorage = QStringLiteral("数据库服务器读写数据出错，这次操作没有完成，请通知管理员检查服务器。");

} // namespace

QString LockTimeoutText(const QString &holder, const QString &record)
{
    return (holder.isEmpty() ? QStringLiteral("其他站点") : holder) + kLockHolding
           + (record.isEmpty() ? QStringLiteral("数据") : record) + kLockTimeoutEnd;
}

QString OperatorSentence(const QString &state, bool connectionLost, const QString &server)
{
    const QString kind = state.left(2);
    // The server going away (a restart, a failover, an idle cut) ends the statement and with it
    // any transaction (a commit's own loss is settled by asking the server afterwards).
    if (connectionLost || kind == QLatin1String("08") || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return ConnectionBrokenText(server);
    if (state == QLatin1String("53100"))
        return kDiskFull;
    if (state == QLatin1String("53300"))
        return kTooManyConnections;
    if (kind == QLatin1String("53"))
        return kResources;
    if (state == QLatin1String("55P03"))
        return kLockTimeout;
    if (state == QLatin1String("57014"))
        return kCancelled;
    if (state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return kConflict;
    if (state == QLatin1String("25006"))
        return kReadOnly;
    if (kind == QLatin1String("58") || kind == QLatin1String("XX"))
        return kStorage;
    return QString();
}

bool IsStalePlanState(const QString &state)
{
    return state == QLatin1String("26000") || state == QLatin1String("0A000");
}

QString FailureText(const QString &state, const QString &serverText, bool connectionLost, const QString &server)
{
    const QString sentence = OperatorSentence(state, connectionLost, server);
    if (sentence.isEmpty())
        return serverText;
    qWarning("Database failure %s: %s", qUtf8Printable(state.isEmpty() ? QStringLiteral("(connection)") : state),
             qUtf8Printable(serverText));
    return sentence;
}

bool IsFailureSentence(const QString &text)
{
    // The broken connection's sentence, whichever server it names.
    const QStringList broken = ConnectionBrokenText(QStringLiteral("\n")).split(QLatin1Char('\n'));
    if (text.startsWith(broken[0]) && text.endsWith(broken[1]))
        return true;
    // A lock wait's, whoever held whatever.
    if (text.endsWith(kLockTimeoutEnd) && text.contains(kLockHolding))
        return true;
    for (const QString *sentence : {&kDiskFull, &kTooManyConnections, &kResources, &kCancelled, &kConflict, &kReadOnly,
                                    &kStorage, &kCommitUnknownText, &kCommitNotStoredText})
        if (text == *sentence)
            return true;
    return false;
}
