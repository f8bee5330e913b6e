#pragma once

// For tests that link the report layer.
#include "reports/frxreport.h"
#include "reports/reportui.h"
#include "tests/support/pdfwords.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

// Keeps the previewed report as a PDF, so no test waits on a window.
class TPdfPreview : public TReportUi {
public:
    explicit TPdfPreview(const QString &pdf) : m_pdf(pdf) { m_previous = SetReportUi(this); }
    ~TPdfPreview() override { SetReportUi(m_previous); }
    void Preview(TReport &report) override
    {
        shown << QFileInfo(report.FileName()).fileName();
        report.ExportToPdf(m_pdf);
    }
    void Design(TReport &) override {}

    // The PDF's text as pdftotext reads it, without blanks (the reader places them as it
    // likes between Chinese and digits); radicals read for a few glyphs folded back.
    QString Text() const
    {
        QString text;
        for (const TPdfWord &word : ReadPdfText(m_pdf).words)
            text += word.text;
        static const QRegularExpression blanks("\\s+");
        return text.normalized(QString::NormalizationForm_KC).remove(blanks);
    }

    QStringList shown;

private:
    QString m_pdf;
    TReportUi *m_previous;
};
