#pragma once

// The engine through the manager's own code: real PostgreSQL servers run by the launcher in a
// temporary program folder, on a free port and under an instance name of their own.
#include "dbtool/enginecontrol.h"
#include "tests/dbtool/programfolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { useFolder(QString()); }
    void TearDown() override { control.reset(); }

    // A fresh program folder (inside the temporary one when `subfolder` is given).
    void useFolder(const QString &subfolder)
    {
        control.reset();
        folder.reset();
        folder = std::make_unique<TestProgramFolder>(subfolder);
        ASSERT_TRUE(folder->isValid());
        config = folder->writeConfig();
        port = folder->port;
    }
    QString msde() const { return folder->msde(); }

    TEngineControl &makeControl()
    {
        control = std::make_unique<TEngineControl>(config);
        QObject::connect(control.get(), &TEngineControl::logLineAdded, [this](TColor colour, const QString &line) {
            log.append(line);
            if (colour == clRed)
                redLog.append(line);
        });
        return *control;
    }
    // A manager that opened its block and started the engine.
    TEngineControl &startEngine()
    {
        TEngineControl &c = makeControl();
        EXPECT_EQ(c.OpenBlock(), TEngineBlock::obCreated);
        c.Start();
        return c;
    }

    bool waitForState(int state, int ms = 60000)
    {
        return QTest::qWaitFor([&] { return control->State() == state; }, ms);
    }
    bool logHas(const QString &text) const { return Has(log, text); }
    static bool Has(const QStringList &lines, const QString &text)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(text); });
    }
    std::string logText() const { return log.join(u'\n').toStdString(); }

    std::unique_ptr<TestProgramFolder> folder;
    int port = 0;
    TEngineConfig config;
    std::unique_ptr<TEngineControl> control;
    QStringList log;
    QStringList redLog;
};
