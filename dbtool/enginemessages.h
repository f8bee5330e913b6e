#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <functional>

// WM_ENGINE over an abstract local socket named after the instance (EngineMessageSocketName):
// the manager listens (its "window"),
// the launcher and other programs send frames of wParam and lParam (two little-endian 32-bit
// numbers). The state query ENG_QUERY_STATE is answered with the state as one 32-bit number.

// The manager's end.
class TEngineMessageServer : public QObject {
    Q_OBJECT
public:
    // `handle` runs each message and gives the message result (sent back for the query).
    using Handler = std::function<qint32(quint32 wParam, qint32 lParam)>;
    TEngineMessageServer(Handler handle, QObject *parent = nullptr);
    // Listens on the abstract socket `name`. False on failure (another manager listens).
    bool Listen(const QString &name);
    void Close();

private:
    void Accept();
    void Read(QLocalSocket *socket);

    Handler m_handle;
    QLocalServer m_server;
};

// The sending end: keeps one connection, so the messages of one sender arrive in order;
// connects again when the manager was restarted. Posting to no manager does nothing.
class TEngineMessageClient {
public:
    explicit TEngineMessageClient(const QString &path) : m_path(path) {}
    bool Post(quint32 wParam, qint32 lParam = 0);

private:
    bool Connect();
    QString m_path;
    QLocalSocket m_socket;
};

// Sends the state query and waits for the answer: 0 when no manager answers.
qint32 QueryEngineState(const QString &path, int timeoutMs = 2000);
// Sends one message and returns once it is written (a second start asking to show the window).
bool SendEngineMessage(const QString &path, quint32 wParam, qint32 lParam = 0);
