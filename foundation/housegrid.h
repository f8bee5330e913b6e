#pragma once

// The house data grid: a table view in the house colours with the indicator column "序号"
// (1-based row numbers, the record count in the footer), footer sums, a layout remembered
// per station in Grid.ini, a column chooser, export to a spreadsheet and printing.

#include "foundation/baseform.h"
#include "core/money.h"
#include "core/sqlhelper.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QSortFilterProxyModel;
class TGridFooter;

struct TGridColumn {
    enum TFooter { fkNone, fkSum, fkCount };

    QString FieldName;
    QString Caption;
    int Width = 80;
    bool Visible = true;
    bool IsMoney = false; // shown "0.00" unless DisplayFormat says otherwise
    TFooter Footer = fkNone;
    // The number format of the column's cells and of its footer alike (see FormatNumber);
    // empty: money "0.00", other numbers without trailing zeros.
    QString DisplayFormat{};
    // A flag (0 or 1) shown as a check box.
    bool IsCheck = false;
    // The colour of the footer's sum when it is above 0 (invalid: the footer's own).
    QColor PositiveFooterColour{};
    // The text of a count footer, "共有###0条记录" (see FormatNumber); empty: the bare count.
    QString CountFormat{};
    // A code shown (and printed) as its text, e.g. a state as its name; sorted by the code.
    std::function<QString(const QVariant &value)> DisplayText{};
};

// Gives the next row to write, a value per model column; false when there is none left.
using TGridRowSource = std::function<bool(QList<QVariant> &row)>;

// Rows of a query as a table model; columns as defined, or every field of the query.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetColumns(const QList<TGridColumn> &columns);
    const QList<TGridColumn> &Columns() const { return m_columns; }
    // Takes the rows of `query`. With columns already defined, the view keeps its layout.
    // The model keeps the query and reads a cell from it when the cell is asked for: a long
    // list costs its rows as the server sent them, not a value per cell made in advance.
    void SetData(const TQuery &query);
    // The same, moving the query in (the query is left without rows).
    void SetData(TQuery &&query);

    QVariant RawValue(int row, int column) const;
    // The sum of a column over all rows as its cells show them: each value rounded to the
    // decimals its column shows before it is added, so the footer is what the rows add up to.
    virtual Money Sum(int column) const;
    // A value as the column shows it (rounded half to even to its shown decimals), and the
    // most decimals it shows (4: every decimal a value holds).
    Money ShownValue(int column, Money value) const;
    int ShownDecimals(int column) const;
    // The rows the footer counts: a model that reads its rows as the view scrolls knows them
    // all before it holds them.
    virtual int TotalCount() const { return rowCount(); }
    // The rows an export writes, in the order of `proxy` (the rows as the person sees them).
    virtual TGridRowSource ExportRows(const QSortFilterProxyModel *proxy) const;
    // A money column, one with a display format, or one whose field holds numbers: shown
    // right-aligned, sorted and exported as numbers.
    bool IsNumeric(int column) const;
    // A number in the column's format, as its cells and its footer show it.
    QString NumberText(int column, Money value) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // Starts new rows of fields named `names`: the old rows go (the view keeps its layout),
    // a model without columns takes the fields as its columns.
    void BeginRows(const QStringList &names, const QList<QMetaType> &types);
    // A row of the fields given to BeginRows as a row of the columns.
    QList<QVariant> ColumnRow(const QList<QVariant> &fieldRow) const;
    // Appends rows of the columns.
    void AppendRows(std::vector<QList<QVariant>> rows);

private:
    QVariant Cell(int row, int column) const;
    void DropRows();

    QList<TGridColumn> m_columns;
    QList<int> m_sourceField; // field of the query shown in each column, -1 when absent
    QList<bool> m_numericField;
    // The first rows are the query's (m_query.RecordCount() of them, read through
    // m_sourceField), the rows appended after them are values held, a column count to a row.
    TQuery m_query;
    TCells m_cells;
    int m_rowCount = 0;
};

class THouseGrid : public QWidget {
    Q_OBJECT
public:
    // The grid shows `model` (its own plain model when none is given) and takes the model.
    explicit THouseGrid(QWidget *parent = nullptr, TDataSetModel *model = nullptr);

    QTableView *View() const { return m_view; }
    TDataSetModel *Model() const { return m_model; }
    // Rows as the person sees them (sorted), for row positions of the view.
    QSortFilterProxyModel *Proxy() const { return m_proxy; }

    void SetColumns(const QList<TGridColumn> &columns);
    // Takes the rows of `query`; a grid without defined columns takes the query's fields as
    // its columns the first time, in the house look and with its saved layout.
    void SetData(const TQuery &query);
    // The same, the query's values moved in where they can be (the query is left without rows).
    void SetData(TQuery &&query);

    // 0: whole rows are selected; any other value keeps cell selection.
    int Tag = 0;

    // Sorting by the database: a header click (or the stored layout) no longer sorts the rows
    // held but asks `request` for the column and order it shows.
    void SetServerSort(std::function<void(int column, Qt::SortOrder order)> request);
    // The column the rows are sorted by (-1 for the query's own order) and its order.
    int SortColumn() const;
    Qt::SortOrder SortOrder() const;

    // The footer's text under a column (sum or count).
    QString FooterText(int column) const;
    // The same as painted: a figure whose column the view's edge cuts is drawn in the part that
    // shows, its first digits elided ("…34.00"), so that it never reads as another figure.
    QString FooterShownText(int column) const;
    // Visible columns in the order the person sees them.
    QList<int> VisibleColumnsInOrder() const;
    // The column's width; a hidden column keeps the width it had when shown, and a column
    // narrowed to keep the figures in view the width it has when there is room.
    int ColumnWidth(int column) const;
    // Sizes each visible column to its caption, cells and footer.
    void FitColumnsToContents();
    // From now on the figures stay in view: whenever the grid takes rows, fits or lays out its
    // columns or changes width, and the view is narrower than the columns up to the last figure
    // column (one whose values are numbers), the text columns before that one give up width,
    // the widest first, down to their caption's and footer's, their texts elided, until the
    // figure column ends within the view. Each column keeps its own width (ColumnWidth, the
    // stored layout) and has it again when there is room. Where even that cannot bring the
    // figure column in, the columns keep their widths. With `lastField` the columns up to that
    // one stay in view, a state the figures go with.
    void KeepFiguresInView(const QString &lastField = QString());
    // The current row's value of `field` (case-insensitive); invalid without a current row.
    QVariant CurrentValue(const QString &field) const;
    // The first row as the person sees them becomes the current one (none without rows).
    void FocusFirstRow() { FocusTopRow(); }

    void ApplyHouseLook();
    // The house look and the layout stored in `iniFile`, also for columns that come later
    // with the first query.
    void Prepare(const QString &iniFile);
    void SaveLayout(const QString &iniFile) const;
    void RestoreLayout(const QString &iniFile);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceCorner();
    // The narrowing of KeepFiguresInView, done again from each column's own width.
    void FitFiguresInView();
    // The width the view gives its columns: without a vertical scroll bar while every row shows.
    int ColumnsRoom() const;
    // The least a text column narrows to: its caption and footer whole.
    int LeastTextWidth(int column) const;
    // Widens each column whose footer text is wider than it (a sum at the quantity bound): a
    // footer is never cut.
    void WidenForFooters();
    void ColumnsChanged();
    void SetColumnWidth(int column, int width);
    void FocusTopRow();
    // Runs `fill` (the model taking its rows), then fits the indicator and the footer once.
    void TakeData(const std::function<void()> &fill);

    std::function<void(int, Qt::SortOrder)> m_serverSort;
    QString m_layoutFile; // set once prepared
    QList<int> m_widths;  // each column's own width: as last shown in full
    bool m_keepFigures = false;
    QString m_keepThrough;  // the last column kept in view; empty: the last figure column
    bool m_fitting = false; // narrowing columns for the figures: their own widths stay
    QTableView *m_view;
    TDataSetModel *m_model;
    QSortFilterProxyModel *m_proxy;
    TGridFooter *m_footer;
    QLabel *m_corner;
    bool m_takingRows = false; // within SetData
};

// Gives every house grid of `form` the house look and its saved layout (gAppPath/Grid.ini).
void PrepareGrids(QWidget *form);
// Stores the layout of every house grid of `form` in gAppPath/Grid.ini.
void SaveGridLayouts(QWidget *form);

// The column chooser "设置显示列".
class TColumnChooser : public TBaseForm {
    Q_OBJECT
public:
    explicit TColumnChooser(THouseGrid *grid, QWidget *parent = nullptr);
    QListWidget *lstColumns = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

private:
    void btnSaveClick();
    THouseGrid *m_grid;
};

void ChooseGridColumns(THouseGrid *grid);

// Writes the grid's rows (visible columns, as shown) to an .xlsx workbook; throws
// std::runtime_error with the reason on failure.
void WriteGridWorkbook(const THouseGrid *grid, const QString &path);
// Asks where to save and exports; a cancelled dialog writes nothing, a failure is shown.
// True when the workbook was written.
bool ExportGridToXls(THouseGrid *grid, QWidget *owner);

// Writes the grid's rows (visible columns, as shown; flags as 0 and 1) as UTF-8 text, one row a
// line, the cells separated by tabs, the captions first; throws std::runtime_error.
void WriteGridText(const THouseGrid *grid, const QString &path);
// Asks where to save (a .txt file) and exports; a cancelled dialog writes nothing, a failure is
// shown. True when the file was written.
bool ExportGridToText(THouseGrid *grid, QWidget *owner);

// Prints the grid on letter paper with 12.7 mm margins, repeating the column captions on
// every page. Columns keep their width on screen in inches, narrowed to the page when wider.
void PrintGrid(const THouseGrid *grid, QPrinter &printer, const QString &title = QString());
