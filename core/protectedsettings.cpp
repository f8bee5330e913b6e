/*
 * Encrypts and decrypts single setting strings with libsodium's secretbox under one key kept in a
 * file. ProtectSetting and UnprotectSetting both fetch the key through InstallationKey, which
 * initialises the library, reads the file and makes it when it is missing. The key is read from
 * disk again on each such call, so a changed path takes effect at the next one. keyMutex guards
 * the path override and stays held while the key is read or made, so threads of one process do not
 * race to create it.
 */
#include "core/protectedsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kMarker[] = "enc:v1:";

QMutex keyMutex;
QString keyPathOverride;

void EnsureSodium()
{
    // The static initialiser runs sodium_init once, even when several threads arrive together. It
    // returns 1 when the library was already initialised, so only a negative result counts as
    // failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw ProtectedSettingError("libsodium could not be initialised");
}

QByteArray ReadKeyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte more than a key is asked for: a file that is too long gives 33 bytes instead of 32
    // and fails the size test in InstallationKey, rather than being cut to a usable length.
    return file.read(crypto_secretbox_KEYBYTES + 1);
}

// Makes the key file once. Two programs may race here: each writes a private temporary file
// and links it into place; link() fails for the loser, which then reads the winner's key.
void CreateKeyFile(const QString &path)
{
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new." + QByteArray::number(::getpid());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw ProtectedSettingError("cannot create the key file " + path.toStdString());
    // A failed write is remembered and thrown only at the end, so the key is wiped, the descriptor
    // closed and the temporary file removed either way.
    const bool written = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key);
    sodium_memzero(key, sizeof key);
    // Made by root (the engine manager): hand it to the owner of the program folder, so the
    // restaurant programs running as that user can read it.
    if (::geteuid() == 0) {
        struct stat folder {};
        const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
        if (::stat(dir.constData(), &folder) == 0 && ::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
            // Root can always read it; the programs then fail clearly on reading.
        }
    }
    ::fsync(fd);
    ::close(fd);
    // Only a fully written file is linked, so no reader finds half a key under the final name.
    if (written)
        (void)::link(temp.constData(), target.constData());
    ::unlink(temp.constData());
    if (!written)
        throw ProtectedSettingError("cannot write the key file " + path.toStdString());
}

// The key file in use; keyMutex held.
QString KeyFileLocked()
{
    return keyPathOverride.isEmpty() ? ProtectedSettingsKeyPath() : keyPathOverride;
}

QByteArray InstallationKey()
{
    EnsureSodium();
    QMutexLocker locker(&keyMutex);
    const QString path = KeyFileLocked();
    QByteArray key = ReadKeyFile(path);
    // Only a missing file leads to a new key. One that exists but is empty falls through to the
    // size test and throws, since a different key could not decrypt the settings already stored.
    if (key.isEmpty() && !QFile::exists(path)) {
        CreateKeyFile(path);
        key = ReadKeyFile(path);
    }
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw ProtectedSettingError("the key file " + path.toStdString() + " cannot be read or is damaged");
    return key;
}

} // namespace

QString ProtectedSettingsKeyPath(const QString &programFile)
{
    const QString program = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    QString folder = QFileInfo(program).absolutePath();
    const auto leaveFolder = [&folder](const char *name) {
        if (QFileInfo(folder).fileName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            folder = QFileInfo(folder).path();
    };
    // The order matters: /r/MSDE/Binn/x becomes /r/MSDE and then /r, while /r/MSDE/x skips the
    // first step and also ends at /r. Reversed, the first would stop at /r/MSDE.
    leaveFolder("Binn"); // the engine launcher, MSDE/Binn/
    leaveFolder("MSDE"); // the engine manager
    return QDir(folder).filePath(QStringLiteral("protected.key"));
}

void SetProtectedSettingsKeyPath(const QString &path)
{
    QMutexLocker locker(&keyMutex);
    keyPathOverride = path;
}

QString ProtectedSettingsKeyFile()
{
    QMutexLocker locker(&keyMutex);
    return KeyFileLocked();
}

bool IsProtectedSetting(const QString &stored)
{
    return stored.startsWith(QLatin1String(kMarker));
}

QString ProtectSetting(const QString &plain)
{
    const QByteArray key = InstallationKey();
    const QByteArray message = plain.toUtf8();
    // The box holds 24 bytes of nonce, 16 of authentication tag and then the ciphertext, as long
    // as the UTF-8 text. Six ASCII characters give 46 bytes, which Base64 turns into 64 characters
    // after the marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QLatin1String(kMarker) + QString::fromLatin1(box.toBase64());
}

QString UnprotectSetting(const QString &stored)
{
    if (!IsProtectedSetting(stored))
        return stored;
    // sizeof counts the terminating zero, so the offset is 8 - 1 = 7, the first character after
    // the marker.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(sizeof kMarker) - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    // Exactly 40 bytes is valid and decrypts to an empty string; anything shorter would give the
    // buffer below a negative size.
    if (!decoded || box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw ProtectedSettingError("a protected setting is damaged");
    const QByteArray key = InstallationKey();
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        throw ProtectedSettingError("a protected setting cannot be decrypted: it was altered or "
                                    "made with another installation's key file");
    return QString::fromUtf8(plain);
}
