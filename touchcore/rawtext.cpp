#include "touchcore/rawtext.h"

#include "core/gbk.h"

QString RawCutCommand()
{
    return QString::fromLatin1("\x1d\x56\x31", 3);
}

QByteArray RawTextBytes(const QStringList &lines, int copies)
{
    QByteArray text;
    // The cut is the program's own command; every other line is text.
    for (const QString &line : lines)
        text += (line == RawCutCommand() ? line.toLatin1() : PrinterBytes(line)) + "\r\n";
    QByteArray job;
    for (int copy = 0; copy < copies; ++copy)
        job += text;
    return job;
}
