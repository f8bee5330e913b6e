/*
 * Hashes text over its GBK bytes, not UTF-16 or UTF-8.
 */
#include "foundation/md5.h"

#include "foundation/gbkbytes.h"

#include <QCryptographicHash>

QByteArray MD5String(const QString &text)
{
    return QCryptographicHash::hash(GbkBytes(text, QByteArrayLiteral("?")),
                                    QCryptographicHash::Md5);
}

QString MD5ShortHex(const QByteArray &digest)
{
    // Skips five hex digits and keeps digits 6 to 15 of 32.
    return QString::fromLatin1(digest.toHex().mid(5, 10));
}
