/*
 * Hashes GBK bytes with Qt, then cuts the short key from the hex text, not the raw digest.
 */
#include "core/md5.h"

#include "core/gbk.h"

#include <QCryptographicHash>

QByteArray MD5String(const QString &text)
{
    return QCryptographicHash::hash(ToGbk(text), QCryptographicHash::Md5);
}

QString MD5ShortHex(const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex().mid(5, 10));
}
