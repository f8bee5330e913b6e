#include "order/touchprint.h"

#include "core/gbk.h"
#include "core/globals.h"
#include "devices/printqueue.h"
#include "devices/rawprinter.h"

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

void PrintRawText(const QStringList &lines, int copies)
{
    const QString printer = gPosPrint.PosPrint.trimmed();
    if (printer.isEmpty() || printer == QStringLiteral("无") || !AnyPrinterInstalled({printer}))
        return;
    // The queue bounds the wait by its own time-outs; its outcome is not shown.
    SendRawJob(printer, RawTextBytes(lines, copies));
}
