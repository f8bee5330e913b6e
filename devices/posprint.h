#pragma once

// Printing a prepared receipt: raw on the receipt printer, line by line with its title and
// logo, or through the printer's driver.

#include "foundation/tellwhenfree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a raw receipt takes from the station's settings.
struct TReceiptLayout {
    int Kind = 0;      // printer kind 0..8
    int TitleSize = 0; // 0 normal, 1 double height, 2 double width, 3 both
    int CharsPerLine = 32;
    bool Cut = true;
    bool OpenBox = true;
    QByteArray Logo; // bit image printed before the logo line; empty for none
};

// The layout of the station's receipt printer; the logo is read when it is switched on and
// left out when its picture cannot be read.
TReceiptLayout StationReceiptLayout();
// The layout that the receipt layout's `values` (by control name, as the settings form shows
// them: printer kind, title size, cut, drawer, logo) give on paper `width` millimetres wide.
TReceiptLayout ReceiptLayoutOf(const QVariantMap &values, int width);

// The bytes of a receipt: each of `lines` (one entry may hold several line feeds) followed by
// a line feed, the title line centred in the title size, the logo before the logo line (never
// before the title line), a cut after each copy and one drawer kick after the last.
QByteArray ReceiptBytes(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies,
                        const TReceiptLayout &layout);

// Prints `lines` raw on the station's receipt printer as one job. A failure is shown and
// nothing is printed; true when the printer took the whole job.
bool PrintRichEditLines(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies);

// The settings' test page: `lines` raw on `printer` (the one shown, saved or not) in `layout`,
// one copy, no title line, the logo before the first line, and never the drawer kick: a test
// page is no sale. The checks and failures are PrintRichEditLines's, of that printer; true when
// the printer took the whole job.
bool PrintTestPage(const QString &printer, const QStringList &lines, TReceiptLayout layout);

// As PrintRichEditLines without waiting for the printer: the job goes to the printer's queue
// and a failure is shown when it comes (ShowLatePrintFailure), naming the printer and ending
// with `storedNote`.
void PrintRichEditLinesAside(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies,
                             const QString &storedNote);

// Prints body, title and foot through the driver of the receipt printer on paper as long as
// the texts. A body that is exactly the drawer command is sent raw, so the drawer opens instead
// of the command printing as characters. Skips silently when no printer is installed, no
// receipt printer is chosen or the body is empty.
void PrintTextReceipt(const QString &body, const QString &title, const QString &foot, int copies);

// Shows a printing failure in the error box, which stays until the person closes it.
void ShowPrintFailure(const QString &text);
// The same for a failure that arrives after the job was handed over (`handedOver`: what was
// open then): told when nothing the person opened since is in front (TellWhenFree).
void ShowLatePrintFailure(const TOpenModals &handedOver, const QString &text);

// Texts of the printing failures.
inline const QString kNoPrinterInstalled = QStringLiteral("打印失败:没有安装打印机");
inline const QString kNoReceiptPrinter = QStringLiteral("打印失败:请选择小票打印机");
inline const QString kPrinterDriverError = QStringLiteral("打印失败:打印机驱动出错");
// A job `printer` did not take, with why (TPrintOutcome::Error).
QString PrinterFailureText(const QString &printer, const QString &why);
