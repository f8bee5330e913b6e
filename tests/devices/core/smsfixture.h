#pragma once

// The stand-in SMS gateway running on a loopback port with its files in a scratch folder,
// serving HTTPS with a certificate of the tests' CA, and a restaurant database with the
// program's globals in a scratch program folder, trusting that CA. Window-free: the core's
// tests include it as it is, the windows' tests through tests/devices/smsfixture.h.

#include "devices/core/smsclient.h"
#include "devices/core/smsgateway.h"
#include "devices/core/smsmessagerules.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/protectedsettings.h"
#include "tests/support/globaldatabase.h"
#include "tests/support/testca.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

// The tests' CA, and the gateway's certificate it signed for 127.0.0.1 and localhost.
inline TestCa &SmsTestCa()
{
    static TestCa ca;
    return ca;
}
inline const TestCa::Server &SmsGatewayCertificate()
{
    static const TestCa::Server server =
        SmsTestCa().issue(QStringLiteral("gateway"), QStringLiteral("IP:127.0.0.1,DNS:localhost"));
    return server;
}

struct SmsSimulatorOptions {
    QString accounts = QStringLiteral("hall\tsecret1\t125\n"); // "user\tpassword\tbalance" lines
    bool tls = true;                                           // false: plain HTTP
    QString host = QStringLiteral("127.0.0.1");
};

class SmsSimulator {
public:
    explicit SmsSimulator(const SmsSimulatorOptions &options = {})
    {
        WriteFile(QStringLiteral("accounts.txt"), options.accounts);
        QStringList arguments{QStringLiteral(SMS_GATEWAY_SCRIPT),
                              QStringLiteral("--folder"),
                              folder.path(),
                              QStringLiteral("--host"),
                              options.host,
                              QStringLiteral("--port"),
                              QStringLiteral("0")};
        if (options.tls)
            arguments << QStringLiteral("--cert") << SmsGatewayCertificate().certificate << QStringLiteral("--key")
                      << SmsGatewayCertificate().key;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("python3"), arguments);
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
    QStringList Delivered() const { return Lines(QStringLiteral("delivered.txt"), 2); }
    // The users of the logins that reached the gateway.
    QStringList Logins() const { return Lines(QStringLiteral("logins.txt"), 1); }
    // The lines of a file from their field `first` on (the time stamp left out).
    QStringList Lines(const QString &name, int first) const
    {
        QStringList result;
        for (const QString &line : ReadFile(name).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.section(QLatin1Char('\t'), first);
        return result;
    }

    QTemporaryDir folder;
    QProcess process;
    QString endpoint; // "host:port"
};

class SmsFixture : public GlobalDatabase {
public:
    SmsFixture()
    {
        InitGlobals(programFolder.path());
        SetProtectedSettingsKeyPath(programFolder.filePath(QStringLiteral("protected.key")));
        DM = &dm;
        gOperator = QStringLiteral("[0001]张三");
        WriteSetting(QStringLiteral("SMS_CA_File"), SmsTestCa().certificateFile());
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

// A member as the member forms store one: card, mobile, birthday of the kind (1 solar, 2 lunar,
// 0 none), the year last greeted and the card's state.
inline void AddMember(SmsFixture &f, const QString &id, const QString &mobile, const QString &birthday, int kind,
                      const QString &greeted = QString(), int cardStat = 0)
{
    f.Exec(QStringLiteral("insert into Custom(cId, cName, cMobileTel, cBirthday, cBirthday_Zt, SrSMS_ZT, cCardStat, "
                          "cSum, cLastInteg) values('%1', '会员%1', '%2', '%3', %4, '%5', %6, 12.5, 30)")
               .arg(id, mobile, birthday)
               .arg(kind)
               .arg(greeted)
               .arg(cardStat));
}
