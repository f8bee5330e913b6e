/*
 * Turns receipt lines into raw printer bytes, or draws title, body and foot through the printer
 * driver. The raw way first gathers a layout, from the station's settings or from given values;
 * ReceiptBytes then joins text, logo, cuts and drawer kick into one job for the printer's queue. A
 * caller either waits for the answer or returns at once and has a failure shown later. The driver
 * way works on the shared gReceiptPrinter, changing its font as it goes.
 */
#include "devices/posprint.h"

#include "controls/kwprint.h"
#include "devices/core/escpos.h"
#include "devices/posprintbmp.h"
#include "devices/printqueue.h"
#include "devices/core/rawprinter.h"
#include "core/gbk.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "foundation/housefont.h"

#include <QRegularExpression>

void ShowPrintFailure(const QString &text)
{
    Prompts().Message(TPromptKind::ErrorBox, text, gProductTitle);
}

void ShowLatePrintFailure(const TOpenModals &handedOver, const QString &text)
{
    TellWhenFree(handedOver, [text] { ShowPrintFailure(text); });
}

QString PrinterFailureText(const QString &printer, const QString &why)
{
    return QStringLiteral("打印失败:打印机 ") + printer + QLatin1Char(' ') + why;
}

namespace {

// The default argument is read at each call, so a newly chosen receipt printer counts at once.
bool NoReceiptPrinter(const QString &printer = gPosPrint.PosPrint)
{
    return printer.isEmpty() || printer == QStringLiteral("无");
}

// The logo's bit image when it is switched on and its picture can be read; none else.
QByteArray ReceiptLogo(bool on, const QString &file)
{
    return on && !file.isEmpty() ? TPosPrintBmp(file).GetPrintData() : QByteArray();
}

// Lines of a text as a list of lines holds them: none for an empty text, no empty line after
// a closing line break.
QStringList TextLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The pair "\r\n" stands first so that it counts as one break, not two: "a\r\nb\r\n" splits
    // into "a", "b" and an empty end, which is dropped, leaving two lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TReceiptLayout StationReceiptLayout()
{
    TReceiptLayout layout;
    layout.Kind = ReadSettingInt(PosLayoutKey(QStringLiteral("KWComboBox_Pos_Dyjlx")), 0);
    layout.TitleSize = ReadSettingInt(PosLayoutKey(QStringLiteral("KWComboBox_Pos_Font")), 0);
    layout.CharsPerLine = ReceiptCharsPerLine();
    layout.Cut = gPosPrint.PosCut;
    layout.OpenBox = gPosPrint.PosOpenBox;
    layout.Logo = ReceiptLogo(ReadSettingBool(PosLayoutKey(QStringLiteral("CheckBox_Pos_Logo")), false),
                              ReadSetting(PosLayoutKey(QStringLiteral("KWEdit_Pos_Logo")), QString()));
    return layout;
}

TReceiptLayout ReceiptLayoutOf(const QVariantMap &values, int width)
{
    TReceiptLayout layout;
    // A key missing from the values reads as 0 or false, so cut and drawer are then off although
    // the struct starts them as true.
    layout.Kind = values.value(QStringLiteral("KWComboBox_Pos_Dyjlx")).toInt();
    layout.TitleSize = values.value(QStringLiteral("KWComboBox_Pos_Font")).toInt();
    layout.CharsPerLine = ReceiptCharsPerLine(width);
    layout.Cut = values.value(QStringLiteral("cb_PosCut")).toBool();
    layout.OpenBox = values.value(QStringLiteral("cb_PosBox")).toBool();
    layout.Logo = ReceiptLogo(values.value(QStringLiteral("CheckBox_Pos_Logo")).toBool(),
                              values.value(QStringLiteral("KWEdit_Pos_Logo")).toString());
    return layout;
}

QByteArray ReceiptBytes(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies,
                        const TReceiptLayout &layout)
{
    QByteArray out;
    // With two copies, cut and drawer on, the bytes run: lines, cut, lines, cut, kick. An index
    // outside the list, such as -1, matches no line and leaves out the title or logo.
    for (int copy = 0; copy < copies; ++copy) {
        for (int j = 0; j < lines.size(); ++j) {
            if (j == titleLineIndex) {
                out += ReceiptFontCommand(layout.TitleSize, layout.Kind);
                out += ToGbk(CenterReceiptText(PrinterText(lines[j]), layout.CharsPerLine, layout.TitleSize));
                out += '\x0A';
                // The size command stays in force in the printer, so without this the lines after
                // the title would keep its size.
                out += ReceiptFontCommand(0, layout.Kind);
                continue;
            }
            if (j == logoLineIndex)
                out += layout.Logo;
            out += PrinterBytes(lines[j]);
            out += '\x0A';
        }
        if (layout.Cut)
            out += CutReceipt(layout.Kind);
    }
    if (layout.OpenBox)
        out += OpenDrawerCommand();
    return out;
}

namespace {

// The station's checks of a receipt printer; the failure (with `note`) shown when it fails. A
// network or device printer counts as installed (AnyPrinterInstalled), also one not saved yet.
bool ReceiptPrinterReady(const QString &printer = gPosPrint.PosPrint, const QString &note = QString())
{
    // This check comes first, so a station failing both hears that no printer is installed, not
    // that none is chosen.
    if (!AnyPrinterInstalled({printer})) {
        ShowPrintFailure(kNoPrinterInstalled + note);
        return false;
    }
    if (NoReceiptPrinter(printer)) {
        ShowPrintFailure(kNoReceiptPrinter + note);
        return false;
    }
    return true;
}

// Sends a receipt's bytes to `printer` as one job, waiting; a job the printer did not take is
// shown and must not pass as printed.
bool SendReceipt(const QString &printer, const QByteArray &bytes)
{
    // On the user-interface thread this wait runs an event loop that holds back user input but
    // still delivers other events, so program state may change before it returns.
    if (!SendRawJob(printer, bytes)) {
        ShowPrintFailure(kPrinterDriverError);
        return false;
    }
    return true;
}

} // namespace

void PrintRichEditLinesAside(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies,
                             const QString &storedNote)
{
    const QString note = QLatin1Char('\n') + storedNote;
    if (!ReceiptPrinterReady(gPosPrint.PosPrint, note))
        return;
    // The name is copied because the setting may change before the printer answers; the failure
    // must name the printer that got the job.
    const QString printer = gPosPrint.PosPrint;
    const TOpenModals handedOver;
    PrintRawJobsAside(printer, {ReceiptBytes(lines, titleLineIndex, logoLineIndex, copies, StationReceiptLayout())},
                      [printer, note, handedOver](const TPrintOutcome &outcome, int) {
                          if (!outcome.Printed)
                              ShowLatePrintFailure(handedOver, PrinterFailureText(printer, outcome.Error) + note);
                      });
}

bool PrintRichEditLines(const QStringList &lines, int titleLineIndex, int logoLineIndex, int copies)
{
    // When the check fails the bytes are not built, and only the check's own message is shown.
    return ReceiptPrinterReady()
           && SendReceipt(gPosPrint.PosPrint,
                          ReceiptBytes(lines, titleLineIndex, logoLineIndex, copies, StationReceiptLayout()));
}

bool PrintTestPage(const QString &printer, const QStringList &lines, TReceiptLayout layout)
{
    layout.OpenBox = false;
    return ReceiptPrinterReady(printer) && SendReceipt(printer, ReceiptBytes(lines, -1, 0, 1, layout));
}

void PrintTextReceipt(const QString &body, const QString &title, const QString &foot, int copies)
{
    if (InstalledPrinters().isEmpty() || NoReceiptPrinter() || body.isEmpty())
        return;
    // Each byte becomes one character here, so control bytes compare one to one. For such a body,
    // title, foot and copies are ignored.
    if (body == QString::fromLatin1(OpenDrawerCommand())) {
        if (!SendRawJob(gPosPrint.PosPrint, OpenDrawerCommand()))
            ShowPrintFailure(kPrinterDriverError);
        return;
    }

    TKWPrinter &printer = gReceiptPrinter;
    printer.SelectPrinter(gPosPrint.PosPrint);
    printer.SetTitle(QStringLiteral("Tavrin Pos Print"));
    // A reference, not a copy: each later assignment to `font` changes the font the printer
    // measures and prints with.
    QFont &font = printer.GetFont();
    font.setFamily(QStringLiteral("宋体"));
    font.setPointSize(9);

    const struct {
        QStringList lines;
        QFont font;
    } parts[] = {{TextLines(title), ToQFont(gPosPrint.PosTitleFont.Font)},
                 {TextLines(body), ToQFont(gPosPrint.PosBillFont.Font)},
                 {TextLines(foot), ToQFont(gPosPrint.PosFootFont.Font)}};

    const QFont plain = font;
    int length = (gPosPrint.PosBeginLine + gPosPrint.PosEndLine)
                 * (printer.TextHeight(QStringLiteral("国")) + printer.LineSpacing());
    // Lines are measured in the font they print in. Three body lines of height 40 with spacing 5
    // add 3 * 45 = 135 pixels.
    for (const auto &part : parts) {
        font = part.font;
        for (const QString &line : part.lines)
            length += printer.TextHeight(line) + printer.LineSpacing();
    }
    font = plain;
    // The size needs the finished sum in millimetres and must be set before the first document
    // begins; all copies share it.
    printer.SetPaperSize(gPosPrint.PosWidth, printer.PixelsToMM(length));

    const QString blank(QLatin1Char(' '));
    for (int copy = 0; copy < copies; ++copy) {
        printer.BeginDoc();
        font = plain;
        for (int i = 0; i <= gPosPrint.PosBeginLine; ++i)
            printer.PrintLine(blank);
        for (const auto &part : parts) {
            font = part.font;
            for (const QString &line : part.lines)
                printer.PrintLine(line);
        }
        // Otherwise the closing blank lines would take their height from the foot's font.
        font = plain;
        for (int i = 0; i <= gPosPrint.PosEndLine; ++i)
            printer.PrintLine(blank);
        printer.EndDoc();
    }
}
