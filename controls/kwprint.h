#pragma once

// Plain text printed line by line through the printer's driver on paper of a custom size: the
// way to a receipt printer that is driven as an ordinary printer instead of by raw bytes.

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;

class TKWPrinter {
public:
    // Paper limits in millimetres.
    static constexpr double kMinWidth = 76, kMaxWidth = 300, kMinLength = 70, kMaxLength = 500;

    TKWPrinter();
    ~TKWPrinter();
    TKWPrinter(const TKWPrinter &) = delete;
    TKWPrinter &operator=(const TKWPrinter &) = delete;

    // The printer object, made on first use: it needs the application, and a program may make
    // its line printer before that.
    QPrinter *Printer();
    // An installed printer by name; any other name selects the default printer.
    void SelectPrinter(const QString &name);
    // The job's title in the print queue.
    void SetTitle(const QString &title);
    // The font of the next lines and of measurements.
    QFont &GetFont() { return m_font; }
    // The painter of the open document (null outside BeginDoc ... EndDoc).
    QPainter *GetCanvas() { return m_painter.get(); }
    // The height of `text` in the current font, in printer pixels.
    int TextHeight(const QString &text);

    int PixelsToMM(int pixels);
    int MMToPixels(double millimetres);
    // Clamps to the paper limits; takes effect for the next document.
    void SetPaperSize(double widthMM, double lengthMM);

    void BeginDoc();
    // Draws at the left margin and moves down one full-width character height plus the line
    // spacing, whatever the text.
    void PrintLine(const QString &text);
    void EndDoc();

    int LineSpacing() const { return m_lineSpacing; }
    int Position() const { return m_position; }

    // Frees every line printer's printer object; run as the application ends.
    static void ReleaseAllPrinters();

private:
    int FullWidthCharHeight();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QStringList m_names;
    QFont m_font;
    int m_lineSpacing = 12;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    int m_position = 0;
};

// The line printer of driver-printed receipts; its printer object is made on first use.
extern TKWPrinter gReceiptPrinter;
