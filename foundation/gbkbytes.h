#pragma once

#include <QByteArray>
#include <QString>

// The code-page-936 (GBK) bytes of `text`, through iconv. A character that GBK cannot hold
// becomes `replacement`, so a conversion never fails.
QByteArray GbkBytes(const QString &text, const QByteArray &replacement);
