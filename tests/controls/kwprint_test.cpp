#include "controls/kwprint.h"
#include "tests/support/pdfwords.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A line printer writing a PDF at 203 dots per inch, as a receipt printer's driver does.
class LinePrinter : public ::testing::Test {
protected:
    LinePrinter()
    {
        printer.Printer()->setOutputFileName(pdf);
        printer.Printer()->setResolution(203);
    }

    QTemporaryDir folder;
    QString pdf = folder.filePath("receipt.pdf");
    TKWPrinter printer;
};

} // namespace

TEST_F(LinePrinter, PaperSizeIsClampedAndKeptInTenthsOfAMillimetre)
{
    const struct {
        double width, length, expectedWidth, expectedLength;
    } cases[] = {
        {58, 40, 76, 70},        // below the limits
        {350, 600, 300, 500},    // above them
        {80, 200.25, 80, 200.2}, // halves to even
        {80, 200.35, 80, 200.4},
    };
    for (const auto &c : cases) {
        printer.SetPaperSize(c.width, c.length);
        const QSizeF size = printer.Printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(size.width(), c.expectedWidth, 0.01) << c.width;
        EXPECT_NEAR(size.height(), c.expectedLength, 0.01) << c.length;
        EXPECT_EQ(printer.Printer()->pageLayout().orientation(), QPageLayout::Portrait);
    }
}

TEST_F(LinePrinter, MillimetresAndPixelsAtThePrintersResolution)
{
    EXPECT_EQ(printer.MMToPixels(1), 7);
    EXPECT_EQ(printer.PixelsToMM(800), 100);
    EXPECT_EQ(printer.MMToPixels(80), 639);
    EXPECT_EQ(printer.LineSpacing(), 12); // until the first document
}

TEST_F(LinePrinter, LinesAdvanceByAFullWidthCharacterAndTheSpacing)
{
    printer.SetPaperSize(58, 40);
    printer.GetFont().setPointSize(9);
    const int height = QFontMetrics(printer.GetFont(), printer.Printer()).height();
    printer.BeginDoc();
    EXPECT_EQ(printer.LineSpacing(), 7);
    printer.PrintLine("alpha");
    printer.PrintLine(""); // an empty line advances alike
    printer.GetFont().setPointSize(6);
    printer.PrintLine("third");
    EXPECT_EQ(printer.Position(), 2 * (height + 7) + QFontMetrics(printer.GetFont(), printer.Printer()).height() + 7);
    printer.EndDoc();

    const TPdfText text = ReadPdfText(pdf);
    ASSERT_EQ(text.pages.size(), 1);
    EXPECT_NEAR(text.pages[0].width(), MillimetresToPoints(76), 0.5);
    EXPECT_NEAR(text.pages[0].height(), MillimetresToPoints(70), 0.5);
    ASSERT_EQ(text.words.size(), 2);
    EXPECT_EQ(text.words[0].text, "alpha");
    EXPECT_EQ(text.words[1].text, "third");
    EXPECT_LT(text.words[0].box.left(), 2.0); // at the left margin, 0
    // "third" stands two lines below "alpha" (its smaller font sits a little lower on its line).
    const double twoLines = 2.0 * (height + 7) * 72 / 203;
    EXPECT_NEAR(text.words[1].box.top() - text.words[0].box.top(), twoLines, 3.0);
}

TEST_F(LinePrinter, AnUnknownNameSelectsTheDefaultPrinter)
{
    printer.SelectPrinter("NoSuchPrinter");
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (fallback.isEmpty())
        EXPECT_EQ(printer.Printer()->outputFileName(), pdf); // no printer at all: output kept
    else
        EXPECT_EQ(printer.Printer()->printerName(), fallback);
}
