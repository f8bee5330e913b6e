/*
 * Runs pdftotext as a child process and turns the XHTML it prints into page sizes and words with
 * their boxes. ReadPdfText reads that output in one forward pass, so pages and words keep the
 * order in which they were printed.
 */
#pragma once

// The words of a PDF with their boxes, as pdftotext -bbox reads them, and the page sizes.
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QXmlStreamReader>

struct TPdfWord {
    int page = 0;
    QString text;
    QRectF box; // points, from the page's top left
};

struct TPdfText {
    QList<QSizeF> pages; // points
    QList<TPdfWord> words;
};

inline TPdfText ReadPdfText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    TPdfText result;
    QXmlStreamReader xml(process.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Copied before readElementText below moves the reader on past this element.
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            result.pages << QSizeF(a.value("width").toDouble(), a.value("height").toDouble());
        } else if (xml.name() == QLatin1String("word")) {
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            // The word's page was appended last, so its index is one less than the count: words
            // after the second page element get page 1.
            result.words << TPdfWord{int(result.pages.size()) - 1, xml.readElementText(), QRectF(topLeft, bottomRight)};
        }
    }
    return result;
}

inline double MillimetresToPoints(double mm)
{
    // An inch is 25.4 mm or 72 points, so 210 mm gives about 595.3.
    return mm * 72 / 25.4;
}
