// Lays a template out over its rows: bands stacked down the page, data bands repeated per
// row, groups opened and closed as their condition changes, sums kept per band. Two passes:
// the first only counts pages so the second can print "page x of y".

#include "controls/kwcommon.h"
#include "reports/frxreport.h"
#include "reports/memoheight.h"
#include "reports/reportexpr.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// At 96 pixels to the 25.4 mm inch a millimetre is about 3.78 units, so an A4 page of 210 x 297 mm
// is laid out as roughly 793.7 x 1122.5 units.
constexpr double kUnitsPerMm = 96.0 / 25.4;

// What a text is evaluated from besides its template: the pass, the row, the line, the page and
// the sums (`sums` counts their changes). Evaluated again from the same state, a text is the same
// text, so a row measured before it is placed evaluates its texts once.
struct TTextState {
    // The -1 defaults match no state of a running pass, since Begin raises the pass to 1 or more.
    // The first TextOf of an object therefore evaluates its text.
    int pass = -1;
    int row = -1;
    qint64 line = -1;
    qint64 page = -1;
    // Compared only for equality, so it need not say which sum changed. One Add or Reset anywhere
    // makes the remembered texts stale.
    quint64 sums = 0;
    bool operator==(const TTextState &) const = default;
};

struct TObjectPlan {
    QString name;
    // Shared with TPreparedReport::styles. Placed objects hold only a raw pointer to it, and that
    // list keeps the style alive once the engine and its plans are gone.
    std::shared_ptr<TPreparedStyle> style;
    QRectF rect;                           // relative to the band
    bool stretch = false;                  // grows with its band (StretchMode smMaxHeight or smActualHeight)
    // Filled only for memos whose StretchMode asks for it. StretchedHeight passes over objects
    // without it, so a stretching line or shape follows its band's height but never sets it.
    std::optional<TMemoHeight> textHeight; // a stretching memo's: how tall its texts are
    QString text;                          // the text last evaluated, and from what
    TTextState textState;
    std::vector<TTextPart> parts;
    bool dynamic = false;
    // Holds the whole text when it has no expressions or does not allow them; `parts` is then
    // empty and nothing is evaluated.
    QString staticText;
    TDisplayFormat format;
    bool hideZeros = false;
};

struct TBandPlan {
    QString cls;
    QString name;
    // Used only to order the bands of a page template. Where a band lands on paper comes from the
    // running height m_y.
    double top = 0;
    double height = 0;
    bool stretched = false; // grows to hold its stretching memos' wrapped text
    std::vector<TObjectPlan> objects;
    TExprPtr condition; // group header
    bool reprintOnNewPage = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool hasDataset = false;
    // How often the data band repeats when it names no dataset; with a dataset the record count is
    // used instead.
    int rowCount = 0;
    std::vector<int> ownedSlots; // aggregates written in this band, reset after it prints
    std::vector<int> fedSlots;   // aggregates summing the rows of this data band
};

struct TPagePlan {
    QSizeF sizeMm;
    double width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    int columns = 1;
    double columnWidth = 0;
    bool titleBeforeHeader = true;
    std::vector<std::unique_ptr<TBandPlan>> bands;
    // These and the group lists point into `bands`. The bands are held by unique_ptr, so sorting
    // or growing that vector leaves the pointers good.
    TBandPlan *title = nullptr, *pageHeader = nullptr, *pageFooter = nullptr, *summary = nullptr, *header = nullptr,
              *footer = nullptr, *master = nullptr, *columnHeader = nullptr, *columnFooter = nullptr;
    std::vector<TBandPlan *> groupHeaders; // outermost first
    std::vector<TBandPlan *> groupFooters; // outermost first
};

// An empty or non-numeric property gives the fallback, while the "none" value gives an invalid
// QColor, which a fill reads as no fill. The two results must stay apart: a missing Font.Color is
// black, a missing Color is no fill.
QColor ColorOf(const TReportComponent &c, const QString &name, const QColor &fallback)
{
    const QString text = c.Property(name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value == 536870911) // clNone
        return ok ? QColor() : fallback;
    // Colours may be written as negative numbers. The cast keeps the low 32 bits, so -16777208
    // becomes 0xFF000008 before KWColor reads it.
    return KWColor(static_cast<TColor>(static_cast<quint32>(value)));
}

// Accepts both spellings of a frame: a number is taken as the bit mask itself, otherwise the names
// found in the text are added up. "[ftLeft,ftBottom]" gives 1 | 8 = 9, and "15" gives all four
// sides. Empty text gives 0.
int FrameLinesOf(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok)
        return number;
    int lines = 0;
    if (text.contains(QLatin1String("ftLeft")))
        lines |= 1;
    if (text.contains(QLatin1String("ftRight")))
        lines |= 2;
    if (text.contains(QLatin1String("ftTop")))
        lines |= 4;
    if (text.contains(QLatin1String("ftBottom")))
        lines |= 8;
    return lines;
}

// Reads an object's look once, while the template is compiled. Each placed copy of the object then
// points to this one style, so a row costs only a rectangle and a text.
std::shared_ptr<TPreparedStyle> StyleOf(const TReportComponent &c, const QString &templateFolder)
{
    // templates name Windows fonts (宋体, 黑体 ...); here they are Noto CJK
    static const bool substituted = [] {
        // The static initialiser runs this on the first call only, before any template font is
        // built.
        InstallKWFontSubstitutions();
        return true;
    }();
    (void)substituted;
    auto s = std::make_shared<TPreparedStyle>();
    const QString &cls = c.ClassName;
    if (cls == QLatin1String("TfrxLineView"))
        s->kind = TPreparedKind::Line;
    else if (cls == QLatin1String("TfrxShapeView"))
        s->kind = TPreparedKind::Shape;
    else if (cls == QLatin1String("TfrxPictureView"))
        s->kind = TPreparedKind::Picture;
    // Latin letters and digits from DejaVu Sans, Chinese from the template's font (Noto CJK in
    // place of 宋体 ...): Noto CJK's digits after a letter lose their text in a PDF, so a bill
    // number could not be found or copied from an exported report.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), c.Property(QStringLiteral("Font.Name"), QStringLiteral("宋体"))});
    // A bit mask: 1 bold, 2 italic, 4 underline, 8 strikeout. A value of 5 is bold and underlined.
    const int styleBits = static_cast<int>(c.Number(QStringLiteral("Font.Style"), 0));
    font.setBold(styleBits & 1);
    font.setItalic(styleBits & 2);
    font.setUnderline(styleBits & 4);
    font.setStrikeOut(styleBits & 8);
    s->font = font;
    // Font heights may be negative, as in the default of -13, and only the size matters here. It
    // is kept beside the font, not set in it; CompileObject applies it to its own copy when it
    // needs to measure text.
    s->fontPixels = std::abs(c.Number(QStringLiteral("Font.Height"), -13));
    s->textColor = ColorOf(c, QStringLiteral("Font.Color"), Qt::black);
    s->fill = ColorOf(c, QStringLiteral("Color"), QColor());
    const QString h = c.Property(QStringLiteral("HAlign"));
    s->hAlign = h == QLatin1String("haRight")    ? Qt::AlignRight
                : h == QLatin1String("haCenter") ? Qt::AlignHCenter
                : h == QLatin1String("haBlock")  ? Qt::AlignJustify
                                                 : Qt::AlignLeft;
    const QString v = c.Property(QStringLiteral("VAlign"));
    s->vAlign = v == QLatin1String("vaCenter")   ? Qt::AlignVCenter
                : v == QLatin1String("vaBottom") ? Qt::AlignBottom
                                                 : Qt::AlignTop;
    s->wordWrap = c.Flag(QStringLiteral("WordWrap"), true);
    s->frameLines = FrameLinesOf(c.Property(QStringLiteral("Frame.Typ")));
    s->frameWidth = c.Number(QStringLiteral("Frame.Width"), 1);
    s->frameColor = ColorOf(c, QStringLiteral("Frame.Color"), Qt::black);
    s->diagonal = c.Flag(QStringLiteral("Diagonal"), false);
    // A frame colour of "none" would leave a line object with no colour to draw in, so lines fall
    // back to black. Other kinds keep the invalid colour.
    if (s->kind == TPreparedKind::Line && !s->frameColor.isValid())
        s->frameColor = Qt::black;
    if (s->kind == TPreparedKind::Picture) {
        const QString link = c.Property(QStringLiteral("FileLink"));
        // A relative link is taken from the template's folder, an absolute one as it stands. The
        // image is read once here, and one that cannot be loaded leaves a null picture without
        // raising an error.
        if (!link.isEmpty())
            s->picture.load(ResolveReportPath(QDir(templateFolder).filePath(link)));
    }
    return s;
}

} // namespace

// Pages are filled on demand: after the counting pass the filling pass stops between steps (a
// band, a row) and goes on when a later page is asked for, so a preview shows its first page
// of a long report at once.
class TReportEngine final : public TNameResolver, public TEvalContext {
public:
    TReportEngine(TReport &report, const QString &file, TPreparedReport &out)
        : m_report(report), m_file(file), m_out(out)
    {}

    // Reads the template, counts the pages and readies the filling pass.
    void Start()
    {
        // Taken once, so both passes and pages filled much later show the same date and time.
        m_now = QDateTime::currentDateTime();
        // The order matters: Layout needs the compiled plans, and the page total must be taken
        // before Begin sets m_pageCount back to 0. Begin(false) only readies the filling pass; no
        // page exists until FillThrough takes steps.
        Compile();
        Layout(true);
        m_totalPages = m_pageCount;
        Begin(false);
    }

    qint64 TotalPages() const { return m_totalPages; }
    bool Done() const { return m_phase == TPhase::Done; }

    // Fills pages until page `index` (from 0) is complete or the report ends.
    void FillThrough(int index)
    {
        // A page is known to be complete only when the next one has begun, hence index + 1. For
        // index 0 the loop runs until two pages exist or the report ends. One step may add several
        // pages, so more than asked for can be ready.
        while (!Done() && static_cast<int>(m_out.pages.size()) <= index + 1)
            Step();
    }

    // --- names ---------------------------------------------------------------------------
    int FieldIndex(const QString &dataset, const QString &field) override
    {
        TReportDataSource *source = nullptr;
        for (TReportDataSource *ds : m_report.DataSets)
            if (ds && ds->UserName.compare(dataset, Qt::CaseInsensitive) == 0)
                source = ds;
        if (!source)
            throw TExprError(QStringLiteral("未知的数据集 %1").arg(dataset));
        if (!source->DataSet())
            throw TExprError(QStringLiteral("数据集 %1 没有数据,不能读字段 %2").arg(dataset, field));
        // Field reads a column of m_data at the current row, with no note of the dataset it came
        // from. Fields of a second dataset would therefore be read from the wrong rows, so they
        // are refused while compiling.
        if (m_data && m_data != source->DataSet())
            throw TExprError(QStringLiteral("一个报表只读一个数据集"));
        m_data = source->DataSet();
        const int index = m_data->FieldIndex(field);
        if (index < 0)
            throw TExprError(QStringLiteral("未知的字段 %1").arg(field));
        return index;
    }

    // The index is a position in m_varNames, which Variable uses on m_varExprs, so the two lists
    // must keep the same order. Returns -1 for an unknown name.
    int VariableIndex(const QString &name) override
    {
        for (int k = 0; k < m_varNames.size(); ++k)
            if (m_varNames[k].compare(name, Qt::CaseInsensitive) == 0)
                return k;
        return -1;
    }

    // Called while an expression is compiled. The aggregate is known from then on by its slot,
    // which stays right while the vector grows, where a pointer or reference would not. The data
    // band is only a name at this point and is looked up at the end of Compile.
    int AddAggregate(TAggregateFunc func, TExprPtr argument, const QString &band, int flags) override
    {
        TAggregateState state;
        state.func = func;
        state.argument = std::move(argument);
        state.band = band;
        state.flags = flags;
        m_aggregates.push_back(std::move(state));
        const int slot = static_cast<int>(m_aggregates.size()) - 1;
        if (m_compilingBand)
            m_compilingBand->ownedSlots.push_back(slot);
        return slot;
    }

    // --- evaluation ----------------------------------------------------------------------
    TReportValue Field(int index) const override
    {
        if (!m_data)
            return TReportValue();
        return TReportValue::FromVariant(m_data->Value(m_row, index), m_data->FieldKind(index));
    }

    TReportValue Variable(int index) override
    {
        const TExprPtr &expr = m_varExprs[index];
        // Variables may refer to each other, even in a circle. Evaluation is cut off at a fixed
        // depth: with 33 evaluations open the next reference yields an empty value, so a circle
        // ends instead of exhausting the stack.
        if (!expr || m_depth > 32)
            return TReportValue();
        ++m_depth;
        TReportValue value = Evaluate(*expr, *this);
        --m_depth;
        return value;
    }

    // Page is the number of pages begun so far, which is the number of the page being laid out.
    // TotalPages is still 0 in the counting pass and holds the real total in the filling pass.
    TReportValue System(TSystemValue which) const override
    {
        switch (which) {
        case TSystemValue::Date: return QDateTime(m_now.date(), QTime(0, 0));
        case TSystemValue::Time: return m_now.time().toString(QStringLiteral("HH:mm:ss"));
        case TSystemValue::Now: return m_now;
        case TSystemValue::Page: return m_pageCount;
        case TSystemValue::TotalPages: return m_totalPages;
        case TSystemValue::Line: return m_line;
        }
        return TReportValue();
    }

    TReportValue Aggregate(int slot) const override { return m_aggregates[slot].Result(); }

private:
    // TExprError carries only a reason. The compiling code catches it and comes here to add the
    // file, the object and the expression.
    [[noreturn]] void Fail(const QString &object, const QString &expression, const QString &reason) const
    {
        throw EReportError(m_file, object, expression, reason);
    }

    void Compile()
    {
        // The complete list of names is set before any expression is compiled, so a variable may
        // refer to one that comes later in the list.
        m_varNames = m_report.VariableNames();
        for (const QString &name : m_varNames) {
            const QString text = m_report.Variable(name).trimmed();
            try {
                // An empty variable still takes a place as a null expression. Skipping it would
                // shift the later entries away from their names.
                m_varExprs.push_back(text.isEmpty() ? nullptr : CompileExpression(text, *this));
            } catch (const TExprError &e) {
                Fail(QStringLiteral("变量 %1").arg(name), text, e.Text());
            }
        }
        const QString folder = QFileInfo(m_file).absolutePath();
        for (const auto &child : m_report.Root().Children)
            if (child->ClassName == QLatin1String("TfrxReportPage"))
                m_pages.push_back(CompilePage(*child, folder));
        // Every aggregate names a data band of its page.
        for (auto &page : m_pages)
            for (auto &band : page->bands)
                for (int slot : band->ownedSlots) {
                    // Done after the bands of the page are compiled, since an expression may name
                    // a data band that stands further down the template. From here DataRow can
                    // find the sums to feed through the band, without comparing names per row.
                    TAggregateState &a = m_aggregates[slot];
                    TBandPlan *fed = nullptr;
                    for (auto &other : page->bands)
                        if (other->name.compare(a.band, Qt::CaseInsensitive) == 0)
                            fed = other.get();
                    if (!fed || fed->cls != QLatin1String("TfrxMasterData"))
                        Fail(band->name, a.band, QStringLiteral("未知的数据带 %1").arg(a.band));
                    fed->fedSlots.push_back(slot);
                }
    }

    // Turns a page of the template into measures in units and a sorted set of bands. Expressions
    // are compiled on the way, so an unknown field or function is reported before a page is laid
    // out.
    std::unique_ptr<TPagePlan> CompilePage(const TReportComponent &page, const QString &folder)
    {
        auto plan = std::make_unique<TPagePlan>();
        const double widthMm = page.Number(QStringLiteral("PaperWidth"), 210);
        const double heightMm = page.Number(QStringLiteral("PaperHeight"), 297);
        // The sides are swapped only when the paper is still given upright: 210 x 297 becomes 297
        // x 210, while a landscape page already stored as 297 x 210 is left alone.
        const bool landscape =
            page.Property(QStringLiteral("Orientation")) == QLatin1String("poLandscape") && widthMm < heightMm;
        plan->sizeMm = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
        plan->width = plan->sizeMm.width() * kUnitsPerMm;
        plan->height = plan->sizeMm.height() * kUnitsPerMm;
        plan->left = page.Number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
        plan->right = page.Number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
        plan->top = page.Number(QStringLiteral("TopMargin"), 10) * kUnitsPerMm;
        plan->bottom = page.Number(QStringLiteral("BottomMargin"), 10) * kUnitsPerMm;
        plan->columns = std::max(1, static_cast<int>(page.Number(QStringLiteral("Columns"), 1)));
        const double usable = plan->width - plan->left - plan->right;
        // Without a width of its own a column gets an equal share of the space between the
        // margins. A4 with 10 mm margins and two columns gives 190 / 2 = 95 mm, about 359 units.
        plan->columnWidth = page.HasProperty(QStringLiteral("ColumnWidth"))
                                ? page.Number(QStringLiteral("ColumnWidth")) * kUnitsPerMm
                                : usable / plan->columns;
        plan->titleBeforeHeader = page.Flag(QStringLiteral("TitleBeforeHeader"), true);

        for (const auto &child : page.Children) {
            if (!child->Flag(QStringLiteral("Visible"), true))
                continue;
            if (child->ClassName.endsWith(QLatin1String("View"))) {
                Fail(child->Name(), QString(), QStringLiteral("对象应放在数据带上"));
            }
            auto band = std::make_unique<TBandPlan>();
            band->cls = child->ClassName;
            band->name = child->Name();
            band->top = child->Number(QStringLiteral("Top"));
            band->height = child->Number(QStringLiteral("Height"));
            band->stretched = child->Flag(QStringLiteral("Stretched"), false);
            band->reprintOnNewPage = child->Flag(QStringLiteral("ReprintOnNewPage"), false);
            band->startNewPage = child->Flag(QStringLiteral("StartNewPage"), false);
            band->printOnFirstPage = child->Flag(QStringLiteral("PrintOnFirstPage"), true);
            band->printOnLastPage = child->Flag(QStringLiteral("PrintOnLastPage"), true);
            band->hasDataset = !child->Property(QStringLiteral("DataSetName")).isEmpty()
                               || !child->Property(QStringLiteral("DataSet")).isEmpty();
            band->rowCount = static_cast<int>(child->Number(QStringLiteral("RowCount"), 0));
            // Must be set before the condition and the objects are compiled and cleared after
            // them, because AddAggregate files each new slot under this band.
            m_compilingBand = band.get();
            if (band->cls == QLatin1String("TfrxGroupHeader")) {
                const QString condition = child->Property(QStringLiteral("Condition"));
                try {
                    band->condition = CompileExpression(condition, *this);
                } catch (const TExprError &e) {
                    Fail(band->name, condition, e.Text());
                }
            }
            if (band->cls == QLatin1String("TfrxMasterData") && band->hasDataset) {
                const QString name =
                    child->Property(QStringLiteral("DataSetName"), child->Property(QStringLiteral("DataSet")));
                // Looks the dataset up even when no text on the band reads a field; Rows needs
                // m_data to know how many rows to print.
                try {
                    FieldIndexOfDataset(name);
                } catch (const TExprError &e) {
                    Fail(band->name, name, e.Text());
                }
            }
            for (const auto &view : child->Children)
                if (view->Flag(QStringLiteral("Visible"), true))
                    band->objects.push_back(CompileObject(*view, folder));
            m_compilingBand = nullptr;
            plan->bands.push_back(std::move(band));
        }
        // A band's position decides its role in nesting and which one is taken when a kind occurs
        // twice. The sort is stable, so bands with the same Top keep their template order.
        std::stable_sort(plan->bands.begin(), plan->bands.end(),
                         [](const auto &a, const auto &b) { return a->top < b->top; });
        for (auto &band : plan->bands) {
            TBandPlan *b = band.get();
            const QString &cls = b->cls;
            // Keeps the topmost band of a kind; a later one of the same kind does not replace it.
            // Groups are the exception, as they may nest, and are collected in lists.
            auto first = [b](TBandPlan *&slot) {
                if (!slot)
                    slot = b;
            };
            if (cls == QLatin1String("TfrxReportTitle"))
                first(plan->title);
            else if (cls == QLatin1String("TfrxPageHeader"))
                first(plan->pageHeader);
            else if (cls == QLatin1String("TfrxPageFooter"))
                first(plan->pageFooter);
            else if (cls == QLatin1String("TfrxReportSummary"))
                first(plan->summary);
            else if (cls == QLatin1String("TfrxHeader"))
                first(plan->header);
            else if (cls == QLatin1String("TfrxFooter"))
                first(plan->footer);
            else if (cls == QLatin1String("TfrxMasterData"))
                first(plan->master);
            else if (cls == QLatin1String("TfrxColumnHeader"))
                first(plan->columnHeader);
            else if (cls == QLatin1String("TfrxColumnFooter"))
                first(plan->columnFooter);
            else if (cls == QLatin1String("TfrxGroupHeader"))
                plan->groupHeaders.push_back(b);
            else if (cls == QLatin1String("TfrxGroupFooter"))
                plan->groupFooters.push_back(b);
        }
        // Footers stack inside out below the data: the last one closes the outermost group.
        std::reverse(plan->groupFooters.begin(), plan->groupFooters.end());
        return plan;
    }

    // A data band's dataset must be one the report knows and has rows for.
    void FieldIndexOfDataset(const QString &name)
    {
        for (TReportDataSource *ds : m_report.DataSets)
            if (ds && ds->UserName.compare(name, Qt::CaseInsensitive) == 0) {
                if (!ds->DataSet())
                    throw TExprError(QStringLiteral("数据集 %1 没有数据").arg(name));
                m_data = ds->DataSet();
                return;
            }
        throw TExprError(QStringLiteral("未知的数据集 %1").arg(name));
    }

    TObjectPlan CompileObject(const TReportComponent &view, const QString &folder)
    {
        TObjectPlan o;
        o.name = view.Name();
        o.style = StyleOf(view, folder);
        // The prepared report takes its share here, once per object. Begin clears only the pages,
        // so the styles last through both passes.
        m_out.styles.push_back(o.style);
        o.rect = QRectF(view.Number(QStringLiteral("Left")), view.Number(QStringLiteral("Top")),
                        view.Number(QStringLiteral("Width")), view.Number(QStringLiteral("Height")));
        o.format.kind = view.Property(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkText"));
        o.format.pattern = view.Property(QStringLiteral("DisplayFormat.FormatStr"));
        // A pattern on a text format would otherwise have no number format to go with, so it is
        // treated as numeric.
        if (o.format.kind == QLatin1String("fkText") && !o.format.pattern.isEmpty())
            o.format.kind = QStringLiteral("fkNumeric");
        o.hideZeros = view.Flag(QStringLiteral("HideZeros"), false);
        const QString stretchMode = view.Property(QStringLiteral("StretchMode"));
        o.stretch = stretchMode == QLatin1String("smMaxHeight") || stretchMode == QLatin1String("smActualHeight");
        if (o.stretch && o.style->kind == TPreparedKind::Memo) {
            // The height is measured with the font at its real pixel size, rounded and at least 1,
            // because the style's own font carries no size. The width loses 2 units on each side:
            // a memo 100 wide wraps its text at 96.
            QFont font = o.style->font;
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(o.style->fontPixels))));
            // the memo's gap around its text: 2 units across (PaintPage)
            o.textHeight.emplace(font, std::max(1.0, o.rect.width() - 4),
                                 o.style->hAlign | (o.style->wordWrap ? int(Qt::TextWordWrap) : 0));
        }
        // older layouts keep a memo's text as "Memo.UTF8W"
        QString text = view.Property(QStringLiteral("Text"), view.Property(QStringLiteral("Memo.UTF8W")));
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")); // templates keep Windows line ends
        const bool expressions = view.Flag(QStringLiteral("AllowExpressions"), true);
        if (expressions && HasExpressions(text)) {
            try {
                o.parts = CompileText(text, *this);
            } catch (const TExprError &e) {
                Fail(o.name, text, e.Text());
            }
            o.dynamic = true;
        } else {
            o.staticText = text;
        }
        return o;
    }

    TTextState TextState() const { return {m_pass, m_row, m_line, m_pageCount, m_sums}; }

    QString TextOf(TObjectPlan &o)
    {
        // Bands are measured first and placed later, and both ask here. The stored text is handed
        // back while the state is equal; a page break or a changed sum between the two calls makes
        // it evaluate again.
        if (!o.dynamic)
            return o.staticText;
        const TTextState state = TextState();
        if (o.textState != state) {
            o.text = EvaluateText(o);
            o.textState = state;
        }
        return o.text;
    }

    // Joins the literal pieces and the formatted values. A format written inside the text wins
    // over the object's own DisplayFormat.
    QString EvaluateText(const TObjectPlan &o)
    {
        QString out;
        for (const TTextPart &part : o.parts) {
            out += part.literal;
            if (!part.expr)
                continue;
            const TReportValue value = Evaluate(*part.expr, *this);
            // Only the value is dropped; the literal text before it has already been added and
            // stays.
            if (o.hideZeros && value.IsNumber() && value.ToMoney().IsZero())
                continue;
            if (!part.format.isEmpty()) {
                TDisplayFormat inline_;
                // The first letter tells the kind and the rest is the pattern: "dyyyy-mm-dd" is a
                // date with "yyyy-mm-dd", "n%2.2f" a number with "%2.2f".
                inline_.kind = part.format.startsWith(QLatin1Char('d'), Qt::CaseInsensitive)
                                   ? QStringLiteral("fkDateTime")
                                   : QStringLiteral("fkNumeric");
                inline_.pattern = part.format.mid(1).trimmed();
                out += inline_.Apply(value);
            } else {
                out += o.format.Apply(value);
            }
        }
        return out;
    }

    // --- layout ---------------------------------------------------------------------------
    enum class TPhase { Start, Rows, Finish, Done };

    void Layout(bool measure)
    {
        Begin(measure);
        while (!Done())
            Step();
    }

    // Puts back what a pass changes, so that the second starts as the first did. Raising m_pass
    // also makes texts remembered from the earlier pass stale, which matters because the page
    // total has changed since. A report without page templates is done at once, with 0 pages.
    void Begin(bool measure)
    {
        m_measure = measure;
        ++m_pass;
        m_pageCount = 0;
        m_out.pages.clear();
        for (auto &a : m_aggregates)
            a.Reset();
        m_template = 0;
        m_phase = m_pages.empty() ? TPhase::Done : TPhase::Start;
    }

    // One step of the layout: a page template begun, one data row, or the template's end.
    void Step()
    {
        switch (m_phase) {
        case TPhase::Start:
            // NewPage and BeginData read m_page and m_firstPageOfTemplate, so both are set first.
            // Each template opens a page of its own, while page numbers run on from the one
            // before.
            m_page = m_pages[m_template].get();
            m_firstPageOfTemplate = true;
            NewPage();
            BeginData();
            break;
        case TPhase::Rows:
            if (m_nextRow < m_rows)
                DataRow(m_nextRow++);
            else
                EndData();
            break;
        case TPhase::Finish:
            if (m_page->summary)
                PrintBand(*m_page->summary);
            EndPage(true);
            m_phase = ++m_template < m_pages.size() ? TPhase::Start : TPhase::Done;
            break;
        case TPhase::Done: break;
        }
    }

    int Rows() const
    {
        const TBandPlan *master = m_page->master;
        if (!master)
            return 0;
        if (master->hasDataset)
            return m_data ? m_data->RecordCount() : 0;
        return master->rowCount;
    }

    void BeginData()
    {
        m_rows = Rows();
        m_nextRow = 0;
        // With no data band or no rows the header, groups and footer are left out. The title, page
        // header and summary still print.
        if (!m_page->master || m_rows == 0) {
            m_phase = TPhase::Finish;
            return;
        }
        // Set before the header prints, so that the header already counts as standing in the
        // columns.
        m_inData = true;
        if (m_page->header)
            PrintBand(*m_page->header);
        m_keys.assign(m_page->groupHeaders.size(), TReportValue());
        m_line = 0;
        m_phase = TPhase::Rows;
    }

    // Prints one row in a fixed order: footers of the groups that ended, headers of the groups
    // that begin, then the row itself.
    void DataRow(int row)
    {
        TBandPlan *master = m_page->master;
        const auto &headers = m_page->groupHeaders;
        m_row = row;
        // the outermost group whose value changed closes and reopens with all inside it
        size_t changed = headers.size();
        for (size_t g = 0; g < headers.size(); ++g) {
            const TReportValue key = Evaluate(*headers[g]->condition, *this);
            // Row 0 opens the groups whatever their values. Later rows compare the text of the
            // key, and also whether it is null, so that a null and an empty text count as
            // different groups.
            if (row == 0 || key.ToText() != m_keys[g].ToText() || key.IsNull() != m_keys[g].IsNull()) {
                // Keeps the smallest index. With three groups where only the second changed,
                // `changed` is 1: footers 2 and 1 close, then headers 1 and 2 open, and group 0
                // goes on.
                changed = std::min(changed, g);
            }
            m_keys[g] = key;
        }
        if (row > 0 && changed < headers.size()) {
            // The footers belong to the group that has just ended, so their fields must read its
            // last row. The current row is put back before the new headers print.
            m_row = row - 1;
            CloseGroups(changed);
            m_row = row;
        }
        for (size_t g = changed; g < headers.size(); ++g) {
            if (row > 0 && headers[g]->startNewPage)
                BreakPage();
            PrintBand(*headers[g]);
        }
        ++m_line;
        // the row is counted on the page it prints on
        MakeRoom(*master, StretchedHeight(*master));
        if (!m_measure)
            for (int slot : master->fedSlots) {
                TAggregateState &a = m_aggregates[slot];
                a.Add(a.argument ? Evaluate(*a.argument, *this) : TReportValue());
                // The band's texts were evaluated a moment ago to measure it. Raising the count
                // makes TextOf evaluate them again, so a running total includes this row.
                ++m_sums;
            }
        PrintBand(*master);
    }

    void EndData()
    {
        m_row = m_rows - 1;
        // Closes the groups still open after the last row. m_inData is cleared only afterwards, so
        // group footers still follow the columns while the data footer starts at the left margin.
        CloseGroups(0);
        m_inData = false;
        if (m_page->footer)
            PrintBand(*m_page->footer);
        m_phase = TPhase::Finish;
    }

    // Prints the footers of groups `from` and inward, innermost first.
    void CloseGroups(size_t from)
    {
        const auto &footers = m_page->groupFooters;
        const size_t groups = m_page->groupHeaders.size();
        // The test lowers g before the body runs, so the unsigned index never goes below `from`.
        // For 3 groups and from = 1 it visits 2, then 1. An index without a footer prints nothing.
        for (size_t g = groups; g-- > from;)
            if (g < footers.size())
                PrintBand(*footers[g]);
    }

    // The lowest point a band may reach. The page footer's height is kept free on every page,
    // including those on which the footer is not printed.
    double Bottom() const
    {
        double bottom = m_page->height - m_page->bottom;
        if (m_page->pageFooter)
            bottom -= m_page->pageFooter->height;
        return bottom;
    }

    bool InColumns(const TBandPlan &band) const { return m_page->columns > 1 && m_inData && &band != m_page->summary; }

    void NewPage()
    {
        // Raised before the bands are placed, so that a page number in the title or header is that
        // of the new page.
        ++m_pageCount;
        if (!m_measure) {
            m_out.pages.emplace_back();
            m_out.pages.back().sizeMm = m_page->sizeMm;
        }
        // The counting pass makes no page object, but it moves m_y in the same way; the page
        // breaks come from m_y alone.
        m_y = m_page->top;
        m_column = 0;
        const bool first = m_firstPageOfTemplate;
        m_firstPageOfTemplate = false;
        if (first && m_page->title && m_page->titleBeforeHeader)
            Place(*m_page->title, m_page->left);
        if (m_page->pageHeader && (!first || m_page->pageHeader->printOnFirstPage))
            Place(*m_page->pageHeader, m_page->left);
        if (first && m_page->title && !m_page->titleBeforeHeader)
            Place(*m_page->title, m_page->left);
        if (m_page->columnHeader)
            Place(*m_page->columnHeader, m_page->left);
        // Taken below the title and headers, so a further column starts under them and not over
        // them.
        m_columnTop = m_y;
    }

    void EndPage(bool last)
    {
        if (m_page->columnFooter)
            Place(*m_page->columnFooter, m_page->left);
        TBandPlan *footer = m_page->pageFooter;
        if (footer && (!last || footer->printOnLastPage) && (m_pageCount > 1 || footer->printOnFirstPage)) {
            // The footer does not follow the last band but stands at the bottom margin, in the
            // space that Bottom keeps free.
            m_y = m_page->height - m_page->bottom - footer->height;
            Place(*footer, m_page->left);
        }
    }

    // Closes the page before opening the next, so the old footer is placed while m_pageCount and
    // the sums still belong to the old page.
    void BreakPage()
    {
        EndPage(false);
        NewPage();
        if (m_inData && m_page->header && m_page->header->reprintOnNewPage)
            Place(*m_page->header, m_page->left);
        for (TBandPlan *group : m_page->groupHeaders)
            if (m_inData && group->reprintOnNewPage)
                Place(*group, m_page->left);
    }

    // The band's height with its stretching memos' text wrapped at their widths: a long dish
    // name takes more lines instead of being cut off.
    double StretchedHeight(TBandPlan &band)
    {
        double height = band.height;
        if (!band.stretched)
            return height;
        for (TObjectPlan &o : band.objects) {
            if (!o.textHeight)
                continue;
            // the memo's gap around its text: 1 unit down (PaintPage), and a unit spare
            height = std::max(height, o.rect.top() + o.textHeight->Of(TextOf(o)) + 3);
        }
        return height;
    }

    // Moves to the next column or page when the band does not fit below the current height.
    void MakeRoom(const TBandPlan &band, double height)
    {
        // The 0.01 absorbs rounding, so a band that just fits is not pushed on. The second test
        // keeps a band at the top of a column where it is, even if it is too tall; moving it would
        // gain no room.
        if (m_y + height > Bottom() + 0.01 && m_y > m_columnTop + 0.01) {
            if (InColumns(band) && m_column + 1 < m_page->columns) {
                ++m_column;
                m_y = m_columnTop;
            } else {
                BreakPage();
            }
        }
    }

    void PrintBand(TBandPlan &band)
    {
        // Measured before MakeRoom, which needs the height to choose the column or page. x is
        // worked out after it, because m_column may have changed.
        const double height = StretchedHeight(band);
        MakeRoom(band, height);
        const double x = m_page->left + (InColumns(band) ? m_column * m_page->columnWidth : 0);
        Place(band, x, height);
    }

    // Puts a band at the current height and moves below it; `height` is the band's stretched
    // height (its own when negative), which its stretching memos take too.
    void Place(TBandPlan &band, double x, double height = -1)
    {
        if (height < 0)
            height = band.height;
        if (!m_measure) {
            TPreparedPage &page = m_out.pages.back();
            for (TObjectPlan &o : band.objects) {
                TPreparedObject placed;
                placed.style = o.style.get();
                placed.rect = o.rect.translated(x, m_y);
                if (o.stretch)
                    placed.rect.setHeight(o.rect.height() + height - band.height);
                // Asked for now and not taken from the measuring, since a page break in between
                // may have changed a page number in it.
                if (o.style->kind == TPreparedKind::Memo)
                    placed.text = TextOf(o);
                page.objects.push_back(std::move(placed));
            }
        }
        m_y += height;
        for (int slot : band.ownedSlots)
            if (!(m_aggregates[slot].flags & 2)) {
                m_aggregates[slot].Reset();
                ++m_sums;
            }
    }

    // Consulted for names, variables and objects while compiling. The layout works from the plans,
    // so a template changed after Start does not alter the pages filled later.
    TReport &m_report;
    QString m_file;
    // Not owned. Pages are filled on demand, so the bound rows must stay alive and unchanged until
    // the last page is filled.
    TReportDataset *m_data = nullptr;
    QStringList m_varNames;
    std::vector<TExprPtr> m_varExprs;
    std::vector<TAggregateState> m_aggregates;
    std::vector<std::unique_ptr<TPagePlan>> m_pages;
    TBandPlan *m_compilingBand = nullptr;

    // The owner's report, filled in place: it must outlive the engine and must not be emptied
    // while the filling pass is under way.
    TPreparedReport &m_out;
    TPagePlan *m_page = nullptr;
    TPhase m_phase = TPhase::Done;
    size_t m_template = 0;
    int m_rows = 0;
    int m_nextRow = 0;
    // Each group's condition as it was at the previous row, outermost first, for DataRow to
    // compare with.
    std::vector<TReportValue> m_keys;
    QDateTime m_now;
    bool m_measure = false;
    bool m_inData = false;
    bool m_firstPageOfTemplate = true;
    int m_row = 0;
    qint64 m_line = 0;
    qint64 m_pageCount = 0;
    qint64 m_totalPages = 0;
    int m_pass = 0;
    quint64 m_sums = 0;
    int m_column = 0;
    double m_y = 0;
    double m_columnTop = 0;
    int m_depth = 0;
};

// Here, where the engine is a complete type.
TReport::TReport()
{
    Clear();
}

TReport::~TReport() = default;

void TReport::StartReport()
{
    // The old engine writes into m_prepared, so it goes before the pages are replaced. Pages and
    // styles obtained from an earlier preparation are no longer valid after this.
    m_engine.reset();
    m_prepared = TPreparedReport();
    auto engine = std::make_unique<TReportEngine>(*this, m_fileName, m_prepared);
    // Run on a local engine: if the template is at fault and this throws, m_engine stays empty and
    // no half-started engine is left to fill pages.
    engine->Start();
    m_pageCount = static_cast<int>(engine->TotalPages());
    m_engine = std::move(engine);
    FillThrough(0);
}

void TReport::PrepareReport()
{
    StartReport();
    // Page indexes start at 0, so no page has this index and the engine runs on until the report
    // is done.
    FillThrough(m_pageCount);
}

void TReport::FillThrough(int index) const
{
    // No engine means there is nothing more to fill: the report is complete, was never started, or
    // stopped at a fault.
    if (!m_engine)
        return;
    try {
        m_engine->FillThrough(index);
    } catch (...) {
        m_engine.reset(); // a fault half way: the pages so far stay, no more come
        throw;
    }
    // Drops the compiled plans once the last page is filled; the pages and their styles remain in
    // m_prepared.
    if (m_engine->Done())
        m_engine.reset();
}

const TPreparedPage &TReport::PreparedPage(int index)
{
    FillThrough(index);
    // An index outside the report is not clamped: at() throws std::out_of_range after the filling
    // has gone as far as it can.
    return m_prepared.pages.at(static_cast<size_t>(index));
}

const TPreparedReport &TReport::PreparedPages() const
{
    FillThrough(m_pageCount);
    return m_prepared;
}

void TReport::ClearPrepared()
{
    // The engine goes first, as it holds a reference to the pages emptied next. Pages handed out
    // earlier must not be used after this call.
    m_engine.reset();
    m_prepared = TPreparedReport();
    m_pageCount = 0;
}
