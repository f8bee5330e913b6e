/*
 * Collects message texts through a Qt message handler and puts the earlier handler back at the
 * end. The handler is a plain function pointer that can capture no object, so the list and its
 * mutex are statics shared by all instances: a second object empties the list of the first, and
 * nested ones must end in reverse order.
 */
#pragma once

// The program's log lines while the object lives (any thread may log: a listener's worker does).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class TLoggedLines {
public:
    TLoggedLines()
    {
        const std::lock_guard<std::mutex> held(Lock());
        Lines().clear();
        // The earlier handler is not called, so messages go only to the list meanwhile.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            const std::lock_guard<std::mutex> held(Lock());
            Lines() << text;
        });
    }
    ~TLoggedLines() { qInstallMessageHandler(m_previous); }
    TLoggedLines(const TLoggedLines &) = delete;
    TLoggedLines &operator=(const TLoggedLines &) = delete;

    // The lines logged so far that hold `text`.
    QStringList With(const QString &text) const
    {
        const std::lock_guard<std::mutex> held(Lock());
        return Lines().filter(text);
    }
    QStringList All() const
    {
        const std::lock_guard<std::mutex> held(Lock());
        return Lines();
    }
    void Clear()
    {
        const std::lock_guard<std::mutex> held(Lock());
        Lines().clear();
    }

private:
    static std::mutex &Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler m_previous = nullptr;
};
