/*
 * Lays out receipt messages and turns finished receipt lines, including the cut, into the bytes of
 * a printer job.
 */
#include "touchcore/rawtext.h"

#include "core/gbk.h"
#include "touchcore/resstr.h"

QString CaptionedMessage(const QString &key, const QVariantList &args, int width)
{
    const QString line = ResFormat(key, args);
    // Measured in the unfilled text, where the caption ends at the first '%': "餐台:[%s]%s" gives 4.
    // Filling leaves the text before it unchanged, so the same position splits the finished line.
    const qsizetype value = ResText(key).indexOf(QLatin1Char('%'));
    if (value < 0)
        return line;
    return CaptionedText(line.left(value), line.mid(value), width);
}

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
    // The cut is part of the repeated text, so each copy gets its own. With `copies` at 0 the job
    // is empty.
    QByteArray job;
    for (int copy = 0; copy < copies; ++copy)
        job += text;
    return job;
}
