#include "dbtool/enginepackage.h"

#include "foundation/pgtools.h"

#include <QFileInfo>

QString EngineBlockName(const QString &instanceName)
{
    return QStringLiteral("V6.0_") + instanceName;
}

QString EngineAliveMarkPath(const QString &runPath, const QString &blockName)
{
    return runPath + blockName + QStringLiteral("_Bak");
}

QString EngineMessageSocketPath(const QString &runPath, const QString &blockName)
{
    return runPath + blockName + QStringLiteral(".msg");
}

QString EngineClusterPath(const QString &masterDbFile)
{
    return QFileInfo(masterDbFile).absolutePath() + QStringLiteral("/cluster");
}

QString PostgresProgram(const QString &name)
{
    return kPostgresBinFolder + name;
}
