/*
 * Prints plain text through a painter on a printer object that is made on first use. Choose the
 * printer and paper first, then call BeginDoc, PrintLine for each line, and EndDoc; m_position
 * carries the vertical place from one line to the next. Measuring and unit conversion also go
 * through Printer(), so they too can create the object.
 */
#include "controls/kwprint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Line printers whose printer object exists; a printer object must go before the
// application does. Never freed: the program's own line printer outlives every other static.
std::set<TKWPrinter *> &LivePrinters()
{
    static auto *printers = new std::set<TKWPrinter *>;
    return *printers;
}

// Tenths of a millimetre, halves to even.
double ToTenths(double millimetres)
{
    // nearbyint uses the current rounding mode, by default ties to even: 80.25 becomes 802.5, then
    // 802, then 80.2.
    return std::nearbyint(millimetres * 10) / 10;
}

const QChar kFullWidthChar(0x56FD); // 国

} // namespace

TKWPrinter gReceiptPrinter;

TKWPrinter::TKWPrinter() = default;

TKWPrinter::~TKWPrinter()
{
    // Erasing does nothing when this printer was never used or was already released.
    LivePrinters().erase(this);
}

void TKWPrinter::ReleaseAllPrinters()
{
    for (TKWPrinter *p : LivePrinters()) {
        // The painter goes first, as it must not outlive the device it paints on.
        p->m_painter.reset();
        p->m_printer.reset();
    }
    LivePrinters().clear();
}

QPrinter *TKWPrinter::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Positions count from the paper's corner, not from the printable area.
        m_printer->setFullPage(true);
        m_names = QPrinterInfo::availablePrinterNames();
        if (LivePrinters().empty())
            qAddPostRoutine(&TKWPrinter::ReleaseAllPrinters);
        LivePrinters().insert(this);
    }
    return m_printer.get();
}

void TKWPrinter::SelectPrinter(const QString &name)
{
    // This must come first: it fills m_names, a list taken once when the printer object is made.
    QPrinter *printer = Printer();
    const QString chosen = m_names.contains(name) ? name : QPrinterInfo::defaultPrinterName();
    // With no printer at all there is nothing to select; the current output stays.
    if (!chosen.isEmpty() && chosen != printer->printerName())
        printer->setPrinterName(chosen);
}

void TKWPrinter::SetTitle(const QString &title)
{
    Printer()->setDocName(title);
}

int TKWPrinter::TextHeight(const QString &text)
{
    Q_UNUSED(text) // a line's height is the font's, whatever it holds
    return QFontMetrics(m_font, Printer()).height();
}

int TKWPrinter::FullWidthCharHeight()
{
    return TextHeight(QString(kFullWidthChar));
}

int TKWPrinter::PixelsToMM(int pixels)
{
    // Fractions are cut off: at 600 dpi, 1 mm becomes 23 pixels, and 23 pixels convert back to 0
    // mm.
    return int(pixels * 25.4 / Printer()->resolution());
}

int TKWPrinter::MMToPixels(double millimetres)
{
    return int(millimetres * Printer()->resolution() / 25.4);
}

void TKWPrinter::SetPaperSize(double widthMM, double lengthMM)
{
    const double width = ToTenths(std::clamp(widthMM, kMinWidth, kMaxWidth));
    const double length = ToTenths(std::clamp(lengthMM, kMinLength, kMaxLength));
    QPrinter *printer = Printer();
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setCopyCount(1);
    printer->setPageSize(QPageSize(QSizeF(width, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void TKWPrinter::BeginDoc()
{
    m_position = m_topMargin;
    // Worked out for each document because it depends on the selected printer's resolution.
    m_lineSpacing = MMToPixels(1);
    m_painter = std::make_unique<QPainter>(Printer());
}

void TKWPrinter::PrintLine(const QString &text)
{
    if (m_painter) {
        m_painter->setFont(m_font);
        // drawText places the baseline, so adding the ascent makes m_position the top of the line.
        const int ascent = QFontMetrics(m_font, Printer()).ascent();
        m_painter->drawText(QPoint(m_leftMargin, m_position + ascent), text);
    }
    m_position += FullWidthCharHeight() + m_lineSpacing;
}

void TKWPrinter::EndDoc()
{
    // Ending the painter completes the print job; a second EndDoc finds no painter and does
    // nothing.
    if (m_painter)
        m_painter->end();
    m_painter.reset();
}
