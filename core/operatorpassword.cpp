/*
 * Hashes operator passwords with libsodium and checks typed ones against the stored text. The
 * prefix of the stored text decides how: a hash is verified by libsodium, anything else is
 * compared as it stands.
 */
#include "core/operatorpassword.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void EnsureSodium()
{
    // Runs once per process; sodium_init returns 1 when the library was initialised before, so
    // only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

const char kHashPrefix[] = "$argon2id$";

} // namespace

QString OperatorPasswordHash(const QString &plain)
{
    EnsureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool IsOperatorPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(kHashPrefix));
}

bool OperatorPasswordMatches(const QString &typed, const QString &stored)
{
    if (!IsOperatorPasswordHash(stored))
        return typed == stored;
    EnsureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    // The stored string carries its own salt and cost limits, so hashes made under other limits
    // still verify.
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
           == 0;
}
