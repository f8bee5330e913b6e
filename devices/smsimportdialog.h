#pragma once

// The SMS form's number imports, from a text file or from a column of a workbook.

#include "foundation/baseform.h"
#include "core/xlsxreader.h"

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the two imports share: the list of numbers with its count, "选择文件", "确定", "退出".
class TSmsImportDialog : public TBaseForm {
    Q_OBJECT
public:
    explicit TSmsImportDialog(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label12 = nullptr;
    QPushButton *btnFile = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnExit = nullptr;

protected:
    virtual void ChooseFile() = 0;
};

class TSmsTextImportDialog : public TSmsImportDialog {
    Q_OBJECT
public:
    explicit TSmsTextImportDialog(QWidget *parent = nullptr);

    QRadioButton *rbEnter = nullptr;
    QRadioButton *rbComma = nullptr;
    QRadioButton *rbSemicolon = nullptr;
    QRadioButton *rbSpace = nullptr;
    QRadioButton *rbOther = nullptr;
    QLineEdit *Edit1 = nullptr;
    QString RawText; // the loaded file, trimmed

    // Loads a file into the list (as "选择文件" does after its dialog).
    void LoadFile(const QString &path);

protected:
    void ChooseFile() override;

private:
    void ApplySeparator(const QString &separator);
};

class TSmsExcelImportDialog : public TSmsImportDialog {
    Q_OBJECT
public:
    explicit TSmsExcelImportDialog(QWidget *parent = nullptr);

    QLineEdit *AdvEdit1 = nullptr; // the column, digits only
    bool WorkbookOpen = false;

    // Opens a workbook and fills the list (as "选择文件" does after its dialog).
    void OpenWorkbook(const QString &path);
    // Refills the list from the chosen column of the first sheet.
    void Insert_SMS();

protected:
    void ChooseFile() override;

private:
    TSheetCells m_rows;
};
