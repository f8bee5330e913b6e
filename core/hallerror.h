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
    // Throws an error of this one's own kind carrying `text`: a wrapper that puts its words
    // around the text keeps a refusal a refusal and a server failure a server failure.
    [[noreturn]] virtual void ThrowWithText(const QString &text) const { throw EHallError(text); }

private:
    QString m_text;
};

// The base of one kind of error: its ThrowWithText throws that kind (a kind derived without it
// is thrown again as its nearest base that has it).
template <class Kind, class Base>
class THallErrorKind : public Base {
public:
    using Base::Base;
    [[noreturn]] void ThrowWithText(const QString &text) const override { throw Kind(text); }
};

// A rule's refusal: nothing was written, the text says why. Never retried, always rolled back.
class ERefused : public THallErrorKind<ERefused, EHallError> {
public:
    using THallErrorKind::THallErrorKind;
};
