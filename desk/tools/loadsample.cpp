// loadsample PROGRAM_FOLDER SQL_FILE: loads the sample restaurant into the database that the
// station of a program folder is linked to (its system.ini, its key for the stored password).
// scripts/sample runs it.
#include "desk/sampledata.h"
#include "core/globals.h"
#include "core/protectedsettings.h"
#include "core/sqlhelper.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: loadsample PROGRAM_FOLDER SQL_FILE\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    SetProtectedSettingsKeyPath(QDir(folder).filePath(QStringLiteral("protected.key")));
    InitGlobals(folder);
    try {
        const QString where = LoadSampleRestaurant(args[2]);
        std::printf("Loaded the sample restaurant into %s.\n"
                    "HallDesk reads its rooms when it starts: start it (again) to see them on the map.\n",
                    qPrintable(where));
    } catch (const EHallError &e) {
        std::fprintf(stderr, "loadsample: %s\n", e.what());
        return 1;
    }
    return 0;
}
