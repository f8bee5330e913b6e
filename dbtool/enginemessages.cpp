#include "dbtool/enginemessages.h"

#include "dbtool/enginepackage.h"

#include <QtEndian>

namespace {

constexpr int kFrameSize = 8;

QByteArray Frame(quint32 wParam, qint32 lParam)
{
    QByteArray frame(kFrameSize, Qt::Uninitialized);
    qToLittleEndian(wParam, frame.data());
    qToLittleEndian(lParam, frame.data() + 4);
    return frame;
}

} // namespace

TEngineMessageServer::TEngineMessageServer(Handler handle, QObject *parent)
    : QObject(parent), m_handle(std::move(handle))
{
    connect(&m_server, &QLocalServer::newConnection, this, &TEngineMessageServer::Accept);
}

bool TEngineMessageServer::Listen(const QString &name)
{
    // An abstract socket: no file to leave behind, reachable by an engine run by any account.
    m_server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    return m_server.listen(name);
}

void TEngineMessageServer::Close()
{
    m_server.close();
}

void TEngineMessageServer::Accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        Read(socket);
    }
}

void TEngineMessageServer::Read(QLocalSocket *socket)
{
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
    m_socket.abort();
    m_socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    m_socket.connectToServer(m_path);
    return m_socket.waitForConnected(1000);
}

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

qint32 QueryEngineState(const QString &path, int timeoutMs)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return 0;
    socket.write(Frame(ENG_QUERY_STATE, 0));
    if (!socket.waitForBytesWritten(timeoutMs))
        return 0;
    QByteArray answer;
    while (answer.size() < 4 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.size() >= 4 ? qFromLittleEndian<qint32>(answer.constData()) : 0;
}

bool SendEngineMessage(const QString &path, quint32 wParam, qint32 lParam)
{
    TEngineMessageClient client(path);
    return client.Post(wParam, lParam);
}
