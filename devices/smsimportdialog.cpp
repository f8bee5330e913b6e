/*
 * Builds the two dialogs that gather phone numbers into one editable list, either from a text file
 * or from a workbook column. The base constructor lays out the list, its count and the buttons;
 * its file button calls the subclass's ChooseFile, which asks for a path and passes it to the
 * loader. Each subclass keeps what it loaded, in RawText or m_rows, so a later change of separator
 * or column rebuilds the list from that copy and replaces edits made by hand. OK and exit only set
 * the dialog result; the numbers stay in Memo1.
 */
#include "devices/smsimportdialog.h"

#include "devices/core/smsformrules.h"
#include "foundation/waitcursor.h"
#include "devices/core/smsgateway.h"
#include "devices/placedcaption.h"
#include "devices/smssendform.h"
#include "devices/smssettings.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/xlsxreader.h"

#include <QFile>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

// ------------------------------------------------------------------------- TSmsImportDialog

TSmsImportDialog::TSmsImportDialog(QWidget *parent) : TBaseForm(parent)
{
    setWindowTitle(QStringLiteral("导入手机号"));
    setFixedSize(470, 360);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 8, 200, 316);
    Label12 = new QLabel(QStringLiteral("共有0个电话"), this);
    Label12->setGeometry(8, 332, 200, 18);
    btnFile = new QPushButton(QStringLiteral("选择文件"), this);
    btnFile->setGeometry(220, 8, 90, 26);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setGeometry(280, 324, 80, 26);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    btnExit->setGeometry(370, 324, 80, 26);
    // The count follows textChanged, which fires for typing and for setPlainText alike, so the
    // loaders need not update the label themselves.
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Label12->setText(NumberCountText(Memo1->toPlainText())); });
    // ChooseFile is pure virtual here. The call is made at click time, when the object is fully
    // built, so it reaches the subclass.
    connect(btnFile, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// ------------------------------------------------------------------------- TSmsTextImportDialog

TSmsTextImportDialog::TSmsTextImportDialog(QWidget *parent) : TSmsImportDialog(parent)
{
    setObjectName(QStringLiteral("TF_SMS_Txt"));
    auto *note = new QLabel(QStringLiteral("您导入的文本文件中手机号之间是什么分隔的，系统会自动转换成回车。"), this);
    note->setWordWrap(true);
    note->setGeometry(220, 44, 240, 40);
    auto *group = new QGroupBox(QStringLiteral("选择手机号之间的分隔符："), this);
    group->setGeometry(220, 92, 240, 190);
    rbEnter = new QRadioButton(QStringLiteral("回车"), group);
    rbComma = new QRadioButton(QStringLiteral("逗号(,)"), group);
    rbSemicolon = new QRadioButton(QStringLiteral("分号(;)"), group);
    rbSpace = new QRadioButton(QStringLiteral("空格( )"), group);
    rbOther = new QRadioButton(QStringLiteral("其它"), group);
    Edit1 = new QLineEdit(group);
    int y = 22;
    // The buttons land at y = 22, 52, 82, 112 and 142; Edit1 is placed at 142 too, so it sits
    // beside the last one. Adding a choice means moving Edit1.
    for (QRadioButton *rb : {rbEnter, rbComma, rbSemicolon, rbSpace, rbOther}) {
        rb->move(12, y);
        rb->adjustSize(); // a click beside the caption is no click
        y += 30;
    }
    rbEnter->setChecked(true);
    Edit1->setGeometry(80, 142, 60, 22);
    // The handlers use clicked, which setChecked does not emit, so the preselection above rebuilds
    // nothing. A click on the choice already selected does emit it and splits RawText again.
    connect(rbEnter, &QRadioButton::clicked, this, [this] { ApplySeparator(QString()); });
    connect(rbComma, &QRadioButton::clicked, this, [this] { ApplySeparator(QStringLiteral(",")); });
    connect(rbSemicolon, &QRadioButton::clicked, this, [this] { ApplySeparator(QStringLiteral(";")); });
    connect(rbSpace, &QRadioButton::clicked, this, [this] { ApplySeparator(QStringLiteral(" ")); });
    // This choice has no separator yet, so it only moves the focus; the split follows when editing
    // in Edit1 ends.
    connect(rbOther, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { ApplySeparator(Edit1->text()); });
}

void TSmsTextImportDialog::ChooseFile()
{
    const QString path = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择文件"), gAppPath,
                                            QStringLiteral("*.txt (*.txt)"));
    if (!path.isEmpty())
        LoadFile(path);
}

// Shows the decoded text unsplit and keeps a trimmed copy for ApplySeparator. A file that cannot
// be opened leaves both the list and RawText as they were.
void TSmsTextImportDialog::LoadFile(const QString &path)
{
    TWaitCursor wait;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowSmsInfo(QStringLiteral("无法打开文件：") + file.errorString());
        return;
    }
    const QString text = DecodeTextFile(file.readAll());
    Memo1->setPlainText(text);
    RawText = text.trimmed();
}

// Splits RawText and not the list on screen, so going from comma to semicolon starts again from
// the loaded text instead of from the result of the comma split.
void TSmsTextImportDialog::ApplySeparator(const QString &separator)
{
    Memo1->setPlainText(SplitNumbers(RawText, separator));
}

// ------------------------------------------------------------------------- TSmsExcelImportDialog

TSmsExcelImportDialog::TSmsExcelImportDialog(QWidget *parent) : TSmsImportDialog(parent)
{
    setObjectName(QStringLiteral("TF_SMS_Excel"));
    PlacedCaption(QStringLiteral("选择的EXCEL文件中第"), this, 220, 56);
    AdvEdit1 = new QLineEdit(QStringLiteral("1"), this);
    AdvEdit1->setValidator(new QIntValidator(0, 16384, AdvEdit1));
    AdvEdit1->setGeometry(350, 52, 40, 22);
    PlacedCaption(QStringLiteral("列为要导入的手机号"), this, 220, 84);
    // Fires on every keystroke: typing 12 into an empty field first fills the list from column 1,
    // then from column 12. The initial "1" was set before this connection and triggers nothing.
    connect(AdvEdit1, &QLineEdit::textChanged, this, &TSmsExcelImportDialog::Insert_SMS);
}

void TSmsExcelImportDialog::ChooseFile()
{
    const QString path = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择文件"), gAppPath,
                                            QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
    if (!path.isEmpty())
        OpenWorkbook(path);
}

// WorkbookOpen turns true only after the read has succeeded. A failed read drops the rows of the
// previous workbook as well, so a later column change cannot refill from them; the numbers already
// listed stay.
void TSmsExcelImportDialog::OpenWorkbook(const QString &path)
{
    try {
        m_rows = ReadWorkbookFirstSheet(path);
        WorkbookOpen = true;
    } catch (const std::exception &e) {
        m_rows = TSheetCells();
        WorkbookOpen = false;
        Prompts().Message(TPromptKind::ErrorBox,
                          QStringLiteral("打开EXCEL失败,错误信息:") + QString::fromUtf8(e.what()),
                          QStringLiteral("系统提示"));
        return;
    }
    Insert_SMS();
}

void TSmsExcelImportDialog::Insert_SMS()
{
    // Without a workbook there is no sheet to read: the list stays as it is.
    const int column = AdvEdit1->text().toInt();
    // toInt gives 0 for an empty field, and the validator also lets a typed 0 through; neither
    // selects a column.
    if (!WorkbookOpen || AdvEdit1->text().isEmpty() || column == 0)
        return;
    TWaitCursor wait;
    const QStringList numbers = ColumnDownToFirstEmpty(m_rows, column, 65535);
    Memo1->setPlainText(numbers.join(QLatin1Char('\n')));
}
