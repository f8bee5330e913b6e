#pragma once

// The report object: a template read from a ".fr3" file, its data source "frxDBDataset1", its
// variables, and the pages it prepares, which go to a PDF file, a printer or the preview.

#include "core/hallerror.h"
#include "reports/frxcomponent.h"
#include "reports/reportdata.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

class QPagedPaintDevice;
class QXmlStreamReader;
class TQuery;
class TReportEngine;

// A report that cannot be read or prepared: the file, the object and the expression at fault.
class EReportError : public EHallError {
public:
    EReportError(const QString &file, const QString &object, const QString &expression, const QString &reason);
    QString File, Object, Expression, Reason;
};

// A text as a report expression reads it: in single quotes, inner quotes doubled. Every value
// a caller hands to a report variable goes through here.
QString QuotedStr(const QString &text);

// A template's path as callers write it ("report\X.fr3", "\report\X.fr3", "Report\X.fr3"
// under the program folder): backslashes turned, doubled separators dropped, and each name
// matched to what is on disk without regard to case. A path that matches nothing is returned
// with its separators turned.
QString ResolveReportPath(const QString &path);

// The data source of a report: a name the templates use and the rows bound to it.
class TReportDataSource {
public:
    QString UserName = QStringLiteral("frxDBDataset1");
    TReportDataset *DataSet() const { return m_dataset; }
    void Bind(TReportDataset &dataset);
    void Bind(const TQuery &query); // through a view of the caller's query
    void Clear();

private:
    TReportDataset *m_dataset = nullptr;
    std::unique_ptr<TReportDataset> m_owned;
};

// Prepared output: objects placed on pages, in template units (pixels at 96 dpi).
enum class TPreparedKind { Memo, Line, Shape, Picture };

struct TPreparedStyle {
    TPreparedKind kind = TPreparedKind::Memo;
    QFont font;
    double fontPixels = 13;
    QColor textColor = Qt::black;
    QColor fill; // invalid: no fill
    int hAlign = Qt::AlignLeft;
    int vAlign = Qt::AlignTop;
    bool wordWrap = true;
    int frameLines = 0; // 1 left, 2 right, 4 top, 8 bottom
    double frameWidth = 1;
    QColor frameColor = Qt::black;
    bool diagonal = false;
    QImage picture;
};

struct TPreparedObject {
    const TPreparedStyle *style = nullptr;
    QRectF rect;
    QString text;
};

struct TPreparedPage {
    QSizeF sizeMm;
    std::vector<TPreparedObject> objects;
};

struct TPreparedReport {
    std::vector<std::shared_ptr<TPreparedStyle>> styles;
    // a deque: pages filled later never move the ones a window already shows
    std::deque<TPreparedPage> pages;
};

// Where and how a report prints.
struct TPrintOptions {
    QString Printer; // empty or "Default": the system's default printer
    bool ShowDialog = true;
    int Copies = 1;
};

class TReport {
public:
    TReport();
    ~TReport();

    // Reads a template; throws EReportError naming the file and the place.
    void LoadFromFile(const QString &path);
    void LoadFromText(const QString &xml, const QString &fileName);
    // Writes the template through a temporary file beside `path`, renamed over it once whole:
    // a failed save leaves the old file as it was and throws EReportError saying why. A
    // template not changed since it was read is written back byte for byte as read.
    void SaveToFile(const QString &path) const;
    QString SaveToText() const;
    // Whether the template differs from what was last read or saved.
    bool Modified() const;
    QString FileName() const { return m_fileName; }
    void Clear();

    TReportComponent &Root() { return *m_root; }
    // The named object (page, band or view) without regard to case; throws EReportError.
    TReportComponent &FindObject(const QString &name);

    // Report variables hold expressions: a text value is passed through QuotedStr.
    void SetVariable(const QString &name, const QString &expression);
    QString Variable(const QString &name) const;
    QStringList VariableNames() const;

    // The script of a template is kept and written back; it is never run.
    QString ScriptText() const;

    std::vector<TReportDataSource *> DataSets;
    TPrintOptions PrintOptions;

    // Lays the template out over the bound rows in two passes (the second knows the page
    // count); throws EReportError for an unknown field, variable, object or function.
    void PrepareReport();
    // The same, but the second pass fills only the first page; later pages are filled when
    // asked for (PreparedPage), so a long report shows at once.
    void StartReport();
    // The number of pages the prepared report has (known before they are filled).
    int PageCount() const { return m_pageCount; }
    // Page `index` (from 0), filled first if need be.
    const TPreparedPage &PreparedPage(int index);
    // Every page (the pages not yet filled are filled first).
    const TPreparedReport &PreparedPages() const;
    void ClearPrepared();

    // Writes the prepared pages (preparing first when there are none) to a PDF file.
    void ExportToPdf(const QString &path);
    // Prints the prepared pages (preparing first when there are none) on PrintOptions.Printer,
    // through the print dialog when PrintOptions.ShowDialog is set; false when the dialog was
    // left. Throws EReportError when the named printer is not installed.
    bool Print();
    // Shows the prepared report (preparing it first) in the preview.
    void ShowReport();
    void ShowPreparedReport();
    void DesignReport();

private:
    void Load(QXmlStreamReader &reader, const QString &fileName, const QByteArray &bytes);
    void FillThrough(int index) const;

    std::unique_ptr<TReportComponent> m_root;
    QString m_fileName;
    // What was read (or last saved) and how it reads back, to write an unchanged template as read.
    mutable QByteArray m_savedBytes;
    mutable QString m_savedText;
    // Filling pages is not a change of the report: the pages are known once it is prepared.
    mutable TPreparedReport m_prepared;
    mutable std::unique_ptr<TReportEngine> m_engine;
    int m_pageCount = 0;
};

// Paints prepared pages on a paged device (a PDF writer, a printer), a page per page.
void RenderPages(QPagedPaintDevice &device, const TPreparedReport &report);
// Paints one prepared page, `scale` device pixels per template unit.
class QPainter;
void PaintPage(QPainter &painter, const TPreparedPage &page, double scale);
