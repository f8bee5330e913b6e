/*
 * Pairs the columns of a workbook's first sheet with goods fields and hands the rows over for
 * import. OpenWorkbook keeps the sheet in m_rows and lists its columns; the pairing lives in the
 * table's third cells, written by SetFieldOfRow and read by FieldOfRow. One combo box serves the
 * whole table: RowClicked lays it over a row, m_chooserRow remembers which, and FieldChosen stores
 * the choice. btnImportClick turns the pairing into a list by field and passes it on with m_rows.
 */
#include "office/goodsimportform.h"

#include "core/globals.h"
#include "core/prompts.h"
#include "foundation/waitcursor.h"
#include "core/xlsxreader.h"
#include "office/core/goodsimport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The third cell shows a field's caption and keeps its number under this role, so the pairing is
// read back without looking the caption up.
constexpr int kFieldRole = Qt::UserRole + 1;
}

TGoodsImportForm::TGoodsImportForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_ExcelGoods"));
    setWindowTitle(QStringLiteral("导入商品信息"));
    resize(560, 460);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("请选择对应的数据库字段，如果字段类型不匹配，可能导致导入失败！"), this));
    lvColumns = new QTableWidget(0, 3, this);
    lvColumns->setObjectName(QStringLiteral("lvColumns"));
    lvColumns->setHorizontalHeaderLabels(
        {QStringLiteral("EXCEL字段"), QStringLiteral("示例数据"), QStringLiteral("数据库字段")});
    lvColumns->horizontalHeader()->setStretchLastSection(true);
    lvColumns->setColumnWidth(0, 160);
    lvColumns->setColumnWidth(1, 150);
    lvColumns->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    lvColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvColumns);
    // A child of the viewport, so that the rectangle visualRect gives in RowClicked fits it as it
    // stands.
    cbbField = new QComboBox(lvColumns->viewport());
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // The items stand in field order with nothing put before them: FieldChosen takes the item's
    // index as the field number.
    cbbField->addItems(GoodsImportFields());
    cbbField->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOpen = new QPushButton(QStringLiteral("选择Excel"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOpen, btnImport, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btnOpen, &QPushButton::clicked, this, &TGoodsImportForm::btnOpenClick);
    connect(btnImport, &QPushButton::clicked, this, &TGoodsImportForm::btnImportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvColumns, &QTableWidget::cellClicked, this, [this](int row, int) { RowClicked(row); });
    // Unticking a column frees its field for another one. The signal comes for the other cells
    // too, hence the column test.
    connect(lvColumns, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0 && item->checkState() == Qt::Unchecked)
            SetFieldOfRow(item->row(), -1);
    });
    // The choice is taken when the chooser is left, or when a choice is made in its list.
    connect(cbbField, &QComboBox::activated, this, &TGoodsImportForm::FieldChosen);
}

void TGoodsImportForm::btnOpenClick()
{
    const QString path = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择Excel"), gAppPath,
                                            QStringLiteral("Excel文件（*.xls;*.xlsx） (*.xls *.xlsx *.XLS *.XLSX)"));
    if (!path.isEmpty())
        OpenWorkbook(path);
}

void TGoodsImportForm::OpenWorkbook(const QString &path)
{
    TWaitCursor wait;
    try {
        m_rows = ReadWorkbookFirstSheet(path);
    } catch (const std::exception &e) {
        m_rows = TSheetCells();
        lvColumns->setRowCount(0);
        ShowMessageBox(QStringLiteral("导入失败:") + QString::fromUtf8(e.what()), QStringLiteral("提示"));
        return;
    }
    const QList<TSheetColumn> columns = SheetColumns(m_rows);
    cbbField->hide();
    m_chooserRow = -1;
    // The untick handler must not run on rows that have only some of their cells yet.
    QSignalBlocker block(lvColumns);
    lvColumns->setRowCount(static_cast<int>(columns.size()));
    for (int r = 0; r < columns.size(); ++r) {
        auto *header = new QTableWidgetItem(columns[r].Header);
        header->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        header->setCheckState(columns[r].Ticked ? Qt::Checked : Qt::Unchecked);
        lvColumns->setItem(r, 0, header);
        lvColumns->setItem(r, 1, new QTableWidgetItem(columns[r].Sample));
        // The third cell has to exist first: SetFieldOfRow does nothing for a row without one.
        lvColumns->setItem(r, 2, new QTableWidgetItem);
        SetFieldOfRow(r, columns[r].Field);
    }
}

// Gives -1 for a row with no third cell. A cell whose role was never set would read as 0, the
// first field, so OpenWorkbook sets the role as soon as it makes the cell.
int TGoodsImportForm::FieldOfRow(int row) const
{
    const QTableWidgetItem *item = lvColumns->item(row, 2);
    return item ? item->data(kFieldRole).toInt() : -1;
}

void TGoodsImportForm::SetFieldOfRow(int row, int field)
{
    QTableWidgetItem *item = lvColumns->item(row, 2);
    if (!item)
        return;
    QSignalBlocker block(lvColumns);
    item->setData(kFieldRole, field);
    item->setText(field >= 0 ? GoodsImportFields().value(field) : QString());
}

void TGoodsImportForm::RowClicked(int row)
{
    // Moving to another row stores the choice of the row left. If it is refused as a duplicate,
    // that row keeps the field it had.
    if (m_chooserRow >= 0 && m_chooserRow != row && cbbField->isVisible())
        FieldChosen();
    const QTableWidgetItem *header = lvColumns->item(row, 0);
    if (!header || header->checkState() != Qt::Checked) {
        SetFieldOfRow(row, -1);
        cbbField->hide();
        m_chooserRow = -1;
        return;
    }
    m_chooserRow = row;
    const QRect cell = lvColumns->visualRect(lvColumns->model()->index(row, 2));
    cbbField->setGeometry(cell);
    // An unpaired row has -1, and qMax shows it as item 0; the row itself stays unpaired until
    // FieldChosen runs.
    cbbField->setCurrentIndex(qMax(0, FieldOfRow(row)));
    cbbField->show();
    cbbField->setFocus();
}

// A field may belong to one row only. With field 1 held by row 2, choosing it for row 4 brings the
// message and leaves row 4 as it was.
void TGoodsImportForm::FieldChosen()
{
    if (m_chooserRow < 0)
        return;
    const int field = cbbField->currentIndex();
    for (int r = 0; r < lvColumns->rowCount(); ++r)
        if (r != m_chooserRow && FieldOfRow(r) == field) {
            ShowMessageBox(QStringLiteral("您所选的数据库字段已经与其它的EXCEL字段对应！"), QStringLiteral("提示"));
            return;
        }
    SetFieldOfRow(m_chooserRow, field);
}

void TGoodsImportForm::btnImportClick()
{
    if (cbbField->isVisible())
        FieldChosen();
    // Indexed by field, -1 where no column gives it: with rows 0 and 2 ticked for fields 1 and 0,
    // entry 1 becomes 0 and entry 0 becomes 2.
    QList<int> columnOfField(GoodsImportFields().size(), -1);
    for (int r = 0; r < lvColumns->rowCount(); ++r) {
        if (lvColumns->item(r, 0)->checkState() != Qt::Checked)
            continue;
        const int field = FieldOfRow(r);
        if (field < 0) {
            Prompts().Message(TPromptKind::WarningBox, QStringLiteral("您所选的EXCEL字段没有完全对应数据库字段!"),
                              QStringLiteral("提示"));
            lvColumns->selectRow(r);
            return;
        }
        columnOfField[field] = r;
    }
    if (Prompts().Message(TPromptKind::Question, QStringLiteral("您确定要把所选的EXCEL数据字段导入到数据库吗？"),
                          QStringLiteral("提示"))
        != prYes)
        return;
    TGoodsImportResult result;
    try {
        // Ends with the try block, so it is gone before either message box.
        TWaitCursor wait;
        result = ::ImportGoods(m_rows, columnOfField);
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("导入失败:") + QString::fromUtf8(e.what()), QStringLiteral("提示"));
        return;
    }
    ShowMessageBox(GoodsImportMessage(result), QStringLiteral("提示"));
    accept();
}
