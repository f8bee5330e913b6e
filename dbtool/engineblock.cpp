/*
 * Maps a named shared memory object that serves as a common board of two integers and a row of
 * coloured text slots, and handles the lock file that tells whether an engine runs. Until
 * OpenEngineBlock has succeeded, reads give zero or an empty slot and writes are dropped. The lock
 * functions need no mapping: TAliveMark holds an exclusive flock, and EngineAlive probes for it
 * through a descriptor of its own.
 */
#include "dbtool/engineblock.h"

#include "dbtool/enginemessages.h"
#include "core/gbk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray EngineBlockObjectName(const QString &blockName)
{
    // The only slash allowed is the leading one, so "a/b" becomes "/a_b".
    return '/' + QString(blockName).replace(u'/', u'_').toUtf8();
}

TEngineBlock::OpenResult TEngineBlock::OpenEngineBlock(const QString &blockName, uint packageAccount)
{
    // The former mapping goes first, so a failed open leaves the block unmapped instead of tied to
    // the old name.
    CloseEngineBlock();
    m_error.clear();
    const QByteArray name = EngineBlockObjectName(blockName);
    OpenResult result = obOpened;
    int fd = ::shm_open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL lets just one side create the object, so when both race here the loser gets
        // EEXIST and reports obOpened.
        fd = ::shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            result = obCreated;
            // Root's service engine shares it with the manager of the folder's account (should
            // that fail, root keeps it and that manager is refused).
            if (::geteuid() == 0 && packageAccount != 0) [[maybe_unused]]
                const int given = ::fchown(fd, packageAccount, gid_t(-1));
        } else if (errno == EEXIST) { // the other side made it meanwhile
            fd = ::shm_open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
        }
    }
    if (fd < 0) {
        m_error = QStringLiteral("无法打开通讯接口 %1: %2")
                      .arg(QString::fromUtf8(name), QString::fromLocal8Bit(strerror(errno)));
        return obFailed;
    }
    struct stat st {};
    // Another account could have taken the name, so the owner is checked on the opened descriptor,
    // after the fchown above and before anything is mapped.
    if (::fstat(fd, &st) != 0 || !TrustedAccount(st.st_uid, packageAccount)) {
        m_error =
            QStringLiteral("通讯接口 %1 被另一个账户 (%2) 占用.").arg(QString::fromUtf8(name), AccountName(st.st_uid));
        ::close(fd);
        return obFailed;
    }
    // A block made open to all by an earlier version is closed to others.
    if ((st.st_mode & 077) != 0 && (st.st_uid == ::geteuid() || ::geteuid() == 0))
        ::fchmod(fd, 0600);
    // The other side may have made it and not yet sized it; both size it alike.
    bool ok = st.st_size >= kEngineBlockSize || ::ftruncate(fd, kEngineBlockSize) == 0;
    // A failed ftruncate is turned into MAP_FAILED so that both failures leave by one branch. The
    // mapping stays valid after its descriptor is closed.
    void *view = ok ? ::mmap(nullptr, kEngineBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (view == MAP_FAILED) {
        m_error = QStringLiteral("无法映射通讯接口 ") + QString::fromUtf8(name);
        return obFailed;
    }
    m_data = static_cast<uchar *>(view);
    return result;
}

void TEngineBlock::CloseEngineBlock()
{
    // This only unmaps: without shm_unlink the object and its contents stay for the next open.
    if (m_data) {
        ::munmap(m_data, kEngineBlockSize);
        m_data = nullptr;
    }
}

void TEngineBlock::Clear()
{
    if (m_data)
        memset(m_data, 0, kEngineBlockSize);
}

qint32 TEngineBlock::ReadInt(int offset) const
{
    if (!IsMapped() || kEngineBlockSize < offset + 4)
        return 0;
    const uchar *p = m_data + offset;
    // The low byte comes first on every processor: 04 03 02 01 reads as 0x01020304.
    return qint32(quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
}

void TEngineBlock::WriteInt(int offset, qint32 value)
{
    if (!IsMapped() || kEngineBlockSize < offset + 4)
        return;
    uchar *p = m_data + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = uchar(quint32(value) >> (8 * i));
}

TEngineBlock::Slot TEngineBlock::ReadSlot(int index) const
{
    if (index < 0 || index >= kEngineSlotCount || !IsMapped())
        return {};
    // Slots start after the integers at 0 and 4. Each holds a length byte, the text area, then the
    // colour.
    const int offset = 8 + kEngineSlotSize * index;
    const auto *p = reinterpret_cast<const char *>(m_data) + offset;
    // The length byte can say up to 255, so it is capped to the text area.
    const int length = std::min(int(uchar(p[0])), kEngineSlotTextBytes);
    return {FromGbk(QByteArray(p + 1, length)), TColor(ReadInt(offset + 1 + kEngineSlotTextBytes))};
}

void TEngineBlock::WriteSlot(int index, const QString &text, TColor colour)
{
    if (index < 0 || index >= kEngineSlotCount || !IsMapped())
        return;
    const int offset = 8 + kEngineSlotSize * index;
    // GbkPrefix cuts between characters; left() then keeps the memcpy inside the text area even if
    // the encoder gives more bytes than GbkWidth counted.
    const QByteArray bytes = ToGbk(GbkPrefix(text, kEngineSlotTextBytes)).left(kEngineSlotTextBytes);
    auto *p = reinterpret_cast<char *>(m_data) + offset;
    p[0] = char(bytes.size());
    memcpy(p + 1, bytes.constData(), size_t(bytes.size()));
    WriteInt(offset + 1 + kEngineSlotTextBytes, qint32(colour));
}

QString GbkPrefix(const QString &text, int maxBytes, int *bytes)
{
    // For "ab中c" and maxBytes 3, a and b use 2 bytes and 中 would make 4, so the result is "ab"
    // with a count of 2.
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
    // A shared lock is refused with EWOULDBLOCK only while someone holds the exclusive one. If it
    // is granted, nobody does, and the close gives it back.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

qint32 AliveMarkPid(const QString &aliveMarkPath)
{
    QFile file(aliveMarkPath);
    // The file keeps its old pid after the launcher has gone, so the lock is asked first.
    if (!EngineAlive(aliveMarkPath) || !file.open(QIODevice::ReadOnly))
        return 0;
    return file.read(32).trimmed().toInt();
}

bool TAliveMark::Take(const QString &path)
{
    Release();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The lock comes before the truncation, so a launcher that loses here leaves the holder's pid
    // intact.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // The pid is for a person looking; the lock is what counts.
    }
    // The lock lasts as long as this descriptor, so it must stay open until Release.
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
