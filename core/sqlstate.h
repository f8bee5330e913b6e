#pragma once

// The kinds of server failure: the SQLSTATE of the last statement (or commit) that failed on a
// connection, for the few callers that act on the kind of failure, and the one sentence a person
// reads for each kind that is the server's or the network's doing rather than a rule's.

#include <QSqlDatabase>
#include <QString>

// The SQLSTATE of the connection's last failure since the previous call ("" for none), and
// forgets it.
QString TakeFailedState(const QSqlDatabase &db);

// What a person reads for a failure of this SQLSTATE: one sentence in the program's words
// saying what happened and what to do; "" when the server's own text is meant for a person (a
// rule's refusal raised by a function, a constraint a caller recognises). `connectionLost`:
// the connection was gone when the statement failed, whatever the state; the sentence then names
// `server` ("host:port", ServerAddressText of core/linktexts.h).
QString OperatorSentence(const QString &state, bool connectionLost, const QString &server = QString());
// The text a failure carries: the sentence for its kind, or the server's text when there is
// none. A replaced server text is written to the program's log.
QString FailureText(const QString &state, const QString &serverText, bool connectionLost,
                    const QString &server = QString());

// The sentence of a lock wait that ran out (55P03): `holder` ("站点[02]（前台）") holds the same
// `record` ("员工信息"); without them another station holds the same data. A failure's text
// names the holder once its transaction has ended (core/lockholders.h, core/sqlhelper.h).
QString LockTimeoutText(const QString &holder = QString(), const QString &record = QString());

// Whether a failure of this SQLSTATE met a statement's plan kept on the session that the session
// has lost (26000) or that no longer fits its table (0A000: another station's upgrade changed the
// columns). The plan is dropped when it fails: work that runs again prepares a new one.
bool IsStalePlanState(const QString &state);

// Whether `text` is one of the sentences above or below (the server's or the network's doing),
// for callers that put words of their own in front of a rule's refusal but not of these.
bool IsFailureSentence(const QString &text);

// What a person reads when the connection ended while a transaction was being committed and
// the server, asked afterwards, could not say whether it was stored.
inline const QString kCommitUnknownText =
    QStringLiteral("保存时与数据库服务器的连接中断，无法确认数据是否已经保存，请先查看数据再决定是否重做。");
// ... and when the server says the transaction was not stored.
inline const QString kCommitNotStoredText = QStringLiteral("保存时与数据库服务器的连接中断，数据没有保存，请重试。");
