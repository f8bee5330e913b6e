// Writes the shipped report templates into the program folder's report folder.
#include "reports/frxreport.h"
#include "reports/templates.h"

#include <QCoreApplication>

#include <cstdio>

// Hands its single argument to the template writer as the target folder; the exit code is 0 on
// success, 1 on EReportError, 2 on wrong usage.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // argc counts the program name too, so 2 means exactly one folder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkreports FOLDER\n");
        return 2;
    }
    try {
        const int written = WriteShippedTemplates(QString::fromLocal8Bit(argv[1]));
        std::printf("%d templates written\n", written);
    } catch (const EReportError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
