#pragma once

// The two kinds of failure an action reports, both with a text for the person:
// EDatabaseError (core/sqlhelper.h), the server's or the connection's failure, and ERefused,
// a rule's refusal (or a Money beyond its range). A window that shows the text catches
// EHallError; handling that reads what only a server failure has (its SQLSTATE, a lost
// connection, a lost commit, a retry after a deadlock) catches EDatabaseError and lets a
// refusal pass.

#include <QString>

#include <stdexcept>

class EHallError : public std::runtime_error {
public:
    explicit EHallError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString Text() const { return m_text; }

private:
    QString m_text;
};

// A rule's refusal: nothing was written, the text says why. Never retried, always rolled back.
class ERefused : public EHallError {
public:
    using EHallError::EHallError;
};
