/*
 * Shows query rows in a table with numbered rows, a footer of counts and sums and a column layout
 * kept in an ini file, and exports or prints them. Rows pass from a query into TDataSetModel,
 * through a sort proxy and into the view, so a row taken from the view must be mapped back before
 * it indexes the model. Column widths are set in a fixed order: the declared width, then the
 * stored layout, then the fitting for footers and figures. The width a column is meant to have is
 * kept apart from the narrowed width it may show. Exports and printing follow the visible columns
 * in their dragged order.
 */
#include "foundation/housegrid.h"

#include "core/globals.h"
#include "core/inifile.h"
#include "core/prompts.h"
#include "core/textutil.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>

namespace {

// House colours (red, green, blue).
const QColor kHeadColour(226, 251, 250);
const QColor kFootColour(226, 251, 250);
const QColor kSelectColour(200, 255, 254);
const QColor kHideText(64, 64, 64);
const QColor kBackground(241, 254, 253);
const QColor kEvenRows(253, 252, 234);
const int kIndicatorWidth = 30;
const int kHeaderHeight = 25;
const int kRowHeight = 20;
const QMargins kFooterPadding(2, 1, 3, 1); // around a footer's text in its cell

// One file serves the grids of all forms; within it, a grid's object name is its section.
QString GridIniPath()
{
    return gAppPath + QStringLiteral("Grid.ini");
}

// Judges by the type the query reports. A decimal that arrives as text is not in the list and
// counts as a number only if its column has IsMoney or a DisplayFormat.
bool IsNumberType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// The spreadsheet's form of a display format: "," before the digits becomes "#,##0".
QString WorkbookFormat(const QString &displayFormat)
{
    // The sections (positive; negative; zero) are converted one by one: ",0.00;-,0.00" becomes
    // "#,##0.00;-#,##0.00". The new prefix goes before the first digit place, so a sign or other
    // text in front of it stays in front.
    QStringList sections = displayFormat.split(QLatin1Char(';'));
    for (QString &section : sections) {
        if (!section.contains(QLatin1Char(',')))
            continue;
        section.remove(QLatin1Char(','));
        const qsizetype digit = section.indexOf(QRegularExpression(QStringLiteral("[0#]")));
        if (digit >= 0)
            section.insert(digit, QStringLiteral("#,##"));
    }
    return sections.join(QLatin1Char(';'));
}

// The indicator column: the 1-based position of each row as the person sees it.
class TIndicatorHeader : public QHeaderView {
public:
    TIndicatorHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, kHeadColour);
        painter->setPen(kHideText);
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->setPen(Qt::black);
        // The view's model is the sort proxy, so the index is the row's place after sorting, and
        // the numbers always run 1, 2, 3 from the top.
        painter->drawText(rect.adjusted(1, 1, -1, -1), Qt::AlignCenter, QString::number(logicalIndex + 1));
        painter->restore();
    }
};

// The indicator as wide as the record count the footer writes under it needs (at least its
// usual width): "112515" was cut to "1251".
void FitIndicator(QTableView *view, const QWidget *footer, int count)
{
    QHeaderView *v = view->verticalHeader();
    const QFontMetrics metrics(footer->font());
    // The count is drawn 1 px inside the indicator's cell.
    const int need =
        metrics.horizontalAdvance(QString::number(count)) + kFooterPadding.left() + kFooterPadding.right() + 2;
    const int width = std::max(kIndicatorWidth, need);
    // Setting a fixed width lays the view out again, so it is done only when the width really
    // changes.
    if (v->width() != width || v->minimumWidth() != width)
        v->setFixedWidth(width);
}

} // namespace

// The footer strip under the grid: the record count under the indicator, sums or counts
// under the columns that ask for them, aligned with the columns as they scroll and move.
class TGridFooter : public QWidget {
public:
    // Two pixels higher than a row. The grid owns the strip as its child, so m_grid outlives it.
    explicit TGridFooter(THouseGrid *grid) : QWidget(grid), m_grid(grid) { setFixedHeight(kRowHeight + 2); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kFootColour);
        QTableView *view = m_grid->View();
        const int left = view->frameWidth();
        const int indicator = view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0;
        p.setPen(Qt::black);
        p.drawText(QRect(left, 0, indicator, height()).adjusted(1, 1, -1, -1), Qt::AlignCenter,
                   QString::number(m_grid->Model()->TotalCount()));
        // Section positions count from the viewport's left edge, while this strip starts at the
        // grid's edge. The frame and the indicator are therefore added to each position below.
        QHeaderView *header = view->horizontalHeader();
        // Under the rows' view only: never under its scroll bar.
        const int room = view->viewport()->width();
        p.setClipRect(QRect(left + indicator, 0, room, height()));
        for (int c = 0; c < m_grid->Model()->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString text = m_grid->FooterShownText(c);
            if (text.isEmpty())
                continue;
            const TGridColumn column = m_grid->Model()->Columns().value(c);
            // Only a sum above zero takes the column's own colour; counts, zero and negative sums
            // stay black.
            const bool positive = column.Footer == TGridColumn::fkSum && m_grid->Model()->Sum(c) > Money();
            p.setPen(positive && column.PositiveFooterColour.isValid() ? column.PositiveFooterColour
                                                                       : QColor(Qt::black));
            // In the part of the column that shows.
            const int from = std::max(header->sectionViewportPosition(c), 0);
            // A column scrolled half out on the left has a negative position, and one at the right
            // may reach past the viewport. The text is aligned within the part that remains, as
            // FooterShownText has already cut it to that part.
            const int to = std::min(header->sectionViewportPosition(c) + header->sectionSize(c), room);
            if (to > from)
                p.drawText(QRect(left + indicator + from, 0, to - from, height()).marginsRemoved(kFooterPadding),
                           Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    THouseGrid *m_grid;
};

// New columns drop the rows too. The map from columns to query fields is cleared and is built
// again when the next rows begin.
void TDataSetModel::SetColumns(const QList<TGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_sourceField.clear();
    m_numericField.clear();
    DropRows();
    endResetModel();
}

void TDataSetModel::DropRows()
{
    m_query = TQuery();
    m_cells.clear();
    m_rowCount = 0;
}

// Takes the query over without copying its cells: Cell reads the values from it as they are
// needed. The old rows leave in BeginRows, and the new ones are announced here as an insertion.
void TDataSetModel::SetData(TQuery &&query)
{
    QStringList names;
    QList<QMetaType> types;
    for (int f = 0; f < query.FieldCount(); ++f) {
        names << query.FieldName(f);
        types << query.FieldType(f);
    }
    BeginRows(names, types);
    const int count = query.RecordCount();
    // beginInsertRows needs a last row that is not before the first, so an empty result stops here
    // with the grid already emptied.
    if (count == 0) {
        query.Close();
        return;
    }
    // rowCount answers from m_rowCount, so the query and the count change only between the begin
    // and end calls. The proxy and the view would otherwise see rows they were not told about.
    beginInsertRows(QModelIndex(), 0, count - 1);
    m_query = std::move(query);
    query.Close(); // what was moved from holds no rows
    m_rowCount = count;
    endInsertRows();
}

void TDataSetModel::SetData(const TQuery &query)
{
    // Works on a copy, so the caller's query keeps its rows.
    SetData(TQuery(query));
}

QVariant TDataSetModel::Cell(int row, int column) const
{
    // The query's rows come first and appended rows follow in m_cells, one flat list of whole
    // rows. With 100 query rows and 5 columns, row 102, column 3 is m_cells[(102 - 100) * 5 + 3],
    // which is entry 13.
    const int fromQuery = m_query.RecordCount();
    if (row < fromQuery)
        return m_query.Value(row, m_sourceField.value(column, -1));
    return m_cells[static_cast<size_t>(row - fromQuery) * m_columns.size() + column];
}

// Empties the model and matches its columns to the fields of the rows to come. If no columns were
// defined, the fields become the columns, inside a model reset. They then stay defined, so a later
// query fills only the columns whose names it shares.
void TDataSetModel::BeginRows(const QStringList &names, const QList<QMetaType> &types)
{
    const bool defined = !m_columns.isEmpty();
    if (!defined) {
        beginResetModel();
        for (const QString &name : names) {
            TGridColumn column;
            column.FieldName = name;
            column.Caption = name;
            m_columns << column;
        }
        DropRows();
    } else if (m_rowCount > 0) {
        // Rows out and in, not a reset: the view keeps its column layout.
        beginRemoveRows(QModelIndex(), 0, m_rowCount - 1);
        DropRows();
        endRemoveRows();
    }
    m_sourceField.clear();
    m_numericField.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        // Names are compared without regard to case, and the first match wins where a query
        // repeats a name. A column the query lacks keeps -1.
        int field = -1;
        for (int f = 0; f < names.size() && field < 0; ++f)
            if (names[f].compare(m_columns[c].FieldName, Qt::CaseInsensitive) == 0)
                field = f;
        m_sourceField << field;
        if (field >= 0) // a query that did not run keeps what the last one said
            m_numericField[c] = IsNumberType(types.value(field));
    }
    if (!defined)
        endResetModel();
}

// Reorders a row from field order to column order. Index -1 is out of range for value(), so a
// column without a field gets an invalid QVariant, which is shown as blank.
QList<QVariant> TDataSetModel::ColumnRow(const QList<QVariant> &fieldRow) const
{
    QList<QVariant> row;
    row.reserve(m_sourceField.size());
    for (int field : m_sourceField)
        row << fieldRow.value(field);
    return row;
}

// Adds rows already in column order behind those present.
void TDataSetModel::AppendRows(std::vector<QList<QVariant>> rows)
{
    if (rows.empty())
        return;
    const int first = m_rowCount;
    const qsizetype width = m_columns.size();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    // Each row is stored at exactly the column count, short ones padded and long ones cut, because
    // Cell finds its value by multiplying with that width.
    for (QList<QVariant> &row : rows)
        for (qsizetype c = 0; c < width; ++c)
            m_cells.push_back(c < row.size() ? std::move(row[c]) : QVariant());
    m_rowCount += static_cast<int>(rows.size());
    endInsertRows();
}

// Returns a function that fills in the next row on each call and returns false after the last. It
// walks the proxy's order, so the rows come as sorted on screen, with the values in model column
// order, hidden columns included. It keeps plain pointers to the model and the proxy, so both must
// live as long as it is used.
TGridRowSource TDataSetModel::ExportRows(const QSortFilterProxyModel *proxy) const
{
    return [this, proxy, r = 0](QList<QVariant> &row) mutable {
        if (r >= proxy->rowCount())
            return false;
        const int sourceRow = proxy->mapToSource(proxy->index(r++, 0)).row();
        row.clear();
        for (int c = 0; c < m_columns.size(); ++c)
            row << Cell(sourceRow, c);
        return true;
    };
}

QVariant TDataSetModel::RawValue(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return QVariant();
    return Cell(row, column);
}

// Adds the values as they are shown, so that the footer agrees with the figures above it. Two
// money cells of 1.006 show as 1.01 each and sum to 2.02, where the raw values would give 2.01.
Money TDataSetModel::Sum(int column) const
{
    Money sum;
    if (column < 0 || column >= m_columns.size())
        return sum;
    for (int r = 0; r < m_rowCount; ++r)
        sum += ShownValue(column, Money::FromVariant(Cell(r, column)));
    return sum;
}

Money TDataSetModel::ShownValue(int column, Money value) const
{
    const TGridColumn &c = m_columns.at(column);
    // A display format goes before IsMoney, here as in ShownDecimals and NumberText. The three
    // must keep the same order of cases, or sums and cell texts would round differently.
    if (!c.DisplayFormat.isEmpty())
        return FormattedValue(c.DisplayFormat, value);
    return c.IsMoney ? value.Rounded(2) : value;
}

int TDataSetModel::ShownDecimals(int column) const
{
    const TGridColumn &c = m_columns.at(column);
    if (!c.DisplayFormat.isEmpty())
        return FormatDecimals(c.DisplayFormat);
    return c.IsMoney ? 2 : 4;
}

bool TDataSetModel::IsNumeric(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return false;
    // The column's own settings make it numeric even before a query has run. The type of the field
    // counts only once rows have been matched, as value() is false for an entry that does not
    // exist yet.
    return m_columns[column].IsMoney || !m_columns[column].DisplayFormat.isEmpty() || m_numericField.value(column);
}

QString TDataSetModel::NumberText(int column, Money value) const
{
    const TGridColumn &c = m_columns.at(column);
    if (!c.DisplayFormat.isEmpty())
        return FormatNumber(c.DisplayFormat, value);
    return c.IsMoney ? MoneyText(value) : PlainNumberText(value);
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children: with a valid parent, both counts must be 0.
    return parent.isValid() ? 0 : m_rowCount;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool numeric = IsNumeric(index.column());
    const QVariant value = RawValue(index.row(), index.column());
    // A column with its own text function shows that text, left-aligned, even if its values are
    // numbers. Only these two roles are taken over; sorting still compares the value itself.
    if (index.column() < m_columns.size() && m_columns[index.column()].DisplayText) {
        if (role == Qt::DisplayRole)
            return value.isValid() && !value.isNull() ? m_columns[index.column()].DisplayText(value) : QString();
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    const bool check = index.column() < m_columns.size() && m_columns[index.column()].IsCheck;
    if (check && role == Qt::CheckStateRole)
        return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
    switch (role) {
    case Qt::DisplayRole:
        // A check column has no text, as its state is given through CheckStateRole. WriteGridText
        // has a case of its own for it for this reason.
        if (!value.isValid() || value.isNull() || check)
            return QString();
        return numeric ? NumberText(index.column(), Money::FromVariant(value)) : value.toString();
    case Qt::EditRole: // what sorting compares; numbers arrive as exact text
        // As numbers, 9 sorts before 10; as text, "10" would come before "9".
        return numeric ? QVariant(Money::FromVariant(value).ToDouble()) : value;
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: return index.row() % 2 ? QVariant(kEvenRows) : QVariant();
    default: return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].Caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

THouseGrid::THouseGrid(QWidget *parent, TDataSetModel *model) : QWidget(parent)
{
    m_model = model ? model : new TDataSetModel(this);
    // The grid owns the model from here on, a passed one included.
    m_model->setParent(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Sorting compares what data() gives for EditRole, not the formatted text.
    m_proxy->setSortRole(Qt::EditRole);
    m_view = new QTableView(this);
    m_view->setVerticalHeader(new TIndicatorHeader(m_view));
    m_view->setModel(m_proxy);
    m_footer = new TGridFooter(this);
    // A child of the view, not of the layout: PlaceCorner lays it over the space where the two
    // headers meet.
    m_corner = new QLabel(QStringLiteral("序号"), m_view);
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAutoFillBackground(true);
    QPalette cornerPalette = m_corner->palette();
    cornerPalette.setColor(QPalette::Window, kHeadColour);
    m_corner->setPalette(cornerPalette);
    QFont bold = m_corner->font();
    bold.setBold(true);
    m_corner->setFont(bold);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    auto repaintFooter = [this] { m_footer->update(); };
    auto countChanged = [this] {
        // SetData takes the rows out and puts the new ones in: the indicator is fitted once,
        // to the new count, not narrowed to 0 rows and widened again (each a new layout).
        if (m_takingRows)
            return;
        FitIndicator(m_view, m_footer, m_model->TotalCount());
        WidenForFooters();
        m_footer->update();
    };
    // The footer takes its cells from the header's geometry at each painting, so resizing, moving
    // or scrolling the columns has to repaint it.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, countChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, countChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, countChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        WidenForFooters();
        m_footer->update();
    });
    connect(m_view->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { PlaceCorner(); });
    // Remembers the width a column is meant to have. Size 0 comes from hiding, and changes made
    // while m_fitting is set come from FitFiguresInView; neither may replace it.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0 && column < m_widths.size() && !m_fitting)
            m_widths[column] = size;
    });
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                // After a sort the current row would travel with its record, perhaps out of sight,
                // so the cursor goes to the new top row. Other layout changes leave it where it
                // is.
                if (hint == QAbstractItemModel::VerticalSortHint)
                    FocusTopRow();
            });
    ApplyHouseLook();
}

void THouseGrid::SetColumns(const QList<TGridColumn> &columns)
{
    m_model->SetColumns(columns);
    ColumnsChanged();
}

void THouseGrid::SetData(const TQuery &query)
{
    TakeData([&] { m_model->SetData(query); });
}

void THouseGrid::SetData(TQuery &&query)
{
    TakeData([&] { m_model->SetData(std::move(query)); });
}

void THouseGrid::TakeData(const std::function<void()> &fill)
{
    // Noted before the fill, because a grid without columns gets them from the query. Those new
    // columns then still need their look and the stored layout.
    const bool hadColumns = m_model->columnCount() > 0;
    m_takingRows = true;
    fill();
    m_takingRows = false;
    if (!hadColumns && m_model->columnCount() > 0)
        ColumnsChanged();
    // Does once what countChanged was kept from doing while m_takingRows was set.
    FitIndicator(m_view, m_footer, m_model->TotalCount());
    WidenForFooters();
    m_footer->update();
}

void THouseGrid::ColumnsChanged()
{
    // The order matters: the house look puts back the declared widths and visibility, the stored
    // layout goes over them, and the fitting works on the result.
    ApplyHouseLook();
    if (!m_layoutFile.isEmpty())
        RestoreLayout(m_layoutFile);
    FitFiguresInView();
}

void THouseGrid::Prepare(const QString &iniFile)
{
    // Remembered so that columns which arrive only with a later query can still get their stored
    // layout, through ColumnsChanged.
    m_layoutFile = iniFile;
    ApplyHouseLook();
    RestoreLayout(iniFile);
    FitFiguresInView();
}

void THouseGrid::SetColumnWidth(int column, int width)
{
    // Recorded here as well as through sectionResized, because a hidden column gives no such
    // signal when its width is set.
    if (column < m_widths.size())
        m_widths[column] = width;
    m_view->horizontalHeader()->resizeSection(column, width);
}

int THouseGrid::ColumnWidth(int column) const
{
    const QHeaderView *h = m_view->horizontalHeader();
    // The header reports 0 for a hidden column and the narrowed size for a fitted one. In both
    // cases the remembered width is the one to store or print.
    return h->isSectionHidden(column) || m_keepFigures ? m_widths.value(column) : h->sectionSize(column);
}

// The narrowest a column may become with its caption and its footer text still whole. The contents
// of the cells are not considered.
int THouseGrid::LeastTextWidth(int column) const
{
    const QHeaderView *h = m_view->horizontalHeader();
    QFont captionFont = h->font(); // captions are bold (the house style sheet)
    captionFont.setBold(true);
    const int captionMargin = 2 * (h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 1);
    int least = QFontMetrics(captionFont).horizontalAdvance(m_model->Columns()[column].Caption) + captionMargin;
    const QString footer = FooterText(column);
    if (!footer.isEmpty())
        least = std::max(least, QFontMetrics(m_footer->font()).horizontalAdvance(footer) + kFooterPadding.left()
                                    + kFooterPadding.right() + 1);
    return least;
}

void THouseGrid::FitColumnsToContents()
{
    // Held by the base type because sizeHintForColumn is public there and protected in QTableView.
    const QAbstractItemView *cells = m_view; // the cells' size as their delegate paints them
    for (int c : VisibleColumnsInOrder())
        SetColumnWidth(c, std::max(LeastTextWidth(c), cells->sizeHintForColumn(c)));
    FitFiguresInView();
}

void THouseGrid::KeepFiguresInView(const QString &lastField)
{
    // With an empty field name, the last numeric column in view is the one to keep; otherwise it
    // is the named column. Once switched on, the fitting stays on for the life of the grid.
    m_keepFigures = true;
    m_keepThrough = lastField;
    FitFiguresInView();
}

int THouseGrid::ColumnsRoom() const
{
    // As the view decides its scroll bars: the vertical one takes its width once the rows need
    // more height than the view has beside a horizontal one. Read so, the room does not change
    // as the columns narrow and a horizontal bar comes or goes.
    const QSize most = m_view->maximumViewportSize();
    const int bar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view->verticalScrollBar());
    // With room for 400 px and a 16 px bar, 19 rows need 380, which is within 384, and get the
    // full width. 20 rows need 400, and the bar's 16 px are taken off.
    const bool rowsScroll = m_model->TotalCount() * kRowHeight > most.height() - bar;
    return most.width() - (rowsScroll ? bar : 0);
}

// Narrows the text columns that stand before the last figure column until that column fits in the
// room. It starts from the remembered widths each time, so the columns widen again when the grid
// does.
void THouseGrid::FitFiguresInView()
{
    if (!m_keepFigures || m_fitting)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    const QList<int> columns = VisibleColumnsInOrder();
    qsizetype figure = -1; // the last figure column, as a place in `columns`
    QList<int> widths;     // what each visible column shows: its own width unless narrowed
    for (qsizetype i = 0; i < columns.size(); ++i) {
        widths << (columns[i] < m_widths.size() && m_widths[columns[i]] > 0 ? m_widths[columns[i]]
                                                                            : h->sectionSize(columns[i]));
        if (m_keepThrough.isEmpty() ? m_model->IsNumeric(columns[i])
                                    : m_model->Columns()[columns[i]].FieldName == m_keepThrough)
            figure = i;
    }
    // Starts below zero by the room there is, so it ends as what is missing: a room of 500 and
    // columns of 580 up to the figure give 80. Columns after the figure do not count.
    int excess = -ColumnsRoom();
    for (qsizetype i = 0; i <= figure; ++i)
        excess += widths[i];
    QList<int> least = widths; // figures never narrow
    int spare = 0;
    for (qsizetype i = 0; i < figure; ++i)
        if (!m_model->IsNumeric(columns[i])) {
            // A column already narrower than its texts need is left at its width, so `spare` never
            // gets a negative share.
            least[i] = std::min(widths[i], LeastTextWidth(columns[i]));
            spare += widths[i] - least[i];
        }
    // The widest text column first, down to the next widest, until the figure column is in.
    if (excess > 0 && spare >= excess)
        while (excess > 0) {
            // `excess` and `spare` shrink by the same amount each round, and the loop is entered
            // only when spare covers excess. While something is still to be cut, there is thus a
            // column above its least width, and `widest` is found.
            qsizetype widest = -1;
            int next = 0;
            for (qsizetype i = 0; i < figure; ++i) {
                if (widths[i] <= least[i])
                    continue;
                if (widest < 0 || widths[i] > widths[widest]) {
                    if (widest >= 0)
                        next = std::max(next, widths[widest]);
                    widest = i;
                } else {
                    next = std::max(next, widths[i]);
                }
            }
            // Cuts the widest down to the next at most, then 1 px at a time among equals. Columns
            // of 200 and 150 with 80 to lose: 50 come off the first, and the remaining 30 are
            // shared, leaving 135 and 135. The least width may stop a column sooner.
            const int cut = std::min({excess, widths[widest] - least[widest], std::max(1, widths[widest] - next)});
            widths[widest] -= cut;
            excess -= cut;
        }
    // Resizing sends sectionResized. The flag keeps the narrowed sizes out of m_widths and stops a
    // nested call of this method.
    m_fitting = true;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (h->sectionSize(columns[i]) != widths[i])
            h->resizeSection(columns[i], widths[i]);
    m_fitting = false;
}

void THouseGrid::FocusTopRow()
{
    if (m_proxy->rowCount() == 0)
        return;
    const QModelIndex current = m_view->currentIndex();
    // Keeps the column the person was in; without a current cell, the first visible column is
    // taken.
    const int column = current.isValid() ? current.column() : VisibleColumnsInOrder().value(0, 0);
    m_view->setCurrentIndex(m_proxy->index(0, column));
}

QVariant THouseGrid::CurrentValue(const QString &field) const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return QVariant();
    // The current index belongs to the proxy. Used on the model without this mapping, its row
    // would be another record once the grid is sorted.
    const int row = m_proxy->mapToSource(current).row();
    const QList<TGridColumn> &columns = m_model->Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) == 0)
            return m_model->RawValue(row, c);
    return QVariant();
}

// Widens a column whose footer text would not fit and never narrows one. The new size reaches
// m_widths through sectionResized, so it counts as the column's own width from then on.
void THouseGrid::WidenForFooters()
{
    QHeaderView *h = m_view->horizontalHeader();
    const QFontMetrics metrics(m_footer->font());
    for (int c : VisibleColumnsInOrder()) {
        const QString text = FooterText(c);
        if (text.isEmpty())
            continue;
        // The same sum as in LeastTextWidth, so the fitting that follows cannot narrow a text
        // column below what its footer needs.
        const int need = metrics.horizontalAdvance(text) + kFooterPadding.left() + kFooterPadding.right() + 1;
        if (h->sectionSize(c) < need)
            h->resizeSection(c, need);
    }
    FitFiguresInView();
}

QString THouseGrid::FooterShownText(int column) const
{
    const QString text = FooterText(column);
    const QHeaderView *h = m_view->horizontalHeader();
    if (text.isEmpty() || h->isSectionHidden(column))
        return text;
    const int left = h->sectionViewportPosition(column);
    // The part of the column within the viewport. With 60 of 100 px in view, the text gets 60 less
    // the padding of 2 and 3, so 55 px.
    const int shown = std::min(left + h->sectionSize(column), m_view->viewport()->width()) - std::max(left, 0);
    if (shown >= h->sectionSize(column))
        return text;
    // Cut from the left, so the last digits stay at the column's right edge.
    return QFontMetrics(m_footer->font())
        .elidedText(text, Qt::ElideLeft, std::max(0, shown - kFooterPadding.left() - kFooterPadding.right()));
}

QString THouseGrid::FooterText(int column) const
{
    const QList<TGridColumn> &columns = m_model->Columns();
    if (column < 0 || column >= columns.size())
        return QString();
    switch (columns[column].Footer) {
    case TGridColumn::fkSum: return m_model->NumberText(column, m_model->Sum(column));
    case TGridColumn::fkCount:
        // The count is that of TotalCount, which can be more than the rows the grid holds.
        if (!columns[column].CountFormat.isEmpty())
            return FormatNumber(columns[column].CountFormat, Money::FromVariant(m_model->TotalCount()));
        return QString::number(m_model->TotalCount());
    default: return QString();
    }
}

QList<int> THouseGrid::VisibleColumnsInOrder() const
{
    QList<int> columns;
    const QHeaderView *header = m_view->horizontalHeader();
    // Walks the columns by their place on screen and gives their model numbers, so a column
    // dragged to the front comes first in files and on paper too.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

// Can be run again at any time, but each run puts back the declared widths and visibility. A
// stored layout therefore has to be restored after it, not before.
void THouseGrid::ApplyHouseLook()
{
    QHeaderView *h = m_view->horizontalHeader();
    QHeaderView *v = m_view->verticalHeader();
    h->setFixedHeight(kHeaderHeight);
    h->setSectionsMovable(true);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    FitIndicator(m_view, m_footer, m_model->TotalCount());
    // Qt raises the row height to what the font would like (21 px for the house font).
    v->setMinimumSectionSize(kRowHeight);
    v->setDefaultSectionSize(kRowHeight);
    v->setSectionResizeMode(QHeaderView::Fixed);
    if (m_serverSort) {
        // With sorting by the server, the view must not sort the rows it holds. The header still
        // takes clicks and shows the arrow, and its signal carries the request.
        m_view->setSortingEnabled(false);
        h->setSectionsClickable(true);
        h->setSortIndicatorShown(true);
    } else {
        // Rows in the query's order until the person sorts by a column.
        if (!m_view->isSortingEnabled())
            h->setSortIndicator(-1, Qt::AscendingOrder);
        m_view->setSortingEnabled(true);
    }
    // With a Tag of 0 a click selects the whole row; with another value it selects single cells.
    m_view->setSelectionBehavior(Tag == 0 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setStyleSheet(QStringLiteral(
        "QTableView { background-color: rgb(241,254,253); selection-background-color: rgb(200,255,254);"
        " selection-color: black; }"
        "QHeaderView::section:horizontal { background-color: rgb(226,251,250); font-weight: bold;"
        " border: 0px; border-right: 1px solid rgb(160,160,160); border-bottom: 1px solid rgb(160,160,160); }"));
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, kSelectColour);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, kHideText);
    palette.setColor(QPalette::Base, kBackground);
    m_view->setPalette(palette);
    m_widths.resize(m_model->columnCount());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const TGridColumn &column = m_model->Columns()[c];
        // The width is set before the column is hidden and is remembered in m_widths, so a column
        // shown later comes back at its proper size.
        SetColumnWidth(c, column.Width);
        h->setSectionHidden(c, !column.Visible);
    }
    PlaceCorner();
}

// Writes the column order, widths, hidden fields and sort under the grid's object name. Columns
// are stored by field name, so the layout survives columns being added or reordered in the
// program. A grid without a name stores nothing.
void THouseGrid::SaveLayout(const QString &iniFile) const
{
    const QString section = objectName();
    // A grid whose columns come with a query that never ran keeps the stored layout.
    if (section.isEmpty() || m_model->columnCount() == 0)
        return;
    const QHeaderView *h = m_view->horizontalHeader();
    const QList<TGridColumn> &columns = m_model->Columns();
    QStringList order;
    QStringList widths;
    QStringList hidden;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        order << columns[logical].FieldName;
        // In the order of `order`, as RestoreLayout pairs the two lists by position. ColumnWidth
        // gives hidden and narrowed columns their own width, where the header would give 0 or the
        // narrowed size.
        widths << QString::number(ColumnWidth(logical));
        if (h->isSectionHidden(logical))
            hidden << columns[logical].FieldName;
    }
    const int sortColumn = h->sortIndicatorSection();
    const QList<QPair<QString, QString>> keys{
        {QStringLiteral("Order"), order.join(QLatin1Char(','))},
        {QStringLiteral("Widths"), widths.join(QLatin1Char(','))},
        {QStringLiteral("Hidden"), hidden.join(QLatin1Char(','))},
        {QStringLiteral("SortField"),
         (m_view->isSortingEnabled() || m_serverSort) && sortColumn >= 0 && sortColumn < columns.size()
             ? columns[sortColumn].FieldName
             : QString()},
        {QStringLiteral("SortOrder"), QString::number(int(h->sortIndicatorOrder() == Qt::DescendingOrder))}};
    // A form closing as it opened writes nothing: each write rewrites the settings file, which
    // the window would wait for.
    TIniFile ini(iniFile);
    // The number of keys is compared as well, so a section with extra or missing entries is
    // written anew. ValueExists tells a key that is absent from one stored empty.
    if (ini.ReadSection(section).size() == keys.size()
        && std::all_of(keys.begin(), keys.end(), [&](const QPair<QString, QString> &key) {
               return ini.ValueExists(section, key.first)
                      && ini.ReadString(section, key.first, QString()) == key.second;
           }))
        return;
    ini.WriteSection(section, keys);
}

void THouseGrid::RestoreLayout(const QString &iniFile)
{
    const QString section = objectName();
    TIniFile ini(iniFile);
    // Without a stored section the declared layout stays as it is.
    if (section.isEmpty() || !ini.SectionExists(section))
        return;
    const QList<TGridColumn> &columns = m_model->Columns();
    auto columnOf = [&](const QString &field) {
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].FieldName.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    QHeaderView *h = m_view->horizontalHeader();
    const QStringList order =
        ini.ReadString(section, QStringLiteral("Order"), QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Empty parts are kept here, so that a blank width does not shift the widths after it to the
    // wrong columns.
    const QStringList widths = ini.ReadString(section, QStringLiteral("Widths"), QString()).split(QLatin1Char(','));
    const QStringList hidden =
        ini.ReadString(section, QStringLiteral("Hidden"), QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Stored columns that no longer exist are skipped; no column is created or removed.
    int visual = 0;
    for (int i = 0; i < order.size(); ++i) {
        const int logical = columnOf(order[i]);
        if (logical < 0)
            continue;
        // `visual` moves on only for fields that still exist, so skipped names leave no gap. With
        // columns A, B, C and a stored order "C,A", C goes to place 0 and A to place 1, and B ends
        // up last.
        h->moveSection(h->visualIndex(logical), visual++);
        const int width = widths.value(i).toInt();
        // A missing or unreadable width reads as 0, and the column keeps the width it has.
        if (width > 0)
            SetColumnWidth(logical, width);
    }
    // A column the stored layout does not name (the section may be another form's grid of the
    // same name) keeps the visibility it was declared with.
    for (int c = 0; c < columns.size(); ++c)
        h->setSectionHidden(c, order.contains(columns[c].FieldName, Qt::CaseInsensitive)
                                   ? hidden.contains(columns[c].FieldName, Qt::CaseInsensitive)
                                   : !columns[c].Visible);
    const int sortColumn = columnOf(ini.ReadString(section, QStringLiteral("SortField"), QString()));
    // Stored as 1 for descending and 0 for ascending.
    const Qt::SortOrder sortOrder =
        ini.ReadInteger(section, QStringLiteral("SortOrder"), 0) ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Setting a different indicator sends sortIndicatorChanged, so with server sorting a restored
    // sort also asks the server for the rows in that order.
    if (sortColumn >= 0 && m_serverSort)
        h->setSortIndicator(sortColumn, sortOrder);
    else if (sortColumn >= 0)
        m_view->sortByColumn(sortColumn, sortOrder);
}

// Hands sorting to `request`, which is called with the column and the order. Call this before
// Prepare: ApplyHouseLook puts back the declared widths and visibility, and the stored layout is
// not read again here.
void THouseGrid::SetServerSort(std::function<void(int, Qt::SortOrder)> request)
{
    const bool first = !m_serverSort;
    m_serverSort = std::move(request);
    if (first)
        connect(m_view->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
                [this](int column, Qt::SortOrder order) {
                    // Reads the member when the signal comes, so a function set later takes the
                    // place of the first, and an empty one is not called.
                    if (m_serverSort)
                        m_serverSort(column, order);
                });
    ApplyHouseLook();
}

int THouseGrid::SortColumn() const
{
    return m_view->horizontalHeader()->sortIndicatorSection();
}

Qt::SortOrder THouseGrid::SortOrder() const
{
    return m_view->horizontalHeader()->sortIndicatorOrder();
}

void THouseGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceCorner();
    if (event->size().width() != event->oldSize().width())
        FitFiguresInView();
}

void THouseGrid::PlaceCorner()
{
    const int f = m_view->frameWidth();
    // The corner follows the indicator's width, which grows with the record count; the vertical
    // header's geometriesChanged signal calls this again for that. Raising it keeps it above the
    // view's own corner.
    m_corner->setGeometry(f, f, m_view->verticalHeader()->width(), m_view->horizontalHeader()->height());
    m_corner->raise();
}

// Call it once the grids have their object names and before the form is used: a grid without a
// name finds no section and keeps its declared layout.
void PrepareGrids(QWidget *form)
{
    for (THouseGrid *grid : form->findChildren<THouseGrid *>())
        grid->Prepare(GridIniPath());
}

void SaveGridLayouts(QWidget *form)
{
    for (THouseGrid *grid : form->findChildren<THouseGrid *>())
        grid->SaveLayout(GridIniPath());
}

// Lists the columns by caption with a tick for each visible one. The grid changes only when the
// choice is saved; leaving by the other button rejects the dialog and touches nothing.
TColumnChooser::TColumnChooser(THouseGrid *grid, QWidget *parent) : TBaseForm(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("F_SeTtitle"));
    setWindowTitle(QStringLiteral("设置显示列"));
    auto *box = new QGroupBox(QStringLiteral("设置下列要显示的列"), this);
    lstColumns = new QListWidget(box);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(lstColumns);
    auto *note = new QLabel(QStringLiteral("打勾的列显示，不打勾的列隐藏，每次打开窗口时生效。"), this);
    note->setWordWrap(true);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(note);
    layout->addLayout(buttons);

    const QHeaderView *h = grid->View()->horizontalHeader();
    for (int c = 0; c < grid->Model()->columnCount(); ++c) {
        auto *item = new QListWidgetItem(grid->Model()->Columns()[c].Caption, lstColumns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(h->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TColumnChooser::btnSaveClick()
{
    QHeaderView *h = m_grid->View()->horizontalHeader();
    // Row c of the list is model column c, as the constructor added one item per column in model
    // order. This changes only the header; the choice reaches the ini file when SaveLayout runs.
    for (int c = 0; c < lstColumns->count(); ++c)
        h->setSectionHidden(c, lstColumns->item(c)->checkState() != Qt::Checked);
    accept();
}

void ChooseGridColumns(THouseGrid *grid)
{
    TColumnChooser form(grid, grid->window());
    form.exec();
}

// Writes the captions to row 0 and the records below it, with the visible columns side by side
// from column 0. Failures to create or finish the file are thrown for the caller to show.
void WriteGridWorkbook(const THouseGrid *grid, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const TDataSetModel *model = grid->Model();
    // Rows the grid does not hold (a year's of a report) go to the file as they come, so the
    // sheet is never held in memory.
    lxw_workbook_options options{};
    // In this mode the library writes out each row when the next one begins, so cells must be
    // written in row order, as the loop below does.
    options.constant_memory = model->TotalCount() > model->rowCount() ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw std::runtime_error("the file cannot be created");
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    const QList<int> columns = grid->VisibleColumnsInOrder();
    // Numbers in the column's own format; other numbers in the spreadsheet's general one.
    QList<lxw_format *> numberFormats;
    for (int c : columns) {
        const TGridColumn &column = model->Columns()[c];
        const QString format = !column.DisplayFormat.isEmpty() ? WorkbookFormat(column.DisplayFormat)
                               : column.IsMoney                ? QStringLiteral("0.00")
                                                               : QString();
        // A null format leaves the cell in the general one. The list gets an entry for text
        // columns too, so that it stays in step with `columns`.
        lxw_format *f = nullptr;
        if (!format.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, format.toUtf8().constData());
        }
        numberFormats << f;
    }
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               model->Columns()[columns[c]].Caption.toUtf8().constData(), bold);
    const TGridRowSource next = model->ExportRows(grid->Proxy());
    QList<QVariant> values;
    for (int r = 0; next(values); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // `values` is in model order, so the cell is fetched by the column's model number,
            // while `c` is its place on the sheet.
            const QVariant value = values.value(columns[c]);
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto col = static_cast<lxw_col_t>(c);
            // Nothing is written for an empty value: the cell stays blank and does not become 0 or
            // an empty text.
            if (!value.isValid() || value.isNull())
                continue;
            if (model->IsNumeric(columns[c]))
                worksheet_write_number(sheet, row, col, Money::FromVariant(value).ToDouble(), numberFormats[c]);
            else
                worksheet_write_string(sheet, row, col, value.toString().toUtf8().constData(), nullptr);
        }
    }
    // The workbook is put together and saved only here, so an error such as a full disk shows up
    // at this point.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(result));
}

// False both when the person cancels and when the writing fails; a failure has then been shown
// already.
bool ExportGridToXls(THouseGrid *grid, QWidget *)
{
    QString path = Prompts().FileName(TPromptKind::SaveFile, QStringLiteral("导出到Excel"), gAppPath,
                                      QStringLiteral("Excel文件 (*.xlsx)"));
    if (path.isEmpty())
        return false;
    // Only the last suffix counts: "sales.old" becomes "sales.old.xlsx", and "sales.XLSX" stays as
    // it is.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    try {
        WriteGridWorkbook(grid, path);
    } catch (const std::exception &e) {
        ShowErrorDlg(QStringLiteral("导出Excel时发生错误!原因:") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Writes captions and rows as tab-separated UTF-8 lines, with the cells as they read on screen. It
// takes the rows the grid holds and builds the whole text in memory before writing it.
void WriteGridText(const THouseGrid *grid, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file.errorString().toStdString());
    const QList<int> columns = grid->VisibleColumnsInOrder();
    const TDataSetModel *model = grid->Model();
    const QSortFilterProxyModel *proxy = grid->Proxy();
    QStringList lines;
    QStringList cells;
    for (int c : columns)
        cells << model->Columns()[c].Caption;
    lines << cells.join(QLatin1Char('\t'));
    for (int r = 0; r < proxy->rowCount(); ++r) {
        cells.clear();
        const int sourceRow = proxy->mapToSource(proxy->index(r, 0)).row();
        // A check column's display text is empty, so its state is written as 1 or 0.
        for (int c : columns)
            cells << (model->Columns()[c].IsCheck ? QString::number(model->RawValue(sourceRow, c).toInt() != 0 ? 1 : 0)
                                                  : model->index(sourceRow, c).data().toString());
        lines << cells.join(QLatin1Char('\t'));
    }
    // Every line ends with CR LF, the last one included. write() returns -1 when it fails.
    if (file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0)
        throw std::runtime_error(file.errorString().toStdString());
}

bool ExportGridToText(THouseGrid *grid, QWidget *)
{
    QString path = Prompts().FileName(TPromptKind::SaveFile, QStringLiteral("导出到文本文件"), gAppPath,
                                      QStringLiteral("文本文件 (*.TXT)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".TXT");
    try {
        WriteGridText(grid, path);
    } catch (const std::exception &e) {
        ShowErrorDlg(QStringLiteral("导出文本时发生错误!原因:") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Prints the held rows as a ruled table over as many pages as they need, with the title and the
// captions on top of each page. Throws if painting on the printer cannot begin.
void PrintGrid(const THouseGrid *grid, QPrinter &printer, const QString &title)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // The margins are 12.7 mm at the sides and 19.05 mm at the top and bottom.
    printer.setPageMargins(QMarginsF(12.7, 12.7 + 6.35, 12.7, 12.7 + 6.35), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&printer))
        throw std::runtime_error("the printer cannot be opened");
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    p.setFont(font);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner inside the margins, so only the size of the printable
    // area is used and positions count from 0.
    const QRect area(0, 0, page.width(), page.height());
    const int rowHeight = p.fontMetrics().height() * 3 / 2;
    const int margin = printer.resolution() / 32; // about 3 screen pixels
    const QList<int> columns = grid->VisibleColumnsInOrder();
    const TDataSetModel *model = grid->Model();
    const QSortFilterProxyModel *proxy = grid->Proxy();
    // Screen pixels to printer pixels, so that a column is as wide on paper as on screen;
    // a grid wider than the page is narrowed to it.
    double scale = double(printer.resolution()) / grid->View()->logicalDpiX();
    int total = 0;
    for (int c : columns)
        total += grid->ColumnWidth(c);
    // At 600 dpi and a 96 dpi screen the scale is 6.25, and columns of 800 px would need 5000. On
    // an area 2000 wide the scale becomes 2000 / 800 = 2.5, so all columns shrink in the same
    // proportion.
    if (total * scale > area.width())
        scale = double(area.width()) / total;
    QList<int> widths;
    // Rounding down keeps the sum of the widths within the page.
    for (int c : columns)
        widths << int(grid->ColumnWidth(c) * scale);

    // `cells` must be in the order of `columns`, as both the width and the alignment are looked up
    // by the same position. Captions are filled with the head colour and stay left-aligned, over
    // figures too.
    auto drawRow = [&](int y, const QStringList &cells, bool header) {
        int x = 0;
        for (int i = 0; i < cells.size(); ++i) {
            const QRect cell(x, y, widths[i], rowHeight);
            if (header)
                p.fillRect(cell, kHeadColour);
            p.drawRect(cell);
            const bool right = !header && model->IsNumeric(columns[i]);
            const Qt::Alignment align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(cell.adjusted(margin, 0, -margin, 0), align, cells[i]);
            x += widths[i];
        }
    };
    QStringList captions;
    for (int c : columns)
        captions << model->Columns()[c].Caption;

    int y = 0;
    auto startPage = [&] {
        y = 0;
        if (!title.isEmpty()) {
            p.drawText(QRect(0, 0, area.width(), rowHeight), Qt::AlignCenter, title);
            y += rowHeight;
        }
        drawRow(y, captions, true);
        y += rowHeight;
    };
    startPage();
    for (int r = 0; r < proxy->rowCount(); ++r) {
        // A row that would not fit whole goes to the next page, so no row is cut at the bottom
        // edge.
        if (y + rowHeight > area.height()) {
            printer.newPage();
            startPage();
        }
        // Rows are taken in the proxy's order, so the paper shows the same sorting as the screen.
        const int sourceRow = proxy->mapToSource(proxy->index(r, 0)).row();
        QStringList cells;
        for (int c : columns)
            cells << model->data(model->index(sourceRow, c), Qt::DisplayRole).toString();
        drawRow(y, cells, false);
        y += rowHeight;
    }
    p.end();
}
