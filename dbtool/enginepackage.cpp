/*
 * Derives the names and paths under which separate processes find the engine's sockets and files,
 * starting from the instance name, the package folder or the master data file. The result depends
 * on the input alone, so both sides must pass the same block name to meet. The message and server
 * sockets share one runtime name and differ by the suffix ".msg" and the prefix "@".
 */
#include "dbtool/enginepackage.h"

#include "core/pgtools.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>

QString EngineBlockName(const QString &instanceName)
{
    return QStringLiteral("V6.0_") + instanceName;
}

QString EngineAliveMarkPath(const QString &runPath, const QString &blockName)
{
    return runPath + blockName + QStringLiteral("_Bak");
}

QString EngineRuntimeName(const QString &blockName)
{
    // The prefix "V6.0_" of a block name already takes 5 of these 40 characters.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,40}$"));
    if (plain.match(blockName).hasMatch())
        return QStringLiteral("/hallsql/") + blockName;
    // 24 hex digits keep 96 bits of the hash and make a name of 38 characters. The "-" after V6.0
    // keeps it apart from plain block names, which have "_" there.
    const QByteArray digest = QCryptographicHash::hash(blockName.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("/hallsql/V6.0-") + QString::fromLatin1(digest.toHex().left(24));
}

QString EngineMessageSocketName(const QString &blockName)
{
    return EngineRuntimeName(blockName) + QStringLiteral(".msg");
}

QString EngineServerSocketName(const QString &blockName)
{
    return u'@' + EngineRuntimeName(blockName);
}

QString EngineClusterPath(const QString &masterDbFile)
{
    return QFileInfo(masterDbFile).absolutePath() + QStringLiteral("/cluster");
}

QString EngineCertificatePath(const QString &runPath)
{
    return runPath + QStringLiteral("engine.crt");
}

QString EngineClusterStagingPath(const QString &cluster)
{
    return cluster + QStringLiteral(".new");
}

QString PostgresProgram(const QString &name)
{
    return kPostgresBinFolder + name;
}
