// Writes the report forms' templates into the program folder's report folder.
#include "reports/forms/reporttemplates.h"
#include "reports/frxreport.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkreportforms FOLDER\n");
        return 2;
    }
    try {
        std::printf("%d templates written\n", WriteReportFormTemplates(QString::fromLocal8Bit(argv[1])));
    } catch (const EReportError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
