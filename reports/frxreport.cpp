/*
 * Reads a report template into a tree of components, writes it back, and puts prepared pages on
 * paper, into a PDF or on a painter. Load replaces the tree and keeps its text and the file's
 * bytes as a baseline, which Modified and SaveToFile compare with the tree's present text. Print
 * and ExportToPdf first see that the report is prepared and then pass its pages to RenderPages,
 * which sets up the device and calls PaintPage for each page. Template faults and failed files or
 * devices are reported as EReportError.
 */
#include "reports/frxreport.h"

#include "reports/pdftext.h"
#include "reports/reportui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QSet<QString> &BandClasses()
{
    static const QSet<QString> names{
        QStringLiteral("TfrxReportTitle"),  QStringLiteral("TfrxReportSummary"), QStringLiteral("TfrxPageHeader"),
        QStringLiteral("TfrxPageFooter"),   QStringLiteral("TfrxHeader"),        QStringLiteral("TfrxFooter"),
        QStringLiteral("TfrxMasterData"),   QStringLiteral("TfrxGroupHeader"),   QStringLiteral("TfrxGroupFooter"),
        QStringLiteral("TfrxColumnHeader"), QStringLiteral("TfrxColumnFooter")};
    return names;
}

const QSet<QString> &ViewClasses()
{
    static const QSet<QString> names{QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxSysMemoView"),
                                     QStringLiteral("TfrxLineView"), QStringLiteral("TfrxShapeView"),
                                     QStringLiteral("TfrxPictureView")};
    return names;
}

// What may stand under what; a class out of place is a template fault.
void CheckClass(const TReportComponent &node, const QString &file)
{
    // Only what stands directly under a page or a band is checked. A memo may stand on a page or
    // in a band, but a band inside a band is refused. Nodes elsewhere, such as those directly
    // under the root, pass with any class and are kept as they are.
    const TReportComponent *parent = node.Parent;
    if (!parent)
        return;
    const QString &cls = node.ClassName;
    bool known = true;
    if (parent->ClassName == QLatin1String("TfrxReportPage"))
        known = BandClasses().contains(cls) || ViewClasses().contains(cls);
    else if (BandClasses().contains(parent->ClassName))
        known = ViewClasses().contains(cls);
    if (!known)
        throw EReportError(file, node.Name(), QString(), QStringLiteral("无法识别的对象类型 %1").arg(cls));
}

} // namespace

namespace {

// Object and expression are named only when given, so an error about the whole file reads without
// gaps.
QString ReportErrorText(const QString &file, const QString &object, const QString &expression, const QString &reason)
{
    QString text = QStringLiteral("报表模板[%1]").arg(file);
    if (!object.isEmpty())
        text += QStringLiteral("的对象[%1]").arg(object);
    if (!expression.isEmpty())
        text += QStringLiteral("中的表达式[%1]").arg(expression);
    return text + QStringLiteral("出错:") + reason;
}

} // namespace

EReportError::EReportError(const QString &file, const QString &object, const QString &expression, const QString &reason)
    : EHallError(ReportErrorText(file, object, expression, reason)), File(file), Object(object), Expression(expression),
      Reason(reason)
{}

// Quotes inside are doubled so that they do not end the literal: O'Neil becomes 'O''Neil'.
QString QuotedStr(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Finds a file whose path was written with backslashes or in another case than on the disk.
// "Reports\Main.fr3" is found as "reports/main.FR3" if that is how the entries are spelled.
QString ResolveReportPath(const QString &path)
{
    QString turned = path;
    turned.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass is not enough for longer runs: "////" becomes "//" first and "/" after the second.
    while (turned.contains(QLatin1String("//")))
        turned.replace(QLatin1String("//"), QLatin1String("/"));
    // A path that exists as written wins; the search level by level is only for the rest.
    if (QFileInfo::exists(turned))
        return turned;
    const bool absolute = turned.startsWith(QLatin1Char('/'));
    const QStringList names = turned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString &name : names) {
        QDir dir(current);
        QString found;
        // The exact spelling is preferred at each level, which matters where two entries differ
        // only in case.
        if (dir.exists(name)) {
            found = name;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &entry : entries)
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        }
        // Nothing fits at this level, so the path goes back with its slashes turned, and the
        // caller's attempt to open it fails under a name the user can recognise.
        if (found.isEmpty())
            return turned;
        // The root and the starting "." are joined apart, so that the result does not begin with
        // "//" or "./".
        current = current == QLatin1String("/")                ? QLatin1Char('/') + found
                  : current == QLatin1String(".") && !absolute ? found
                                                               : current + QLatin1Char('/') + found;
    }
    return current;
}

void TReportDataSource::Bind(TReportDataset &dataset)
{
    // A dataset given by reference stays the caller's and must live as long as it is bound. One
    // made for an earlier query is freed here.
    m_owned.reset();
    m_dataset = &dataset;
}

void TReportDataSource::Bind(const TQuery &query)
{
    // The dataset made for a query belongs to this source; m_dataset points into m_owned, so the
    // two are always changed together.
    m_owned = std::make_unique<TQueryDataset>(query);
    m_dataset = m_owned.get();
}

void TReportDataSource::Clear()
{
    m_owned.reset();
    m_dataset = nullptr;
}

void TReport::Clear()
{
    // A bare root is put in rather than null, since the other methods use m_root without a check.
    // With the saved text cleared, Modified returns true until the next load or save. PrintOptions
    // keep their values.
    m_root = std::make_unique<TReportComponent>(QStringLiteral("TfrxReport"));
    m_fileName.clear();
    m_savedBytes.clear();
    m_savedText.clear();
    ClearPrepared();
}

void TReport::LoadFromFile(const QString &path)
{
    const QString resolved = ResolveReportPath(path);
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(resolved, QString(), QString(), QStringLiteral("无法打开文件: %1").arg(file.errorString()));
    // the bytes, so that the encoding the file declares is the one read
    const QByteArray bytes = file.readAll();
    QXmlStreamReader reader(bytes);
    Load(reader, resolved, bytes);
}

void TReport::LoadFromText(const QString &xml, const QString &fileName)
{
    QXmlStreamReader reader(xml);
    Load(reader, fileName, xml.toUtf8());
}

void TReport::Load(QXmlStreamReader &reader, const QString &fileName, const QByteArray &bytes)
{
    // The tree is built aside and moved into m_root only after the whole input has been read, so a
    // template that fails to load leaves the earlier one in place.
    auto root = std::make_unique<TReportComponent>(QStringLiteral("TfrxReport"));
    TReportComponent *current = nullptr;
    bool seenRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            TReportComponent *node;
            if (!seenRoot) {
                if (reader.name() != QLatin1String("TfrxReport"))
                    throw EReportError(fileName, QString(), QString(),
                                       QStringLiteral("不是报表模板(根元素为 %1)").arg(reader.name().toString()));
                seenRoot = true;
                node = root.get();
            } else {
                // current is set here: only the root comes without a parent, and the reader
                // reports a second root as an error instead of a start element.
                node = &current->Add(reader.name().toString());
            }
            for (const QXmlStreamAttribute &a : reader.attributes())
                node->Attributes.emplace_back(a.name().toString(), a.value().toString());
            // Checked after the attributes are in, because the error names the object by its Name
            // attribute.
            CheckClass(*node, fileName);
            current = node;
        } else if (reader.isCharacters() && !reader.isWhitespace() && current) {
            current->Text += reader.text(); // kept for a node nobody here reads
        } else if (reader.isEndElement() && current) {
            // Climbs back to the parent; after the root's end tag this is null.
            current = current->Parent;
        }
    }
    // The loop also ends when the reader meets an error, so this has to be asked before the tree
    // is used.
    if (reader.hasError())
        throw EReportError(fileName, QString(), QString(),
                           QStringLiteral("第%1行第%2列: %3")
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(reader.errorString()));
    if (!seenRoot)
        throw EReportError(fileName, QString(), QString(), QStringLiteral("文件是空的"));
    m_root = std::move(root);
    m_fileName = fileName;
    ClearPrepared();
    m_savedBytes = bytes;
    // The baseline is written from the new tree, not taken from the input, whose indentation and
    // line breaks may differ. Otherwise a template just loaded could count as modified. It has to
    // follow the move into m_root.
    m_savedText = SaveToText();
    const QString printer = m_root->Property(QStringLiteral("PrintOptions.Printer"));
    // "Default" becomes an empty name, with which Print leaves the printer as QPrinter chose it.
    PrintOptions.Printer = printer == QLatin1String("Default") ? QString() : printer;
    // Missing, unreadable, zero and negative counts all become 1; 2.9 is cut to 2.
    PrintOptions.Copies = std::max(1, static_cast<int>(m_root->Number(QStringLiteral("PrintOptions.Copies"), 1)));
    PrintOptions.ShowDialog = m_root->Flag(QStringLiteral("PrintOptions.ShowDialog"), true);
}

namespace {

// Writes a node's attributes in their stored order, then its text, then its children, so the text
// comes first wherever it stood among them.
void WriteNode(QXmlStreamWriter &w, const TReportComponent &node)
{
    w.writeStartElement(node.ClassName);
    for (const auto &[key, value] : node.Attributes)
        w.writeAttribute(key, value);
    if (!node.Text.isEmpty())
        w.writeCharacters(node.Text);
    for (const auto &child : node.Children)
        WriteNode(w, *child);
    w.writeEndElement();
}

} // namespace

QString TReport::SaveToText() const
{
    QString out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    WriteNode(w, *m_root);
    w.writeEndDocument();
    return out;
}

bool TReport::Modified() const
{
    // The whole tree is written out for each call, so the cost grows with the template.
    return SaveToText() != m_savedText;
}

void TReport::SaveToFile(const QString &path) const
{
    const QString text = SaveToText();
    // A template without changes is written with the very bytes it was read from, which keeps its
    // encoding and layout. A changed one is written as UTF-8.
    const QByteArray bytes = text == m_savedText && !m_savedBytes.isEmpty() ? m_savedBytes : text.toUtf8();
    // QSaveFile writes beside the target and replaces it at commit, so a failure on the way leaves
    // the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EReportError(path, QString(), QString(), QStringLiteral("无法写入文件: %1").arg(file.errorString()));
    // Taken over only after the commit succeeded; from here on Modified compares with what is on
    // the disk.
    m_savedBytes = bytes;
    m_savedText = text;
}

TReportComponent &TReport::FindObject(const QString &name)
{
    // The reference is into the tree, so it ends with the object's removal or the next load.
    if (TReportComponent *found = m_root->Find(name))
        return *found;
    throw EReportError(m_fileName, name, QString(), QStringLiteral("没有这个对象"));
}

namespace {

// The readers pass false, so that merely asking for a variable does not add a node and make the
// template count as modified.
TReportComponent *VariablesNode(TReportComponent &root, bool create)
{
    for (auto &child : root.Children)
        if (child->ClassName == QLatin1String("Variables"))
            return child.get();
    return create ? &root.Add(QStringLiteral("Variables")) : nullptr;
}

} // namespace

void TReport::SetVariable(const QString &name, const QString &expression)
{
    TReportComponent *vars = VariablesNode(*m_root, true);
    // A known variable keeps its place and its other attributes; only the value changes.
    for (auto &item : vars->Children)
        if (item->Property(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0) {
            item->SetProperty(QStringLiteral("Value"), expression);
            return;
        }
    TReportComponent &item = vars->Add(QStringLiteral("item"));
    item.Attributes = {{QStringLiteral("Name"), name}, {QStringLiteral("Value"), expression}};
}

QString TReport::Variable(const QString &name) const
{
    // An unknown name and a variable with no value both give an empty string.
    if (const TReportComponent *vars = VariablesNode(*m_root, false))
        for (const auto &item : vars->Children)
            if (item->Property(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) == 0)
                return item->Property(QStringLiteral("Value"));
    return QString();
}

QStringList TReport::VariableNames() const
{
    QStringList names;
    if (const TReportComponent *vars = VariablesNode(*m_root, false))
        for (const auto &item : vars->Children) {
            const QString name = item->Property(QStringLiteral("Name"));
            // a leading blank marks a category heading, not a variable
            if (!name.isEmpty() && !name.startsWith(QLatin1Char(' ')))
                names << name;
        }
    return names;
}

QString TReport::ScriptText() const
{
    return m_root->Property(QStringLiteral("ScriptText.Text"));
}

void TReport::ExportToPdf(const QString &path)
{
    // Pages that are already there are used as they are, so a change made to the template after
    // preparing does not show until the report is prepared again.
    if (m_prepared.pages.empty() && !m_engine)
        PrepareReport();
    {
        // The block ends the writer's life before the file is opened again below to map its
        // characters.
        QPdfWriter writer(path);
        // At 600 dots per inch one template unit is 600 / 96 = 6.25 dots.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Hall"));
        writer.setTitle(QFileInfo(m_fileName).completeBaseName());
        RenderPages(writer, PreparedPages());
    }
    // Copying or searching the report finds the characters it shows.
    if (!MapPdfFileRadicalsToIdeographs(path))
        throw EReportError(m_fileName, QString(), QString(), QStringLiteral("无法写入 ") + path);
}

bool TReport::Print()
{
    if (m_prepared.pages.empty() && !m_engine)
        PrepareReport();
    QPrinter printer(QPrinter::HighResolution);
    const QString name = PrintOptions.Printer;
    if (!name.isEmpty() && name != QLatin1String("Default")) {
        // Asked before the name is set, so that a missing printer gives an error with its name.
        if (!QPrinterInfo::availablePrinterNames().contains(name))
            throw EReportError(m_fileName, QString(), QString(), QStringLiteral("打印机[%1]没有安装").arg(name));
        printer.setPrinterName(name);
    }
    if (!printer.isValid())
        throw EReportError(m_fileName, QString(), QString(), QStringLiteral("没有安装打印机"));
    printer.setDocName(QFileInfo(m_fileName).completeBaseName());
    // The limit is applied again because PrintOptions may have been changed since loading.
    printer.setCopyCount(std::max(1, PrintOptions.Copies));
    if (PrintOptions.ShowDialog) {
        QPrintDialog dialog(&printer);
        // Cancelling is no error: nothing is drawn, and false tells the caller so.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    RenderPages(printer, PreparedPages());
    return true;
}

void TReport::ShowReport()
{
    // Starts the report anew and then shows it, while ShowPreparedReport alone leaves out the
    // start.
    StartReport();
    ShowPreparedReport();
}

void TReport::ShowPreparedReport()
{
    ReportUi().Preview(*this);
}

void TReport::DesignReport()
{
    ReportUi().Design(*this);
}

// Draws all pages to one device, each in its own paper size. With no pages it returns before the
// device is touched.
void RenderPages(QPagedPaintDevice &device, const TPreparedReport &report)
{
    if (report.pages.empty())
        return;
    // Without margins the painter's origin is the corner of the paper. Margins and the first
    // page's size must be set before the painter begins, as that opens the first page.
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    device.setPageSize(QPageSize(report.pages.front().sizeMm, QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw EReportError(QString(), QString(), QString(), QStringLiteral("无法开始输出"));
    for (size_t k = 0; k < report.pages.size(); ++k) {
        const TPreparedPage &page = report.pages[k];
        // The size has to be set before newPage, since it applies from the next page on. The first
        // page is already open and needs neither.
        if (k > 0) {
            device.setPageSize(QPageSize(page.sizeMm, QPageSize::Millimeter));
            device.newPage();
        }
        // The device's dots per template unit (pixels at 96 dpi).
        PaintPage(painter, page, device.logicalDpiX() / 96.0);
    }
    painter.end();
}

namespace {} // namespace

// Draws the objects in list order, so later ones cover earlier ones. scale turns template units
// into device dots: at 6.25, an object 96 units from the left starts at dot 600. Each object must
// have a style, as the pointer is followed unchecked.
void PaintPage(QPainter &p, const TPreparedPage &page, double scale)
{
    for (const TPreparedObject &o : page.objects) {
        const TPreparedStyle &s = *o.style;
        const QRectF r(o.rect.x() * scale, o.rect.y() * scale, o.rect.width() * scale, o.rect.height() * scale);
        switch (s.kind) {
        case TPreparedKind::Line:
            // The width is at least one dot, so a thin line stays visible at a small scale: 0.5
            // units at scale 1 are drawn as 1.
            p.setPen(QPen(s.frameColor, std::max(1.0, s.frameWidth * scale)));
            // The line is the diagonal of its rectangle; a height of zero makes it horizontal and
            // a width of zero vertical.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TPreparedKind::Shape:
            p.setPen(QPen(s.frameColor, std::max(1.0, s.frameWidth * scale)));
            p.setBrush(s.fill.isValid() ? QBrush(s.fill) : Qt::NoBrush);
            p.drawRect(r);
            // The painter keeps its brush between objects, so it is cleared for those that follow.
            p.setBrush(Qt::NoBrush);
            break;
        case TPreparedKind::Picture:
            if (!s.picture.isNull())
                p.drawImage(r, s.picture);
            break;
        case TPreparedKind::Memo: {
            // The order is fill, text, frame: a fill drawn later would hide the text, and the
            // frame lies on top of both.
            if (s.fill.isValid())
                p.fillRect(r, s.fill);
            if (!o.text.isEmpty()) {
                QFont font = s.font;
                // The size is set in whole pixels: 13 units at 6.25 are 81.25, drawn as 81. It
                // must be above zero, hence the lower limit.
                font.setPixelSize(std::max(1, static_cast<int>(std::lround(s.fontPixels * scale))));
                p.setFont(font);
                p.setPen(s.textColor);
                // the gap between a memo's frame and its text: 2 units across, 1 down
                const QRectF inner = r.adjusted(2 * scale, 1 * scale, -2 * scale, -1 * scale);
                int flags = s.hAlign | s.vAlign;
                if (s.wordWrap)
                    flags |= Qt::TextWordWrap;
                p.drawText(inner, flags, o.text);
            }
            QPen pen(s.frameColor, std::max(1.0, s.frameWidth * scale));
            // The sides are bits: 1 left, 2 right, 4 top, 8 bottom. So 12 draws the top and
            // bottom, 15 a closed box and 0 no frame at all.
            if (s.frameLines) {
                p.setPen(pen);
                if (s.frameLines & 1)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (s.frameLines & 2)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (s.frameLines & 4)
                    p.drawLine(r.topLeft(), r.topRight());
                if (s.frameLines & 8)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        }
    }
}
