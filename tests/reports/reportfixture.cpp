/*
 * Builds small .fr3 templates for the tests and reads back what a report made of them, either from
 * the prepared pages or from an exported PDF. PDF text comes from the pdftotext program, which
 * must be on the path, and word positions from ReadPdfText. Chinese text is compared through
 * GlyphKey, which needs the Noto Sans CJK SC font to tell glyphs apart. The recording UI takes the
 * place of the current one for as long as it lives.
 */
#include "tests/reports/reportfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QProcess>
#include <QRawFont>

#include <gtest/gtest.h>

QString TemplateXml(const QList<TBandSpec> &bands, const QString &variables, double paperHeightMm)
{
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.0\">\n"
                       "<Datasets><item DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"/></Datasets>\n"
                       "<Variables>%1</Variables>\n"
                       "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"%2\" LeftMargin=\"10\" "
                       "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n")
            .arg(variables)
            .arg(paperHeightMm);
    // Memo numbers run on across the bands, so names stay unique in the template, while left
    // starts again at 0 in each band.
    int top = 0, memo = 0;
    for (const TBandSpec &band : bands) {
        xml += QStringLiteral("<%1 Name=\"%2\" Top=\"%3\" Height=\"20\" Width=\"718\" %4>\n")
                   .arg(band.cls, band.name)
                   .arg(top)
                   .arg(band.attributes);
        int left = 0;
        for (const QString &text : band.memos) {
            // Escaping keeps quotes and angle brackets in a memo text from ending the attribute or
            // tag. The attribute strings go in as given, so callers escape those themselves.
            QString escaped = text.toHtmlEscaped();
            // Text and attributes are filled in last and by one arg call, so a %2 inside a memo
            // text, as in Format('%2.2f', 3), is not taken for a place marker.
            xml += QStringLiteral("<TfrxMemoView Name=\"Memo%1\" Left=\"%2\" Top=\"0\" Width=\"150\" Height=\"18\" "
                                  "Font.Name=\"宋体\" Font.Height=\"-12\" Text=\"%3\" %4/>\n")
                       .arg(++memo)
                       .arg(left)
                       .arg(escaped, band.memoAttributes);
            left += 150;
        }
        xml += QStringLiteral("</%1>\n").arg(band.cls);
        top += 40;
    }
    return xml + QStringLiteral("</TfrxReportPage>\n</TfrxReport>\n");
}

QString WriteTemplate(const QTemporaryDir &dir, const QString &name, const QString &xml)
{
    const QString path = dir.filePath(name);
    // The name may hold a folder, as in report/FrMemInfo.fr3, and opening a file does not create
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    return path;
}

QStringList PreparedTexts(const TReport &report)
{
    QStringList texts;
    for (const TPreparedPage &page : report.PreparedPages().pages)
        for (const TPreparedObject &o : page.objects)
            if (o.style->kind == TPreparedKind::Memo)
                texts << o.text;
    return texts;
}

namespace {

QByteArray Run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

} // namespace

QString PdfText(const QString &pdf)
{
    // The final "-" sends the text to standard output, where Run collects it.
    return QString::fromUtf8(Run({QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

namespace {

QString GlyphKey(const QString &text)
{
    static const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            continue; // the reader guesses blanks between Chinese and digits
        const QList<quint32> glyphs =
            c.isSpace() || c.unicode() < 128 ? QList<quint32>() : font.glyphIndexesForString(QString(c));
        // Characters drawn with the same glyph get the same key. The modulus keeps keys in the
        // private use area, from 0xE000 to 0xF7FF: glyph 7000 gives 0xE000 + 856. ASCII and
        // characters without a glyph stand for themselves.
        key += glyphs.isEmpty() || glyphs.first() == 0 ? c : QChar(0xE000 + (glyphs.first() % 0x1800));
    }
    return key;
}

} // namespace

bool SameGlyphs(const QString &text, const QString &needle)
{
    return GlyphKey(text) == GlyphKey(needle);
}

bool HasGlyphs(const QString &text, const QString &needle)
{
    return GlyphKey(text).contains(GlyphKey(needle));
}

QList<TPdfWord> PdfWords(const QString &pdf)
{
    QList<TPdfWord> words = ReadPdfText(pdf).words;
    for (TPdfWord &word : words)
        ++word.page;
    return words;
}

int PdfPageCount(const QString &pdf)
{
    return int(ReadPdfText(pdf).pages.size());
}

TRecordedReportUi::TRecordedReportUi(const QString &pdfPath) : pdf(pdfPath)
{
    // The previous UI is kept for the destructor to put back, so nested recorders must end in
    // reverse order.
    m_previous = SetReportUi(this);
}

TRecordedReportUi::~TRecordedReportUi()
{
    SetReportUi(m_previous);
}

void TRecordedReportUi::Preview(TReport &report)
{
    calls << QStringLiteral("preview ") + QFileInfo(report.FileName()).fileName();
    dialogOnPreview = report.PrintOptions.ShowDialog;
    report.ExportToPdf(pdf);
}

void TRecordedReportUi::Design(TReport &report)
{
    calls << QStringLiteral("design ") + QFileInfo(report.FileName()).fileName();
}
