#pragma once

#include <QByteArray>
#include <QString>

// Code page 936: receipts, tickets, card data and quick codes count and send GBK bytes,
// where a Chinese character is two bytes wide.

// The GBK bytes of `text`; a character GBK cannot hold becomes '?'.
QByteArray ToGbk(const QString &text);
// The same with `replacement` in place of each character GBK cannot hold.
QByteArray ToGbk(const QString &text, const QByteArray &replacement);
// Text from GBK bytes; an invalid sequence becomes U+FFFD.
QString FromGbk(const QByteArray &bytes);
// True when byte `index` of `bytes` is the first byte of a double-byte character.
bool IsGbkLeadByte(const QByteArray &bytes, int index);
