#include "order/touchprint.h"

#include "core/globals.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"

void PrintRawText(const QStringList &lines, int copies)
{
    const QString printer = gPosPrint.PosPrint.trimmed();
    if (printer.isEmpty() || printer == QStringLiteral("无") || !AnyPrinterInstalled({printer}))
        return;
    // The queue bounds the wait by its own time-outs; its outcome is not shown.
    SendRawJob(printer, RawTextBytes(lines, copies));
}
