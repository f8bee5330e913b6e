/*
 * Packs a file into a zlib stream behind a four-byte size header and unpacks it again, piece by
 * piece, so memory use does not grow with the file. Both directions write through TPrivateOutput,
 * whose temporary file gets the target's name only at commit; leaving earlier destroys the object
 * and its file. PackFile reports a failure by returning its input path, UnpackFile by throwing
 * EPackError.
 */
#include "core/packfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <cstdio>
#include <limits>
#include <unistd.h>

namespace {

const QString kPackedSuffix = QStringLiteral(".zipx");
constexpr qint64 kChunk = 1 << 16;

// The unpacked name: the packed name without its ".zipx".
QString UnpackedName(const QString &packedPath)
{
    // "a.bak.zipx" becomes "a.bak"; a name without the suffix gets one added, so the target is
    // never the packed file itself.
    return packedPath.endsWith(kPackedSuffix) ? packedPath.chopped(kPackedSuffix.size())
                                              : packedPath + QStringLiteral(".unpacked");
}

// A file of its owner alone: written under a temporary name beside the target, created 0600
// (backups hold every operator's password hash), and renamed into place only once whole.
class TPrivateOutput {
public:
    // The temporary file lies in the target's own folder because rename works only within one file
    // system.
    explicit TPrivateOutput(const QString &target)
        : m_target(target), m_part(QFileInfo(target).absolutePath() + QStringLiteral("/.")
                                   + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"))
    {}
    bool open() { return m_part.open(); }
    qint64 write(const char *data, qint64 size) { return m_part.write(data, size); }
    bool commit()
    {
        // The order matters: Qt's buffer goes to the system, the system's to the disk, and only
        // then does the name change, replacing an existing target in one step. Renaming first
        // could leave a partial file under the final name after a crash.
        if (!m_part.flush() || ::fsync(m_part.handle()) != 0
            || std::rename(QFile::encodeName(m_part.fileName()).constData(), QFile::encodeName(m_target).constData())
                   != 0)
            return false;
        // The temporary name is gone after the rename, so there is nothing left for the destructor
        // to remove.
        m_part.setAutoRemove(false);
        return true;
    }

private:
    QString m_target;
    QTemporaryFile m_part;
};

} // namespace

QString PackFile(const QString &path)
{
    QFile in(path);
    // The size field is a signed 32-bit number, so 2147483647 bytes is the largest source.
    if (!in.open(QIODevice::ReadOnly) || in.size() > std::numeric_limits<qint32>::max())
        return path;
    const QString packed = path + kPackedSuffix;
    TPrivateOutput out(packed);
    if (!out.open())
        return path;
    uchar header[4];
    // The byte order is fixed whatever the machine: 1000 is stored as E8 03 00 00.
    qToLittleEndian<qint32>(static_cast<qint32>(in.size()), header);
    out.write(reinterpret_cast<const char *>(header), 4);

    // Zeroed allocator fields make zlib use its default allocation.
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return path;
    QByteArray input;
    QByteArray output(kChunk, Qt::Uninitialized);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    do {
        input = in.read(kChunk);
        // An empty read alone is no error: an empty source still goes on to Z_FINISH and yields a
        // valid empty stream.
        if (input.isEmpty() && in.error() != QFileDevice::NoError) {
            ok = false;
            break;
        }
        // Z_FINISH goes with the last piece and makes deflate write out the rest and the checksum.
        // A source of 100000 bytes is read as 65536 and then 34464, the second with Z_FINISH.
        flush = in.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef *>(input.data());
        z.avail_in = static_cast<uInt>(input.size());
        // A full output buffer may mean that deflate holds more, so it is called again until it
        // leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = static_cast<uInt>(output.size());
            deflate(&z, flush);
            const qint64 produced = output.size() - z.avail_out;
            if (out.write(output.constData(), produced) != produced)
                ok = false;
        } while (z.avail_out == 0 && ok);
    } while (flush != Z_FINISH && ok);
    deflateEnd(&z);
    // Nothing is left behind unless it commits.
    if (!ok || !out.commit())
        return path;
    return packed;
}

QString UnpackFile(const QString &packedPath)
{
    QFile in(packedPath);
    if (!in.open(QIODevice::ReadOnly))
        throw EPackError(QStringLiteral("无法打开文件 %1").arg(packedPath));
    const QByteArray header = in.read(4);
    if (header.size() != 4)
        throw EPackError(QStringLiteral("压缩文件已损坏：文件头不完整"));
    // A number with the top bit set reads as negative and is refused below. A file of 1004 bytes
    // has 1000 bytes of stream, so sizes up to 1100000 pass.
    const qint32 size = qFromLittleEndian<qint32>(header.constData());
    // A stream expands at most about a thousand times: a larger size is no size of this file.
    if (size < 0 || (size > 0 && (in.size() - 4) * 1100 < size))
        throw EPackError(QStringLiteral("压缩文件已损坏：文件大小 %1 不可信").arg(size));

    const QString target = UnpackedName(packedPath);
    TPrivateOutput out(target);
    if (!out.open())
        throw EPackError(QStringLiteral("无法写入文件 %1").arg(target));

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EPackError(QStringLiteral("解压缩失败"));
    QByteArray input;
    QByteArray output(kChunk, Qt::Uninitialized);
    qint64 written = 0;
    int status = Z_OK;
    // Errors in the loop are kept as text instead of thrown, so that inflateEnd runs before the
    // exception leaves.
    QString failure;
    while (status != Z_STREAM_END && failure.isEmpty()) {
        input = in.read(kChunk);
        if (input.isEmpty()) {
            failure = QStringLiteral("压缩文件已损坏：数据不完整");
            break;
        }
        z.next_in = reinterpret_cast<Bytef *>(input.data());
        z.avail_in = static_cast<uInt>(input.size());
        // One piece of input can fill the output buffer many times over.
        while (z.avail_in > 0 && status != Z_STREAM_END) {
            z.next_out = reinterpret_cast<Bytef *>(output.data());
            z.avail_out = static_cast<uInt>(output.size());
            // Z_STREAM_END comes only after zlib has compared the stream's checksum.
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                failure = QStringLiteral("压缩文件已损坏：%1").arg(QString::fromLatin1(z.msg ? z.msg : "数据错误"));
                break;
            }
            const qint64 produced = output.size() - z.avail_out;
            written += produced;
            // Checked before the write, so no more bytes than the header states are ever written
            // out.
            if (written > size) {
                failure = QStringLiteral("压缩文件已损坏：数据比记录的大小长");
                break;
            }
            if (out.write(output.constData(), produced) != produced) {
                failure = QStringLiteral("无法写入文件 %1").arg(target);
                break;
            }
        }
        // Bytes after the end of the stream mean the file is not what it claims to be.
        if (status == Z_STREAM_END && (z.avail_in > 0 || !in.atEnd()))
            failure = QStringLiteral("压缩文件已损坏：数据流之后还有多余的数据");
    }
    inflateEnd(&z);
    // A stream may end properly and still hold less than the header states.
    if (failure.isEmpty() && written != size)
        failure = QStringLiteral("压缩文件已损坏：数据比记录的大小短");
    if (!failure.isEmpty())
        throw EPackError(failure);
    if (!out.commit())
        throw EPackError(QStringLiteral("无法写入文件 %1").arg(target));
    return target;
}
