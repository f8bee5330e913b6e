#include "dbtool/engineblock.h"

#include "foundation/gbk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEngineBlock::OpenResult TEngineBlock::OpenEngineBlock(const QString &blockName)
{
    CloseEngineBlock();
    m_memory.setKey(blockName);
    if (m_memory.attach(QSharedMemory::ReadWrite))
        return obOpened;
    if (m_memory.error() == QSharedMemory::NotFound && m_memory.create(kEngineBlockSize))
        return obCreated;
    // The other side may have created it meanwhile.
    if (m_memory.error() == QSharedMemory::AlreadyExists && m_memory.attach(QSharedMemory::ReadWrite))
        return obOpened;
    return obFailed;
}

void TEngineBlock::CloseEngineBlock()
{
    if (m_memory.isAttached())
        m_memory.detach();
}

qint32 TEngineBlock::ReadInt(int offset) const
{
    if (!IsMapped() || m_memory.size() < offset + 4)
        return 0;
    const auto *p = static_cast<const uchar *>(m_memory.constData()) + offset;
    return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
}

void TEngineBlock::WriteInt(int offset, qint32 value)
{
    if (!IsMapped() || m_memory.size() < offset + 4)
        return;
    auto *p = static_cast<uchar *>(m_memory.data()) + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(quint32(value) >> (8 * i));
}

TEngineBlock::Slot TEngineBlock::ReadSlot(int index) const
{
    if (index < 0 || index >= kEngineSlotCount || !IsMapped())
        return {};
    const int offset = 8 + kEngineSlotSize * index;
    const auto *p = static_cast<const char *>(m_memory.constData()) + offset;
    const int length = std::min(int(uchar(p[0])), kEngineSlotTextBytes);
    return {FromGbk(QByteArray(p + 1, length)), TColor(ReadInt(offset + 1 + kEngineSlotTextBytes))};
}

void TEngineBlock::WriteSlot(int index, const QString &text, TColor colour)
{
    if (index < 0 || index >= kEngineSlotCount || !IsMapped())
        return;
    const int offset = 8 + kEngineSlotSize * index;
    const QByteArray bytes = ToGbk(GbkPrefix(text, kEngineSlotTextBytes)).left(kEngineSlotTextBytes);
    auto *p = static_cast<char *>(m_memory.data()) + offset;
    p[0] = char(bytes.size());
    memcpy(p + 1, bytes.constData(), size_t(bytes.size()));
    WriteInt(offset + 1 + kEngineSlotTextBytes, qint32(colour));
}

QString GbkPrefix(const QString &text, int maxBytes, int *bytes)
{
    int used = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const int w = GbkWidth(text[n]);
        if (used + w > maxBytes)
            break;
        used += w;
    }
    if (bytes)
        *bytes = used;
    return text.left(n);
}

bool EngineAlive(const QString &aliveMarkPath)
{
    const int fd = ::open(QFile::encodeName(aliveMarkPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool TAliveMark::Take(const QString &path)
{
    Release();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // The pid is for a person looking; the lock is what counts.
    }
    m_fd = fd;
    return true;
}

void TAliveMark::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // drops the lock
        m_fd = -1;
    }
}
