#pragma once

// The member import `TMemberImportForm` ("导入会员信息"): a workbook, a level and the
// mapping of its columns to the member fields on the first page, the result on the second.

#include "foundation/baseform.h"
#include "core/xlsxreader.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;
class TKWButton;
class TKWComboBox;

class TMemberImportForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TMemberImportForm(QWidget *parent = nullptr);

    QStackedWidget *Pages = nullptr;
    TKWButton *btnFile = nullptr; // chooses the workbook
    QLabel *lblFile = nullptr;
    TKWComboBox *KWComboBox1 = nullptr; // the level
    QTableWidget *MapGrid = nullptr;    // 数据库中的字段 | Excel中的字段 (a list per row)
    TKWButton *btnImport = nullptr;     // 导入
    TKWButton *btnExit = nullptr;       // 退出
    QPlainTextEdit *Memo = nullptr;     // 导入信息
    TKWButton *btnDone = nullptr;       // 完成

    void ChooseFileClick();
    // Reads the workbook at `path` and maps its headers.
    void OpenWorkbook(const QString &path);
    void ImportClick();

private:
    TSheetCells m_rows;
};
