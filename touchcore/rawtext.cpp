#include "touchcore/rawtext.h"

#include "core/gbk.h"

QString RawCutCommand()
{
    return QString::fromLatin1("\x1d\x56\x31", 3);
}

QByteArray RawTextBytes(const QStringList &lines, int copies)
{
    QByteArray text;
    for (const QString &line : lines)
        text += ToGbk(line) + "\r\n";
    QByteArray job;
    for (int copy = 0; copy < copies; ++copy)
        job += text;
    return job;
}
