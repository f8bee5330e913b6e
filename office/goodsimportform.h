#pragma once

// "导入商品信息": goods read from a workbook. The sheet's columns are listed with their header
// and first value; a ticked column is paired with one of the thirteen goods fields through the
// chooser placed over its row; "导入" writes every row in one transaction.

#include "foundation/baseform.h"
#include "core/xlsxreader.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;

class TGoodsImportForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TGoodsImportForm(QWidget *parent = nullptr);

    QTableWidget *lvColumns = nullptr; // tick, header, sample, field
    QComboBox *cbbField = nullptr;     // the field chooser
    QPushButton *btnOpen = nullptr, *btnImport = nullptr, *btnCancel = nullptr;

    void OpenWorkbook(const QString &path);
    void btnOpenClick();
    void btnImportClick();

private:
    void RowClicked(int row);
    void FieldChosen();
    int FieldOfRow(int row) const;
    void SetFieldOfRow(int row, int field);

    TSheetCells m_rows;
    int m_chooserRow = -1;
};
