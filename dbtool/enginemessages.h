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
// Any account may connect to or take an abstract name, so both ends check the other's
// account (peer credentials): only the engine's accounts are spoken to, that is this
// process's own, root's and the one owning the package folder (root's service engine and the
// restaurant user's manager).

// The account owning the package folder `runPath`; this process's own when it cannot be told.
uint PackageAccount(const QString &runPath);
// Whether `uid` is this process's account, root or `packageAccount`.
bool TrustedAccount(uint uid, uint packageAccount);
// Whether the process at the other end of the connected socket `fd` runs under a trusted
// account; `uid` gets its account when known.
bool TrustedPeer(qintptr fd, uint packageAccount, uint *uid = nullptr);
// The account name of a user id (the number when it has none).
QString AccountName(uint uid);

// The manager's end.
class TEngineMessageServer : public QObject {
    Q_OBJECT
public:
    // `handle` runs each message and gives the message result (sent back for the query).
    using Handler = std::function<qint32(quint32 wParam, qint32 lParam)>;
    TEngineMessageServer(Handler handle, QObject *parent = nullptr);
    // The package folder's account, trusted besides this process's own and root.
    void SetPackageAccount(uint uid) { m_packageAccount = uid; }
    // Listens on the abstract socket `name`. False on failure with the reason in `error`
    // (another manager listens, or another account holds the name).
    bool Listen(const QString &name, QString *error = nullptr);
    void Close();

private:
    void Accept();
    void Read(QLocalSocket *socket);

    Handler m_handle;
    QLocalServer m_server;
    uint m_packageAccount = 0;
};

// The sending end: keeps one connection, so the messages of one sender arrive in order;
// connects again when the manager was restarted. Posting to no manager does nothing.
class TEngineMessageClient {
public:
    explicit TEngineMessageClient(const QString &path, uint packageAccount = 0)
        : m_path(path), m_packageAccount(packageAccount)
    {}
    bool Post(quint32 wParam, qint32 lParam = 0);

private:
    bool Connect();
    QString m_path;
    uint m_packageAccount;
    QLocalSocket m_socket;
};

// Sends the state query and waits for the answer: 0 when no manager (of a trusted account)
// answers.
qint32 QueryEngineState(const QString &path, int timeoutMs = 2000, uint packageAccount = 0);
// Sends one message and returns once it is written (a second start asking to show the window).
bool SendEngineMessage(const QString &path, quint32 wParam, qint32 lParam = 0, uint packageAccount = 0);
