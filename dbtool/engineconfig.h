#pragma once

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>

// What the engine manager derives from its program folder and its Config.ini.

struct TRunValue {
    int State = 1;
    bool Named = false;
    QString ConName; // "(Local)\" + instance name, or "(Local)"
    QString RunPath; // the manager's folder, ending with "/"
    QDateTime StartTime;
};

struct TSQLServerConfig {
    bool IsServices = false;
    QString Name = QStringLiteral("VSQL");
    int Port = 7788;
    QString Exe, Path, LogFile, MasterDB, MasterLog;
    // Command-line templates: process / service mode, named / unnamed instance.
    QString ProcessNamed, ProcessUnnamed, ServiceNamed, ServiceUnnamed;
    // Connection-string templates: method 1 / 2, named / unnamed instance.
    QString Con1Named, Con1Unnamed, Con2Named, Con2Unnamed;
};

struct TAdminConfig {
    bool AutoRun = false;
    bool AutoStart = true;
    bool RunFireWall = true;
    bool RunTask = true;
    bool TryConOkHide = false;
    bool AutoAttachdb = true;
    bool LogShowTime = false;
    bool SaveLogo = false;
    bool ShowFrom = true;
    bool ShowTrayIocn = true;
    bool ShowLog = true;
    bool ShowDBAdmin = true;
    bool ShowLink = true;
    bool ShowFireWall = true;
    bool ShowTask = true;
    bool ShowTool = true;
    bool ShowConfig = true;
    bool ShowAbout = true;
    bool ShowStatus = true;
    QString AdminHideDB;
};

class TEngineConfig {
public:
    TRunValue Run;
    TSQLServerConfig Server;
    TAdminConfig Admin;
    QString Version; // the manager's file version, for $Version

    // The package paths and templates, from the manager's program file.
    void InitEnginePaths(const QString &programFile);
    // [SQLServerConfig] and [AdminConfig] of Config.ini with their defaults.
    void LoadConfig();
    // Writes the keys the manager owns, then sets or removes the autostart entry.
    bool WriteConfig() const;

    QString ExpandMacros(const QString &text) const;
    QString EngineCommandLine() const;
    QPair<QString, QString> ConnectionStrings() const;
    QString EngineServiceName() const;

    QString ConfigFile() const { return Run.RunPath + QStringLiteral("Config.ini"); }
    QString BlockName() const;
    QString AliveMarkPath() const;
    QString MessageSocketName() const;
    // The engine's error log, Log/SQL日志.Log.
    QString EngineLogFile() const;
    // The port the instance listens on (the unnamed instance: the standard port).
    int EnginePort() const;
    // Where the server's Unix socket is ("Windows authentication"), as libpq takes it as host.
    QString EngineSocketFolder() const;
    // The restaurant programs' folder, the one above the package (system.ini, protected.key).
    QString ProgramFolder() const;
    // The autostart entry standing for the Run registry value "VSQL_" + instance name.
    QString AutostartFile() const;
};

// Replaces every occurrence of `pattern`; case-insensitive compares ASCII letters only.
QString FastReplace(const QString &text, const QString &pattern, const QString &replacement, bool caseSensitive);
// The path itself when it exists, else empty (no short names on this platform).
QString ShortPath(const QString &path);
// Splits a command line into its words without a shell: blanks separate words, double quotes
// group blanks into a word and are removed (-d"a b" is the word -da b).
QStringList SplitCommandLine(const QString &commandLine);
