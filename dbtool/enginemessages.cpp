/*
 * Carries pairs of wParam and lParam between processes as fixed 8-byte frames over an abstract
 * local socket. The server checks the account behind each new connection, then passes every
 * complete frame to its handler and answers ENG_QUERY_STATE alone. The client connects on its
 * first Post, checks the server's account in the same way and keeps the connection for later
 * posts. QueryEngineState and SendEngineMessage each use a connection of their own for a single
 * message.
 */
#include "dbtool/enginemessages.h"

#include "dbtool/enginepackage.h"

#include <QFile>
#include <QtEndian>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kFrameSize = 8;

// Both halves are little-endian, wParam first: 5 and -1 give 05 00 00 00 FF FF FF FF. Read takes
// them apart at the same offsets.
QByteArray Frame(quint32 wParam, qint32 lParam)
{
    QByteArray frame(kFrameSize, Qt::Uninitialized);
    qToLittleEndian(wParam, frame.data());
    qToLittleEndian(lParam, frame.data() + 4);
    return frame;
}

} // namespace

// The account is the folder's owner. If the folder cannot be examined it is the caller's own,
// which leaves that account and root as the accepted ones.
uint PackageAccount(const QString &runPath)
{
    struct stat st {};
    return ::stat(QFile::encodeName(runPath).constData(), &st) == 0 ? uint(st.st_uid) : uint(::geteuid());
}

// With a package owned by uid 1000, a launcher running as root accepts a manager of uid 1000 but
// not one of uid 1001; that manager accepts the launcher because its uid is 0.
bool TrustedAccount(uint uid, uint packageAccount)
{
    return uid == ::geteuid() || uid == 0 || uid == packageAccount;
}

// The kernel supplies the credentials, so the peer cannot choose them. `uid` is filled in even
// when the account is refused, which lets Listen name the holder.
bool TrustedPeer(qintptr fd, uint packageAccount, uint *uid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    if (uid)
        *uid = credentials.uid;
    return TrustedAccount(credentials.uid, packageAccount);
}

QString AccountName(uint uid)
{
    passwd pw{};
    passwd *found = nullptr;
    char buffer[4096];
    // A missing entry also returns 0 but leaves `found` null, hence both tests; the number then
    // stands in for the name.
    if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

TEngineMessageServer::TEngineMessageServer(Handler handle, QObject *parent)
    : QObject(parent), m_handle(std::move(handle))
{
    connect(&m_server, &QLocalServer::newConnection, this, &TEngineMessageServer::Accept);
}

bool TEngineMessageServer::Listen(const QString &name, QString *error)
{
    // An abstract socket: no file to leave behind. Every connection is checked instead.
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (m_server.listen(name))
        return true;
    if (error) {
        // Who holds the name: a manager of this account, or a squatter of another.
        QLocalSocket holder;
        holder.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        holder.connectToServer(name);
        uint uid = 0;
        if (holder.waitForConnected(1000) && !TrustedPeer(holder.socketDescriptor(), m_packageAccount, &uid))
            *error = QStringLiteral("通讯接口 %1 被另一个账户 (%2) 占用.").arg(name, AccountName(uid));
        else
            *error = QStringLiteral("通讯接口 %1 已被另一个管理器使用.").arg(name);
    }
    return false;
}

// Only new connections are refused from here on; those already accepted stay open and are still
// read.
void TEngineMessageServer::Close()
{
    m_server.close();
}

void TEngineMessageServer::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (!TrustedPeer(socket->socketDescriptor(), m_packageAccount)) {
            socket->abort(); // another account's requests are not heard
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Frames that arrived before readyRead was connected would otherwise wait for the next
        // data.
        Read(socket);
    }
}

void TEngineMessageServer::Read(QLocalSocket *socket)
{
    // An incomplete frame stays in the socket's buffer: of 20 bytes, two frames are handled and 4
    // bytes wait for the rest.
    while (socket->bytesAvailable() >= kFrameSize) {
        const QByteArray frame = socket->read(kFrameSize);
        const auto wParam = qFromLittleEndian<quint32>(frame.constData());
        const auto lParam = qFromLittleEndian<qint32>(frame.constData() + 4);
        const qint32 result = m_handle(wParam, lParam);
        if (wParam == ENG_QUERY_STATE) {
            QByteArray answer(4, Qt::Uninitialized);
            qToLittleEndian(result, answer.data());
            socket->write(answer);
            socket->flush();
        }
    }
}

bool TEngineMessageClient::Connect()
{
    if (m_socket.state() == QLocalSocket::ConnectedState)
        return true;
    // Clears what a failed or ended connection left, so that connecting starts from an unconnected
    // socket.
    m_socket.abort();
    m_socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    m_socket.connectToServer(m_path);
    if (!m_socket.waitForConnected(1000))
        return false;
    if (TrustedPeer(m_socket.socketDescriptor(), m_packageAccount))
        return true;
    m_socket.abort(); // a name taken by another account: nothing is told to it
    return false;
}

// True means that the frame was written, not that the manager has handled it. The call blocks, up
// to about two seconds in each of its two attempts.
bool TEngineMessageClient::Post(quint32 wParam, qint32 lParam)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect())
            continue;
        if (m_socket.write(Frame(wParam, lParam)) == kFrameSize && m_socket.waitForBytesWritten(1000))
            return true;
        m_socket.abort(); // the manager went away; try a new one once
    }
    return false;
}

// Every failure gives 0. The timeout applies to each wait separately, so with 500 ms the call can
// take 1500 ms or more.
qint32 QueryEngineState(const QString &path, int timeoutMs, uint packageAccount)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs) || !TrustedPeer(socket.socketDescriptor(), packageAccount))
        return 0;
    socket.write(Frame(ENG_QUERY_STATE, 0));
    if (!socket.waitForBytesWritten(timeoutMs))
        return 0;
    QByteArray answer;
    // A stream may deliver the 4 bytes in pieces, so they are collected until complete or a wait
    // fails.
    while (answer.size() < 4 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.size() >= 4 ? qFromLittleEndian<qint32>(answer.constData()) : 0;
}

bool SendEngineMessage(const QString &path, quint32 wParam, qint32 lParam, uint packageAccount)
{
    TEngineMessageClient client(path, packageAccount);
    return client.Post(wParam, lParam);
}
