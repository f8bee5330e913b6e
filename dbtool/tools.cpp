/*
 * Builds the tool list from the Index.Tcg files below the tools folder and starts the programs
 * they name. LoadTools turns the numbered keys of each file into TTool records and sorts them;
 * RunTool and RunToolRegistration hand the fields of one record to StartProgram. Nothing is
 * cached, so a new LoadTools call reads the disk again.
 */
#include "dbtool/tools.h"

#include "dbtool/engineconfig.h"
#include "core/inifile.h"

#include <QDir>
#include <QProcess>

#include <algorithm>

namespace {

bool StartProgram(const QString &program, const QString &parameters, const QString &folder)
{
    // A key absent from Index.Tcg is loaded as an empty text, so a tool without FileEXE or RegEXE
    // ends here with false.
    if (program.trimmed().isEmpty())
        return false;
    return QProcess::startDetached(program, SplitCommandLine(parameters), folder);
}

} // namespace

QList<TTool> LoadTools(const TEngineConfig &config)
{
    QList<TTool> tools;
    const QDir root(config.ExpandMacros(QStringLiteral("$RunPathTools/")));
    // Plain files are listed too but drop out below, having no Index.Tcg under them. The name
    // order decides between tools of equal ID.
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        const QString index = root.filePath(entry + QStringLiteral("/Index.Tcg"));
        if (!QFileInfo::exists(index))
            continue;
        const TIniFile ini(index);
        const QString folder = root.filePath(entry) + u'/';
        const QString section = QStringLiteral("Config");
        // Reads one numbered key: "Name" with k = 2 is Name2. The folder ends in a slash, so
        // "$TPrun.exe" in subfolder X ends in X/run.exe.
        const auto text = [&](const char *word, int k) {
            return config.ExpandMacros(ini.ReadString(section, QLatin1String(word) + QString::number(k), QString()))
                .replace(QStringLiteral("$TP"), folder);
        };
        const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
        for (int k = 1; k <= count; ++k) {
            TTool t;
            t.ID = ini.ReadInteger(section, QStringLiteral("ID") + QString::number(k), 0);
            t.IcoIndex = ini.ReadInteger(section, QStringLiteral("IcoIndex") + QString::number(k), 0);
            t.Name = text("Name", k);
            t.FileIco = text("FileIco", k);
            t.FilePath = text("FilePath", k);
            t.FileEXE = text("FileEXE", k);
            t.FilePara = text("FilePara", k);
            t.RegEXE = text("RegEXE", k);
            t.RegPara = text("RegPara", k);
            t.RegHint = text("RegHint", k);
            t.Hint1 = text("Hint1", k);
            t.Hint2 = text("Hint2", k);
            tools.append(t);
        }
    }
    std::stable_sort(tools.begin(), tools.end(), [](const TTool &a, const TTool &b) { return a.ID < b.ID; });
    return tools;
}

bool RunTool(const TTool &tool)
{
    return StartProgram(tool.FileEXE, tool.FilePara, tool.FilePath);
}

bool RunToolRegistration(const TTool &tool)
{
    return StartProgram(tool.RegEXE, tool.RegPara, tool.FilePath);
}
