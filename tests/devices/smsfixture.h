#pragma once

// The stand-in SMS gateway running on a loopback port with its files in a scratch folder, and
// a restaurant database with the program's globals in a scratch program folder.

#include "devices/smsclient.h"
#include "devices/smsgateway.h"
#include "devices/smsmessages.h"
#include "foundation/globals.h"
#include "foundation/prompts.h"
#include "foundation/protectedsettings.h"
#include "tests/support/globaldatabase.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

// Types `text` as a person does: Latin letters as keys, Chinese through the input method.
inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

class SmsSimulator {
public:
    // Accounts: "user\tpassword\tbalance" lines.
    explicit SmsSimulator(const QString &accounts = QStringLiteral("hall\tsecret1\t125\n"))
    {
        WriteFile(QStringLiteral("accounts.txt"), accounts);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("python3"), {QStringLiteral(SMS_GATEWAY_SCRIPT), QStringLiteral("--folder"),
                                                  folder.path(), QStringLiteral("--port"), QStringLiteral("0")});
        process.waitForStarted();
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(1000);
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        endpoint = line.section(QLatin1Char(' '), 2);
    }
    ~SmsSimulator()
    {
        process.kill();
        process.waitForFinished();
    }

    void WriteFile(const QString &name, const QString &text)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
    QString ReadFile(const QString &name) const
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // Delivered messages as "number\ttext".
    QStringList Delivered() const
    {
        QStringList result;
        for (const QString &line : ReadFile(QStringLiteral("delivered.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.section(QLatin1Char('\t'), 2);
        return result;
    }

    QTemporaryDir folder;
    QProcess process;
    QString endpoint; // "127.0.0.1:port"
};

class SmsFixture : public GlobalDatabase {
public:
    SmsFixture()
    {
        InitGlobals(programFolder.path());
        SetProtectedSettingsKeyPath(programFolder.filePath(QStringLiteral("protected.key")));
        DM = &dm;
        gOperator = QStringLiteral("[0001]张三");
        SetSmsGateway(std::make_unique<TSmsHttpClient>());
    }
    ~SmsFixture()
    {
        WaitSmsWorkers();
        DM = nullptr;
    }

    int LogIn() { return SmsLogin(QStringLiteral("hall"), QStringLiteral("secret1"), gateway.endpoint); }

    // The send log, oldest first, as "Tel|nr|zt|U_Name|sl|bz".
    QStringList SmsRecords()
    {
        QSqlQuery q(dm.con_Global());
        q.exec(QStringLiteral("select Tel, nr, zt, U_Name, sl, bz, M_Name from SMS_Record order by id"));
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << q.value(i).toString();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }

    void Exec(const QString &sql)
    {
        QSqlDatabase db = dm.con_Global();
        execOrFail(db, sql);
    }

    QTemporaryDir programFolder;
    TRecordedPrompts prompts;
    SmsSimulator gateway;
};
