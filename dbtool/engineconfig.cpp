/*
 * Holds the engine's settings and derives from them the command lines, connection strings, paths
 * and names used to run and reach it. InitEnginePaths sets the folder and the templates, and
 * LoadConfig then reads the instance name, port and switches and decides whether the instance is
 * named. The getters after that choose a template by Run.Named and fill it through ExpandMacros,
 * so both calls must come before them. WriteConfig stores the settings and makes or removes the
 * autostart entry to match.
 */
#include "dbtool/engineconfig.h"

#include "dbtool/enginepackage.h"
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

namespace {

const QString kServer = QStringLiteral("SQLServerConfig");
const QString kAdmin = QStringLiteral("AdminConfig");

// The Boolean keys of [AdminConfig] in the file's order, with the manager's write flag.
struct AdminKey {
    const char *name;
    bool TAdminConfig::*field;
    // False means LoadConfig reads the key but WriteConfig skips it, as with ShowStatus.
    bool written;
};
// Loading and saving both loop over this table through the member pointers, so a new switch needs
// one row here and no further code in either.
const AdminKey kAdminKeys[] = {
    {"AutoRun", &TAdminConfig::AutoRun, true},           {"AutoStart", &TAdminConfig::AutoStart, true},
    {"RunFireWall", &TAdminConfig::RunFireWall, true},   {"RunTask", &TAdminConfig::RunTask, true},
    {"TryConOkHide", &TAdminConfig::TryConOkHide, true}, {"AutoAttachdb", &TAdminConfig::AutoAttachdb, true},
    {"LogShowTime", &TAdminConfig::LogShowTime, true},   {"SaveLogo", &TAdminConfig::SaveLogo, true},
    {"ShowFrom", &TAdminConfig::ShowFrom, true},         {"ShowTrayIocn", &TAdminConfig::ShowTrayIocn, true},
    {"ShowLog", &TAdminConfig::ShowLog, true},           {"ShowDBAdmin", &TAdminConfig::ShowDBAdmin, true},
    {"ShowLink", &TAdminConfig::ShowLink, true},         {"ShowFireWall", &TAdminConfig::ShowFireWall, true},
    {"ShowTask", &TAdminConfig::ShowTask, true},         {"ShowTool", &TAdminConfig::ShowTool, true},
    {"ShowConfig", &TAdminConfig::ShowConfig, true},     {"ShowAbout", &TAdminConfig::ShowAbout, true},
    {"ShowStatus", &TAdminConfig::ShowStatus, false},
};

// "Data Source=" must stay last, because the templates append the server address straight to it.
const QString kConnectionPrefix =
    QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                   "Initial Catalog=master;Data Source=");

bool IsAsciiLower(ushort c)
{
    return c >= 'a' && c <= 'z';
}
ushort AsciiUpper(ushort c)
{
    return IsAsciiLower(c) ? ushort(c - 32) : c;
}

} // namespace

// Copies the text in runs between matches. Inserted text is not searched again, so a replacement
// that contains the pattern cannot loop. Without caseSensitive only ASCII letters are folded:
// "$PORT" matches "$Port", while accented letters must be equal.
QString FastReplace(const QString &text, const QString &pattern, const QString &replacement, bool caseSensitive)
{
    if (text.size() < pattern.size() || pattern.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    qsizetype i = 0;
    // The last start that leaves room for a whole pattern, which keeps text[i + k] in range.
    const qsizetype last = text.size() - pattern.size();
    while (i <= last) {
        bool match = true;
        for (qsizetype k = 0; k < pattern.size() && match; ++k) {
            const ushort t = text[i + k].unicode();
            const ushort p = pattern[k].unicode();
            match = caseSensitive ? t == p : AsciiUpper(t) == AsciiUpper(p);
        }
        if (match) {
            result += QStringView(text).mid(from, i - from);
            result += replacement;
            i += pattern.size();
            from = i;
        } else {
            // A QString holds whole characters, so a match never starts inside one; a
            // surrogate pair is stepped over as a whole.
            i += text[i].isHighSurrogate() ? 2 : 1;
        }
    }
    result += QStringView(text).mid(from);
    return result;
}

// Returns the path unchanged when it exists and an empty string when it does not, so a macro
// filled from it then expands to nothing.
QString ShortPath(const QString &path)
{
    return QFileInfo::exists(path) ? path : QString();
}

// Blanks and tabs separate words except inside double quotes, and the quotes themselves are
// dropped: -d"/a b/x" -c gives "-d/a b/x" and "-c". A pair of quotes with nothing between them
// still makes an empty word, and an unclosed quote runs to the end.
QStringList SplitCommandLine(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            // A run of several blanks ends one word and adds no empty ones.
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

void TEngineConfig::InitEnginePaths(const QString &programFile)
{
    // This must come first, since the paths below expand $RunPath. For /opt/x/tool it is
    // "/opt/x/", and the closing slash lets "$RunPathBinn/" become "/opt/x/Binn/".
    Run.RunPath = QFileInfo(programFile).absolutePath() + u'/';
    Run.StartTime = QDateTime::currentDateTime();
    Server.Exe = ShortPath(ExpandMacros(QStringLiteral("$RunPathBinn/Sqlservr")));
    Server.Path = ShortPath(ExpandMacros(QStringLiteral("$RunPathBinn/")));
    Server.LogFile = ShortPath(ExpandMacros(QStringLiteral("$RunPathLog/")));
    // The two database files skip ShortPath, so their paths are kept even while the files do not
    // exist.
    Server.MasterDB = ExpandMacros(QStringLiteral("$RunPathData/master.mdf"));
    Server.MasterLog = ExpandMacros(QStringLiteral("$RunPathData/mastlog.ldf"));

    // $MasterDB, $MasterLog and $LogFile stay unexpanded here; they are filled in when
    // EngineCommandLine is called.
    const QString common = QStringLiteral("-d\"$MasterDB\" -l\"$MasterLog\" -e\"$LogFileSQL日志.Log\"");
    // The name is quoted: an instance name with blanks stays one word.
    const QString named = QStringLiteral(" -s\"$Name\" Port=$Port");
    Server.ProcessNamed = QStringLiteral("$Exe -c ") + common + named;
    Server.ProcessUnnamed = QStringLiteral("$Exe -c ") + common;
    Server.ServiceNamed = QStringLiteral("$Exe ") + common + named + QStringLiteral(" FW");
    Server.ServiceUnnamed = QStringLiteral("$Exe ") + common + QStringLiteral(" FW");
    Server.Con1Named = kConnectionPrefix + QStringLiteral("(local)\\$Name");
    Server.Con1Unnamed = kConnectionPrefix + QStringLiteral("(local)");
    Server.Con2Named = kConnectionPrefix + QStringLiteral("127.0.0.1,$Port");
    Server.Con2Unnamed = kConnectionPrefix + QStringLiteral("127.0.0.1");
}

void TEngineConfig::LoadConfig()
{
    const TIniFile ini(ConfigFile());
    const TSQLServerConfig defaults;
    Server.IsServices = ini.ReadBool(kServer, QStringLiteral("IsServices"), false);
    Server.Name = ini.ReadString(kServer, QStringLiteral("Name"), defaults.Name);
    Server.Port = ini.ReadInteger(kServer, QStringLiteral("Port"), defaults.Port);
    const TAdminConfig adminDefaults;
    for (const AdminKey &k : kAdminKeys)
        Admin.*k.field = ini.ReadBool(kAdmin, QLatin1String(k.name), adminDefaults.*k.field);
    Admin.AdminHideDB = ini.ReadString(kAdmin, QStringLiteral("AdminHideDB"), QString());
    Version = QStringLiteral(HALL_VERSION);
    // Worked out from the name just loaded; changing Server.Name later does not update these two.
    // A name of blanks counts as unnamed.
    Run.Named = !Server.Name.trimmed().isEmpty();
    Run.ConName = Run.Named ? QStringLiteral("(Local)\\") + Server.Name : QStringLiteral("(Local)");
}

bool TEngineConfig::WriteConfig() const
{
    TIniFile ini(ConfigFile());
    bool ok = ini.WriteBool(kServer, QStringLiteral("IsServices"), Server.IsServices);
    // The write stands before "&& ok" so that it is still tried after an earlier one failed.
    ok = ini.WriteString(kServer, QStringLiteral("Name"), Server.Name) && ok;
    ok = ini.WriteInteger(kServer, QStringLiteral("Port"), Server.Port) && ok;
    for (const AdminKey &k : kAdminKeys)
        if (k.written)
            ok = ini.WriteBool(kAdmin, QLatin1String(k.name), Admin.*k.field) && ok;

    // Errors of the autostart entry are ignored, like those of the registry value it replaces.
    const QString entry = AutostartFile();
    if (Admin.AutoRun) {
        QDir().mkpath(QFileInfo(entry).absolutePath());
        QFile file(entry);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QString exec = Run.RunPath + QStringLiteral("HallDbTool");
            // Backslashes are doubled before quotes are escaped, or the backslash added for a
            // quote would be doubled too. The percent sign is doubled below because it starts a
            // field code in an Exec line.
            exec.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            QTextStream out(&file);
            out << "[Desktop Entry]\nType=Application\nName=VSQL_" << Server.Name << "\nExec=\""
                << exec.replace(u'%', QStringLiteral("%%")) << "\"\nTerminal=false\n";
        }
    } else {
        QFile::remove(entry);
    }
    return ok;
}

QString TEngineConfig::AutostartFile() const
{
    // For every user when the manager runs as root (as the Run key of the local machine),
    // else for the user who runs it.
    const QString folder = ::geteuid() == 0 ? QStringLiteral("/etc/xdg/autostart")
                                            : QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
                                                  + QStringLiteral("/autostart");
    QString name = QStringLiteral("VSQL_") + Server.Name;
    // A slash in the instance name would point into another folder: "a/b" gives VSQL_a_b.desktop.
    name.replace(u'/', u'_');
    return folder + u'/' + name + QStringLiteral(".desktop");
}

QString TEngineConfig::ExpandMacros(const QString &text) const
{
    // "/n" goes first: the paths the later macros bring in are separated by slashes here, and
    // a folder whose name starts with "n" must not turn into a line break.
    const QPair<QString, QString> macros[] = {
        {QStringLiteral("/n"), QStringLiteral("\r")},
        {QStringLiteral("$Windows"), QStringLiteral("/usr/bin")},
        {QStringLiteral("$RunPath"), Run.RunPath},
        {QStringLiteral("$ConName"), Run.ConName},
        {QStringLiteral("$Name"), Server.Name},
        {QStringLiteral("$Port"), QString::number(Server.Port)},
        {QStringLiteral("$Exe"), Server.Exe},
        {QStringLiteral("$Path"), Server.Path},
        {QStringLiteral("$LogFile"), Server.LogFile},
        {QStringLiteral("$MasterDB"), Server.MasterDB},
        {QStringLiteral("$MasterLog"), Server.MasterLog},
        {QStringLiteral("$Version"), Version.left(10)},
        {QStringLiteral("$Time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
    QString result = text;
    // Each macro is replaced over the whole text in table order, ignoring ASCII case, so a value
    // put in early is itself searched for the macros after it. This is why the order of the rows
    // matters.
    for (const auto &[macro, value] : macros)
        result = FastReplace(result, macro, value, false);
    return result;
}

// With the name HALL and port 1500 the text ends in -s"HALL" Port=1500, followed by FW for a
// service. The quotes are still in it; SplitCommandLine takes them off.
QString TEngineConfig::EngineCommandLine() const
{
    if (Server.IsServices)
        return ExpandMacros(Run.Named ? Server.ServiceNamed : Server.ServiceUnnamed);
    return ExpandMacros(Run.Named ? Server.ProcessNamed : Server.ProcessUnnamed);
}

QPair<QString, QString> TEngineConfig::ConnectionStrings() const
{
    if (Run.Named)
        return {ExpandMacros(Server.Con1Named), ExpandMacros(Server.Con2Named)};
    return {ExpandMacros(Server.Con1Unnamed), ExpandMacros(Server.Con2Unnamed)};
}

QString TEngineConfig::EngineServiceName() const
{
    // Only the second dollar sign begins the macro, so the first one stays: HALL gives
    // "MSSQL$HALL".
    return Run.Named ? ExpandMacros(QStringLiteral("MSSQL$") + QStringLiteral("$Name")) : QStringLiteral("MSSQLSERVER");
}

QString TEngineConfig::BlockName() const
{
    // The alive mark, message socket and socket folder are all named from this, so a new instance
    // name moves them together.
    return EngineBlockName(Server.Name);
}

QString TEngineConfig::AliveMarkPath() const
{
    return EngineAliveMarkPath(Run.RunPath, BlockName());
}

QString TEngineConfig::MessageSocketName() const
{
    return EngineMessageSocketName(BlockName());
}

QString TEngineConfig::EngineLogFile() const
{
    // Must stay the same file as the one given to the engine with -e in InitEnginePaths.
    return Server.LogFile + QStringLiteral("SQL日志.Log");
}

int TEngineConfig::EnginePort() const
{
    // The unnamed command lines carry no Port argument, so Server.Port has no effect there and the
    // default port is given instead.
    return Run.Named ? Server.Port : kDefaultEnginePort;
}

QString TEngineConfig::EngineSocketFolder() const
{
    return EngineServerSocketName(BlockName());
}

QString TEngineConfig::ProgramFolder() const
{
    // The parent of the run folder: "/opt/x/" gives "/opt".
    return QDir::cleanPath(Run.RunPath + QStringLiteral(".."));
}
