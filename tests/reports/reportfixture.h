#pragma once

// Small templates written in the .fr3 layout for tests, and the text a PDF really holds.

#include "reports/frxreport.h"
#include "reports/reportui.h"
#include "tests/support/pdfwords.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A template with one page of the given bands; each band is {class, name, extra attributes,
// memo texts}; memos sit side by side, 150 units wide.
struct TBandSpec {
    TBandSpec(const char *cls, const char *name, const QString &attributes, const QStringList &memos,
              const QString &memoAttributes = QString())
        : cls(QString::fromUtf8(cls)), name(QString::fromUtf8(name)), attributes(attributes), memos(memos),
          memoAttributes(memoAttributes)
    {}
    QString cls;
    QString name;
    QString attributes; // extra XML attributes of the band, e.g. DataSet="frxDBDataset1"
    QStringList memos;
    QString memoAttributes; // extra XML attributes of every memo
};
QString TemplateXml(const QList<TBandSpec> &bands, const QString &variables = QString(), double paperHeightMm = 297);

// A template file in a temporary folder.
QString WriteTemplate(const QTemporaryDir &dir, const QString &name, const QString &xml);

// Every memo text of the prepared pages, page by page, in placing order.
QStringList PreparedTexts(const TReport &report);

// What pdftotext reads from a PDF (layout kept).
QString PdfText(const QString &pdf);
// Whether read-back text holds `needle`, comparing the glyphs the font draws: the PDF's text
// map gives a few Chinese characters as the radical that shares their glyph (鱼 reads ⻥).
// Blanks are not compared: the reader drops or adds them between Chinese and digits.
bool SameGlyphs(const QString &text, const QString &needle);
bool HasGlyphs(const QString &text, const QString &needle);
// The words of a PDF with their pages counted from 1, and its number of pages.
QList<TPdfWord> PdfWords(const QString &pdf);
int PdfPageCount(const QString &pdf);

// A preview and designer that record what was asked and keep the shown report as a PDF.
class TRecordedReportUi : public TReportUi {
public:
    explicit TRecordedReportUi(const QString &pdfPath);
    ~TRecordedReportUi() override;
    void Preview(TReport &report) override;
    void Design(TReport &report) override;
    QStringList calls;            // "preview <file>" / "design <file>"
    bool dialogOnPreview = false; // the report's print dialog setting when previewed
    QString pdf;

private:
    TReportUi *m_previous;
};
