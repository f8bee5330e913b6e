#include "core/schemaupgrade.h"

#include "core/cardpassword.h"
#include "core/datamodule.h"
#include "core/sqlhelper.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Held around an upgrade; the lock is per session and counts, so a re-run may nest it. A
// program starting while another upgrades waits for it however long it takes, and the steps
// wait for the tables they change as long as other stations hold them.
class TUpgradeLock {
public:
    TUpgradeLock() { Run(QStringLiteral("select pg_advisory_lock(hashtext('Data_Ver'))")); }
    ~TUpgradeLock()
    {
        try {
            Run(QStringLiteral("select pg_advisory_unlock(hashtext('Data_Ver'))"));
        } catch (const EDatabaseError &) {
            // A lost connection has freed the lock already.
        }
    }

private:
    const TUnboundLockWaits m_unbound{GlobalConnection()};
    static void Run(const QString &sql)
    {
        TSqlHelper helper;
        helper.SetSql(sql);
        helper.ExecSql();
    }
};

void Exec(TSqlHelper &helper, const QString &sql)
{
    helper.SetSql(sql);
    helper.ExecSql();
}

// Runs one guarded statement; false when it failed. PostgreSQL aborts a whole transaction at
// a failed statement, so inside one it runs under a savepoint.
bool TryExec(TSqlHelper &helper, const QString &sql)
{
    const bool guarded = InTransaction(helper.Connection());
    try {
        if (guarded)
            Exec(helper, QStringLiteral("savepoint upgrade_step"));
        Exec(helper, sql);
        if (guarded)
            Exec(helper, QStringLiteral("release savepoint upgrade_step"));
        return true;
    } catch (const EDatabaseError &) {
        if (guarded) {
            try {
                Exec(helper, QStringLiteral("rollback to savepoint upgrade_step"));
            } catch (const EDatabaseError &) {
            }
        }
        return false;
    }
}

// The highest recorded version, or -1 when none is recorded.
int ReadVersion(TSqlHelper &helper)
{
    TQuery q;
    helper.OpenQuery(q, QStringLiteral("select ver from Data_Ver where ver is not null order by ver desc limit 1"));
    return q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
}

// The routines a step may name, by name.
using TUpgradeRoutine = void (*)(const QSqlDatabase &db);
TUpgradeRoutine RoutineNamed(const QString &name)
{
    if (name == QLatin1String("HashStoredCardPasswords"))
        return [](const QSqlDatabase &db) { HashStoredCardPasswords(db); };
    return nullptr;
}

TUpgradeSteps Parse(const QString &text)
{
    TUpgradeSteps steps;
    steps.Steps.resize(kSchemaVersion);
    steps.Routines.resize(kSchemaVersion);
    static const QRegularExpression routine(QStringLiteral("^-- @routine (\\w+)$"));
    QStringList *statements = nullptr; // where the next statement goes
    QString current;
    static const QRegularExpression step(QStringLiteral("^-- @step (\\d+)$"));
    int stepNo = -1;
    bool inBody = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line == QLatin1String("-- @versiontable")) {
            statements = &steps.VersionTable;
            continue;
        }
        const QRegularExpressionMatch m = step.match(line);
        if (m.hasMatch()) {
            stepNo = m.captured(1).toInt();
            statements = nullptr;
            continue;
        }
        if (const QRegularExpressionMatch r = routine.match(line); r.hasMatch()) {
            steps.Routines[stepNo].append(r.captured(1));
            continue;
        }
        if (line == QLatin1String("-- @group")) {
            steps.Steps[stepNo].append(TUpgradeGroup());
            statements = &steps.Steps[stepNo].last();
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1String("--")) || !statements)
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + rawLine;
        // A function body between $$ marks holds statements of its own.
        if (rawLine.count(QStringLiteral("$$")) % 2 == 1)
            inBody = !inBody;
        if (!inBody && line.endsWith(QLatin1Char(';'))) {
            statements->append(current.chopped(1).trimmed());
            current.clear();
        }
    }
    return steps;
}

} // namespace

const TUpgradeSteps &UpgradeSteps()
{
    static const TUpgradeSteps steps = Parse(QString::fromUtf8(kUpgradeStepsSql));
    return steps;
}

void RecordSchemaVersion(TSqlHelper &query, int version)
{
    query.SetSql(QStringLiteral("insert into Data_Ver(ver) values(:ver)"));
    query.Parameters().ParamByName(QStringLiteral("ver")).Value = version;
    query.ExecSql();
}

void UpgradeSchema()
{
    TUpgradeLock lock;
    TSqlHelper helper;
    {
        TQuery q;
        helper.OpenQuery(q, QStringLiteral("select to_regclass('data_ver') is null"));
        if (q.Fields(0).AsBoolean())
            for (const QString &sql : UpgradeSteps().VersionTable)
                Exec(helper, sql);
    }
    int version = ReadVersion(helper);
    if (version < 0) {
        RecordSchemaVersion(helper, 0);
        version = ReadVersion(helper);
    }
    for (; version >= 0 && version < kSchemaVersion; ++version) {
        for (const TUpgradeGroup &group : UpgradeSteps().Steps[version])
            for (const QString &sql : group)
                if (!TryExec(helper, sql))
                    break;
        for (const QString &name : UpgradeSteps().Routines[version]) {
            const TUpgradeRoutine run = RoutineNamed(name);
            if (!run)
                throw EDatabaseError(
                    QStringLiteral("schema upgrade step %1 names an unknown routine %2").arg(version).arg(name));
            run(helper.Connection());
        }
        RecordSchemaVersion(helper, version + 1);
    }
}

void RerunSchemaUpgrade()
{
    TUpgradeLock lock;
    TSqlHelper helper;
    // A missing table is made again by the upgrade itself.
    TryExec(helper, QStringLiteral("delete from Data_Ver"));
    UpgradeSchema();
}
