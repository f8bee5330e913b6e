#pragma once

#include "dbtool/engineconfig.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder with the engine package (MSDE/ with the launcher copied into
// Binn/) for one instance of its own on a free port. Whatever engine a test leaves running
// there is ended with the folder.
class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString msde() const { return m_dir.path() + QStringLiteral("/MSDE/"); }
    // Writes MSDE/Config.ini for this folder's instance and port, plus [AdminConfig] lines,
    // and loads it as the manager does.
    TEngineConfig writeConfig(const QByteArray &adminLines = QByteArray()) const;
    // The launcher's process id from the alive mark; 0 when none.
    int launcherPid() const;

    int port = 0;
    QString instance;

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/hallprog-XXXXXX")};
    bool m_valid = false;
};

int FreePort();
bool PortAnswers(int port);
