// Instances whose names or program folders are awkward: blanks in the name, a long folder of
// Chinese names (three bytes a character) that no socket path could hold.
#include "tests/dbtool/enginefixture.h"
#include "tests/support/gtestqt.h"

#include <QRandomGenerator>

namespace {

using EngineInstanceTest = EngineTest;

TEST_F(EngineInstanceTest, AwkwardInstancesRunConnectAndStopWithNothingLeft)
{
    struct Case {
        QString name;      // instance name; empty for this folder's own
        QString subfolder; // the program folder inside the temporary one
    };
    const QString number = QString::number(QRandomGenerator::global()->bounded(100000000));
    const Case cases[] = {
        {QStringLiteral("A B") + number, QString()},
        {QStringLiteral(" 前台 ") + number, QString()},
        {QString(), QStringLiteral("餐厅管理系统安装目录").repeated(5) + u'/' + QStringLiteral("丝绒数据库")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name.toStdString() + k.subfolder.toStdString());
        useFolder(k.subfolder);
        if (!k.name.isEmpty()) {
            folder->instance = k.name;
            config = folder->writeConfig();
            ASSERT_EQ(config.Server.Name, k.name);
        }
        log.clear();
        TEngineControl &c = startEngine();
        ASSERT_TRUE(waitForState(esRunning)) << logText();
        // Both ways in work: the server's own socket as "sa" first.
        EXPECT_TRUE(c.Connected());
        EXPECT_FALSE(logHas("连接方法 1 失败.")) << logText();
        EXPECT_TRUE(EngineAlive(config.AliveMarkPath()));

        c.Stop();
        ASSERT_TRUE(waitForState(esStopped, 30000)) << logText();
        EXPECT_TRUE(QTest::qWaitFor([&] { return folder->processesInside().isEmpty(); }, 10000));
        EXPECT_FALSE(PortAnswers(port));
        EXPECT_FALSE(EngineAlive(config.AliveMarkPath()));
        control.reset();
    }
}

} // namespace
