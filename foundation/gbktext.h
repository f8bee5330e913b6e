#pragma once

#include <QByteArray>
#include <QString>

// GBK (code page 936) bytes, where older files or a byte-counted format need them.

// Characters that GBK cannot hold become '?'.
QByteArray ToGbk(const QString &text);
// Bytes that are not GBK become U+FFFD.
QString FromGbk(const QByteArray &bytes);
