// HallDbTool, the manager of the local database engine. The restaurant programs start it from
// MSDE/ of their folder; it starts the engine and sits in the tray.
#include "dbtool/dbtooldialogs.h"
#include "dbtool/engineconfig.h"
#include "dbtool/enginelog.h"
#include "dbtool/enginemessages.h"
#include "dbtool/enginepackage.h"
#include "dbtool/dbtoolmainwindow.h"
#include "dbtool/managerinstance.h"
#include "foundation/hallapplication.h"
#include "foundation/plainprompts.h"
#include "core/lockholders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>

namespace {

const QString kVsql = QStringLiteral("VSQL");

// Shared libraries beside the manager could be slipped into it; the folder must hold none.
QStringList ForeignLibraries(const QString &runPath)
{
    return QDir(runPath).entryList({QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files);
}

} // namespace

int main(int argc, char **argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    THallApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HallDbTool"));
    gProgram = TProgram::DbTool;
    QApplication::setQuitOnLastWindowClosed(false); // the window hides to the tray
    InstallQtTranslations();

    TEngineConfig config;
    config.InitEnginePaths(QCoreApplication::applicationFilePath());
    config.LoadConfig();
    config.WriteConfig();

    const QStringList libraries = ForeignLibraries(config.Run.RunPath);
    if (!libraries.isEmpty()) {
        DbToolMessage(nullptr, TPromptKind::WarningBox, kVsql,
                      QStringLiteral("为防止软件被恶意捆绑, 请删除文件夹:\r") + config.Run.RunPath
                          + QStringLiteral(" 内的以下DLL文件！\r-----------------------------------\r")
                          + libraries.join(u'\r'));
        return 0;
    }
    const QStringList required = {
        QCoreApplication::applicationFilePath(), config.ExpandMacros(QStringLiteral("$RunPathBinn/Sqlservr")),
        PostgresProgram(QStringLiteral("postgres")), PostgresProgram(QStringLiteral("initdb"))};
    for (const QString &file : required)
        if (!QFileInfo::exists(file)) {
            DbToolMessage(nullptr, TPromptKind::WarningBox, kVsql, QStringLiteral("丝绒SQL不完整, 请重新下载."));
            return 0;
        }
    QString holder;
    const std::unique_ptr<QLockFile> instance = TakeManagerInstance(config.Server.Name, &holder);
    if (!instance) {
        // The manager of another program folder under the same instance name: said so, as
        // this folder's programs would otherwise wait for an engine that is not theirs.
        const bool elsewhere = !holder.isEmpty() && holder != QCoreApplication::applicationFilePath();
        DbToolMessage(nullptr, TPromptKind::WarningBox, kVsql,
                      QStringLiteral("实例名为 %1 的丝绒SQL已经存在, 请检查进程.").arg(config.Server.Name)
                          + (elsewhere
                                 ? QStringLiteral("\r它属于另一个程序文件夹: %1\r请在本文件夹的 %2 中改用另一个实例名.")
                                       .arg(QFileInfo(holder).absolutePath(), config.ConfigFile())
                                 : QString()));
        if (!elsewhere)
            SendEngineMessage(config.MessageSocketName(), ENG_SHOW, 0, PackageAccount(config.Run.RunPath));
        return 0;
    }
    if (config.Admin.SaveLogo)
        AppendManagerLog(config.Run.RunPath, QStringLiteral("---------------- HallDbTool: PostgreSQL 15 引擎管理器 "
                                                            "(网站地址: %1) ----------------")
                                                 .arg(QStringLiteral(HALL_ABOUT_HOST)));

    TDbToolMainWindow window(config, QStringLiteral(HALL_ABOUT_HOST));
    QApplication::setWindowIcon(window.windowIcon());
    if (!window.EngineBlockOpen())
        return 0;
    window.show();
    return QApplication::exec();
}
