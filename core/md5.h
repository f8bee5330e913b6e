#pragma once

#include <QByteArray>
#include <QString>

// The key of member card passwords: ten hexadecimal characters of the MD5 digest of the
// password's GBK bytes (rows already stored were made from those bytes); core/cardpassword.h
// stores it only hashed.

// The 16-byte MD5 digest of the GBK bytes of `text`; a character outside GBK counts as '?'.
QByteArray MD5String(const QString &text);

// Characters 6 to 15 of the digest written as 32 lower-case hexadecimal digits.
QString MD5ShortHex(const QByteArray &digest);
