#pragma once

#include "dbtool/engineconfig.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder with the engine package (MSDE/ with the launcher copied into
// Binn/) for one instance of its own on a free port. Whatever engine a test leaves running
// there is ended with the folder. The folder's protected.key is the one this process uses.
class TestProgramFolder {
public:
    // `subfolder`: the program folder is this folder inside the temporary one (a long name).
    explicit TestProgramFolder(const QString &subfolder = QString());
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString msde() const { return m_path + QStringLiteral("/MSDE/"); }
    // Writes MSDE/Config.ini for this folder's instance and port, plus [AdminConfig] lines,
    // and loads it as the manager does.
    TEngineConfig writeConfig(const QByteArray &adminLines = QByteArray()) const;
    // Copies the manager HallDbTool into MSDE/, to run it as a process of its own.
    bool addManager() const;
    // The launcher's process id from the alive mark; 0 when none.
    int launcherPid() const;
    // Processes (other than this one) whose command line names something in this folder.
    QList<int> processesInside() const;

    int port = 0;
    QString instance;

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/hallprog-XXXXXX")};
    QString m_path;
    bool m_valid = false;
};

int FreePort();
bool PortAnswers(int port);
