#include "controls/kwprint.h"
#include "devices/posprint.h"
#include "tests/devices/receiptstation.h"
#include "tests/support/pdfwords.h"

#include <QFile>
#include <QFont>
#include <QPrinter>

namespace {

// The receipt printer takes driver jobs (written to a PDF at 203 dpi here) and raw bytes.
class TextReceipt : public ReceiptStation {
protected:
    TextReceipt()
    {
        gReceiptPrinter.Printer()->setOutputFileName(pdf);
        gReceiptPrinter.Printer()->setResolution(203);
        // A window made by an earlier case of the program puts the house font in for "宋体";
        // the PDF's Noto CJK then prints its digits but gives them back to no text reader. The
        // receipt is read in the font this platform has for "宋体" of its own, whatever ran before.
        QFont::removeSubstitutions(kReceiptFamily);
    }
    ~TextReceipt() override
    {
        for (const QString &family : houseFonts)
            QFont::insertSubstitution(kReceiptFamily, family);
    }

    const QString kReceiptFamily = QStringLiteral("宋体");
    const QStringList houseFonts = QFont::substitutes(kReceiptFamily);
    QString pdf = folder.filePath("receipt.pdf");
};

QStringList Words(const TPdfText &text)
{
    QStringList words;
    for (const TPdfWord &w : text.words)
        words << w.text.normalized(QString::NormalizationForm_KC); // radicals the font maps to
    return words;
}

} // namespace

TEST_F(TextReceipt, TitleBodyAndFootPrintInOrderOnPaperOfTheReceiptsWidth)
{
    PrintTextReceipt("小票", "No.8", "Thanks", 1);
    const TPdfText text = ReadPdfText(pdf);
    ASSERT_EQ(text.pages.size(), 1);
    EXPECT_NEAR(text.pages[0].width(), MillimetresToPoints(76), 0.5);  // 58 mm paper is clamped
    EXPECT_NEAR(text.pages[0].height(), MillimetresToPoints(70), 0.5); // a short receipt too
    EXPECT_EQ(Words(text), (QStringList{"No.8", "小票", "Thanks"}));
    ASSERT_EQ(text.words.size(), 3);
    EXPECT_LT(text.words[0].box.top(), text.words[1].box.top());
    EXPECT_LT(text.words[1].box.top(), text.words[2].box.top());
    // Two blank 9 pt lines (one more than the begin lines) come before the title.
    EXPECT_GT(text.words[0].box.top(), 2 * 9.0);
    EXPECT_TRUE(printer.Jobs().isEmpty()); // nothing went raw
}

TEST_F(TextReceipt, PaperGrowsWithTheText)
{
    QStringList body;
    for (int i = 0; i < 60; ++i)
        body << QStringLiteral("line%1").arg(i);
    PrintTextReceipt(body.join("\r\n"), QString(), QString(), 1);
    const TPdfText text = ReadPdfText(pdf);
    ASSERT_EQ(text.pages.size(), 1);
    EXPECT_GT(text.pages[0].height(), MillimetresToPoints(200));
    ASSERT_EQ(text.words.size(), 60);
    EXPECT_EQ(text.words.last().text, "line59"); // all of it on the page
    EXPECT_LT(text.words.last().box.bottom(), text.pages[0].height());
}

TEST_F(TextReceipt, TheDrawerCommandAsBodyGoesRaw)
{
    PrintTextReceipt(QString::fromLatin1(OpenDrawerCommand()), QString(), QString(), 1);
    EXPECT_EQ(printer.Job(), Hex("1B 70 00 3C FF"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TextReceipt, SkipsSilentlyWithoutBodyOrReceiptPrinter)
{
    PrintTextReceipt(QString(), "小票", "谢谢", 1);
    gPosPrint.PosPrint = QStringLiteral("无");
    gBackPrint.BackPrint = printer.Name();
    PrintTextReceipt("body", "小票", "谢谢", 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(prompts.Entries().isEmpty());
    EXPECT_TRUE(printer.Jobs().isEmpty());
}
