// Packed backup files: the format other installations read, and damaged files refused whole.
#include "core/packfile.h"
#include "tests/support/gtestqt.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so a test that must tell a missing file from an
// empty one asks QFile::exists.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held. ASSERT_TRUE needs a function returning void and leaves only this
// helper when it fails; the bytes are on disk once the QFile is destroyed on return.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(PackFile, TenBytesPackWithTheirSizeAndUnpackExactly)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Tavrin_Cy_2024_3_5_9_7.Dat");
    const QByteArray ten("0123456789");
    Write(source, ten);

    const QString packed = PackFile(source);
    ASSERT_EQ(packed, source + ".zipx");
    const QByteArray bytes = Read(packed);
    // The first four bytes are the unpacked size, little-endian: ten is 0a 00 00 00.
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("0a000000"));
    // A zlib stream at the best compression level, checksum and all.
    EXPECT_EQ(bytes.mid(4, 2), QByteArray::fromHex("78da"));

    // With the source gone, the content read below can only come from unpacking.
    QFile::remove(source);
    EXPECT_EQ(UnpackFile(packed), source);
    EXPECT_EQ(Read(source), ten);
    EXPECT_TRUE(QFile::exists(packed)); // the packed file stays
}

TEST(PackFile, LargerAndEmptyFilesComeBackByteForByte)
{
    QTemporaryDir dir;
    QByteArray mixed;
    // Every seventh byte is random over the full range, the others follow the alphabet, so the
    // data compresses only in part and is different on each run.
    for (int i = 0; i < 300000; ++i)
        mixed.append(char(i % 7 == 0 ? QRandomGenerator::global()->bounded(256) : 'a' + i % 26));
    for (const QByteArray &content : {mixed, QByteArray()}) {
        const QString source = dir.filePath("backup.Dat");
        Write(source, content);
        const QString packed = PackFile(source);
        ASSERT_EQ(packed, source + ".zipx");
        QFile::remove(source);
        EXPECT_EQ(UnpackFile(packed), source);
        EXPECT_EQ(Read(source), content);
    }
}

TEST(PackFile, WhatCannotBePackedIsMailedAsItIs)
{
    QTemporaryDir dir;
    // PackFile reports failure by returning the path it was given, without throwing; success shows
    // in the added .zipx.
    EXPECT_EQ(PackFile(dir.filePath("missing.Dat")), dir.filePath("missing.Dat"));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.Dat.zipx")));

    // 2 GiB does not fit the signed size field (a sparse file: nothing is really written).
    const QString huge = dir.filePath("huge.Dat");
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1 << 31 is 2147483648, one more than a signed 32-bit field can hold; the cast comes first so
    // that the shift itself does not overflow.
    ASSERT_TRUE(f.resize(qint64(1) << 31));
    f.close();
    EXPECT_EQ(PackFile(huge), huge);
    EXPECT_FALSE(QFile::exists(huge + ".zipx"));
}

TEST(PackFile, DamagedFilesAreRefusedAndWriteNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("good.Dat");
    QByteArray content;
    // The numbers are the same on every run, so the damage below hits the same bytes each time.
    for (int i = 0; i < 5000; ++i)
        content += QByteArray::number(i * 7919) + ',';
    Write(source, content);
    const QByteArray good = Read(PackFile(source));
    const qint32 size = qint32(content.size());
    // Changes only the size field at the front. Asking for b.data() detaches the copy, so the good
    // bytes stay as they were.
    auto withSize = [&](qint32 s) {
        QByteArray b = good;
        qToLittleEndian<qint32>(s, b.data());
        return b;
    };
    QByteArray badChecksum = good;
    // A zlib stream ends with its checksum, so this leaves the compressed data intact and spoils
    // only the check on it.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x55);
    QByteArray badData = good;
    // The middle byte lies within the compressed data, far from the size field and the checksum.
    badData[badData.size() / 2] = char(badData[badData.size() / 2] ^ 0xff);

    // Each case breaks one thing: the claimed size, the length of the stream, or its bytes. Six
    // bytes are the size field plus the two-byte zlib header; three are one too few for the size
    // field.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"negative size", withSize(-1)},
        {"size beyond any stream of this length", withSize(0x7fffffff)},
        {"size one larger than the stream", withSize(size + 1)},
        {"size one smaller than the stream", withSize(size - 1)},
        {"stream cut short", good.left(good.size() - 6)},
        {"stream cut to its header", good.left(6)},
        {"bytes after the stream", good + "more"},
        {"checksum damaged", badChecksum},
        {"data damaged", badData},
        {"no header", good.left(3)},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString packed = dir.filePath("damaged.Dat.zipx");
        const QString target = dir.filePath("damaged.Dat");
        Write(packed, c.bytes);
        // Each damaged file is tried twice: with an earlier file under the target name, which must
        // keep its content, and then without one, where none may appear.
        Write(target, "earlier file");
        EXPECT_THROW(UnpackFile(packed), EPackError);
        EXPECT_EQ(Read(target), QByteArray("earlier file"));
        QFile::remove(target);
        EXPECT_THROW(UnpackFile(packed), EPackError);
        EXPECT_FALSE(QFile::exists(target));
        // No temporary file is left either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"damaged.Dat.zipx", "good.Dat", "good.Dat.zipx"}));
    }
}

TEST(PackFile, PackedAndUnpackedFilesAreTheOwnersAlone)
{
    // A backup holds every operator's password hash: whatever the umask, and whatever mode a
    // file of that name had, only the owner may read what packing and unpacking write.
    QTemporaryDir dir;
    const QString source = dir.filePath("Tavrin_Cy_2024_3_5_9_7.Dat");
    Write(source, "PGDMP secret hashes");
    // Under 022 an ordinary new file comes out as 0644, so a result of 0600 cannot be owed to the
    // umask.
    const mode_t old = ::umask(022);
    const QString packed = PackFile(source);
    ASSERT_EQ(packed, source + ".zipx");
    // The target already exists and is made readable by all, so unpacking must not keep the mode
    // of the file it replaces.
    Write(source, "an older unpacked copy");
    ::chmod(QFile::encodeName(source).constData(), 0644);
    const QString unpacked = UnpackFile(packed);
    ::umask(old);
    for (const QString &file : {packed, unpacked}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask drops the file type bits, which st_mode holds as well.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
    EXPECT_EQ(Read(unpacked), "PGDMP secret hashes");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no part left
}
