// The engine launcher: started by the engine manager (or by systemd in service mode) with the
// engine's command line; runs the PostgreSQL server of the package until it is stopped.
#include "dbtool/enginelauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Its own process group holds the launcher and the whole server, so a forced end by the
    // manager takes all of it down and nothing else.
    ::setsid();
    ::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    // The package folder is the one above Binn/.
    const QString runPath = QFileInfo(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    TEngineLauncher launcher(ParseLauncherArguments(app.arguments().mid(1)), runPath);
    return launcher.Run();
}
