#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Another account of this machine: a throwaway system user made for the test and removed
// with it, whose programs run through runuser. Needs root; `ready()` says whether it was made.
class OtherAccount {
public:
    OtherAccount();
    ~OtherAccount();
    OtherAccount(const OtherAccount &) = delete;
    OtherAccount &operator=(const OtherAccount &) = delete;

    bool ready() const { return m_ready; }
    QString name() const { return m_name; }
    uint uid() const { return m_uid; }
    // Starts `program` with `arguments` as this account.
    void start(QProcess &process, const QString &program, const QStringList &arguments) const;
    // Runs a Python program (text) as this account; its output and whether it exited with 0.
    bool python(const QString &code, const QStringList &arguments, QString *output) const;

private:
    QString m_name;
    uint m_uid = 0;
    bool m_ready = false;
};
