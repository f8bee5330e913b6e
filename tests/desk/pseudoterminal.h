#pragma once

// A pair of linked pseudo-terminals made by socat: the program opens one end as its serial
// port, the test writes the device's bytes into the other.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>

class PseudoTerminal {
public:
    explicit PseudoTerminal(const QString &folder)
        : program(folder + QStringLiteral("/ttyProgram")), scale(folder + QStringLiteral("/ttyScale"))
    {
        socat.start(QStringLiteral("socat"),
                    {QStringLiteral("pty,raw,echo=0,link=") + program, QStringLiteral("pty,raw,echo=0,link=") + scale});
        socat.waitForStarted();
        ready = QTest::qWaitFor([this] { return QFile::exists(program) && QFile::exists(scale); }, 30000);
    }
    ~PseudoTerminal()
    {
        socat.kill();
        socat.waitForFinished();
    }

    QProcess socat;
    bool ready = false;
    QString program;
    QString scale;
};
