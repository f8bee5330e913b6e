/*
 * Imports members from the first sheet of a workbook in two pages: choices first, then a log.
 * OpenWorkbook keeps the sheet in m_rows and fills one column list per member field, preselected
 * by header. ImportClick turns those selections back into column numbers and hands them, with the
 * rows and the chosen level, to ImportMembers. The lists therefore hold the mapping between the
 * two steps; no separate copy is stored.
 */
#include "members/memberimportform.h"

#include "controls/kwbutton.h"
#include "controls/kwcombobox.h"
#include "controls/lookups/lookupfillers.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "core/xlsxreader.h"
#include "members/core/memberimport.h"
#include "members/topupform.h"
#include "foundation/listpage.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Stands first in every column list and means that the field takes no column. Its place at index 0
// is why list indexes and column numbers differ by one.
const QString kNone = QStringLiteral("无");

QComboBox *ChoiceAt(QTableWidget *grid, int row)
{
    // Column 1 holds the lists as cell widgets, not as table items, so they are fetched through
    // cellWidget. Rows are numbered by import field, 0 to ifCount - 1.
    return qobject_cast<QComboBox *>(grid->cellWidget(row, 1));
}

} // namespace

TMemberImportForm::TMemberImportForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("F_M_InputMerber_New"));
    setWindowTitle(QStringLiteral("导入会员信息"));
    resize(560, 600);
    auto *layout = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    layout->addWidget(Pages);

    auto *first = new QWidget(Pages);
    auto *v = new QVBoxLayout(first);
    v->addWidget(new QLabel(QStringLiteral("第一步：选择要导入的Excel文件"), first));
    auto *fileRow = new QHBoxLayout;
    lblFile = new QLabel(first);
    btnFile = FormButton(QStringLiteral("选择文件"), QStringLiteral("btnFile"), first);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(btnFile);
    v->addLayout(fileRow);
    v->addWidget(new QLabel(QStringLiteral("第二步：选择要导入的会员的级别"), first));
    KWComboBox1 = new TKWComboBox(first);
    KWComboBox1->setObjectName(QStringLiteral("KWComboBox1"));
    KWComboBox1->SetStyle(csDropDownList);
    // The level list is filled under ReportingFailure, so a failed read is reported there and the
    // rest of the form is still built.
    ReportingFailure([this] { FillMemberLevelCombo(KWComboBox1); });
    // Nothing is preselected, so the operator has to pick a level on purpose; ImportClick refuses
    // an index below 0.
    KWComboBox1->SetItemIndex(-1);
    v->addWidget(KWComboBox1);
    v->addWidget(new QLabel(QStringLiteral("第三步：选择Excel文件中的字段与数据库中对应的字段"), first));
    MapGrid = new QTableWidget(ifCount, 2, first);
    MapGrid->setObjectName(QStringLiteral("MapGrid"));
    MapGrid->setHorizontalHeaderLabels({QStringLiteral("数据库中的字段"), QStringLiteral("Excel中的字段")});
    MapGrid->verticalHeader()->hide();
    MapGrid->horizontalHeader()->setStretchLastSection(true);
    for (int f = 0; f < ifCount; ++f) {
        auto *caption = new QTableWidgetItem(ImportFieldCaption(f));
        // Enabled alone, without the selectable and editable flags, makes the field name a fixed
        // label.
        caption->setFlags(Qt::ItemIsEnabled);
        MapGrid->setItem(f, 0, caption);
        auto *choice = new QComboBox(MapGrid);
        // Until a workbook is opened this is the sole entry, so each field counts as unmapped and
        // ImportClick stops at its card number check.
        choice->addItem(kNone);
        MapGrid->setCellWidget(f, 1, choice);
    }
    v->addWidget(MapGrid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnImport = FormButton(QStringLiteral("导入"), QStringLiteral("btnImport"), first);
    btnExit = FormButton(QStringLiteral("退出"), QStringLiteral("btnExit"), first);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);
    Pages->addWidget(first);

    auto *second = new QWidget(Pages);
    auto *w = new QVBoxLayout(second);
    w->addWidget(new QLabel(QStringLiteral("第三步：导入完成"), second));
    w->addWidget(new QLabel(QStringLiteral("导入信息"), second));
    Memo = new QPlainTextEdit(second);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    w->addWidget(Memo, 1);
    auto *done = new QHBoxLayout;
    done->addStretch();
    btnDone = FormButton(QStringLiteral("完成"), QStringLiteral("btnDone"), second);
    done->addWidget(btnDone);
    w->addLayout(done);
    Pages->addWidget(second);

    connect(btnFile, &QPushButton::clicked, this, &TMemberImportForm::ChooseFileClick);
    connect(btnImport, &QPushButton::clicked, this, &TMemberImportForm::ImportClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
}

void TMemberImportForm::ChooseFileClick()
{
    const QString path = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("选择Excel"), gAppPath,
                                            QStringLiteral("*.xls;*.xlsx|*.xls;*.xlsx"));
    // An empty path means no file was chosen; the workbook opened before, if there is one, stays
    // in use.
    if (!path.isEmpty())
        OpenWorkbook(path);
}

void TMemberImportForm::OpenWorkbook(const QString &path)
{
    lblFile->setText(path);
    try {
        m_rows = ReadWorkbookFirstSheet(path);
    } catch (const std::runtime_error &e) {
        // Dropping the rows and disabling the button keep an earlier workbook from being imported
        // under the new file's name, which the label already shows. The column lists keep their
        // old headers until a workbook opens successfully.
        m_rows = TSheetCells();
        btnImport->setEnabled(false);
        ShowMessageBox(QStringLiteral("打开EXCEL失败,错误信息:") + QString::fromUtf8(e.what()),
                       QStringLiteral("系统提示"));
        return;
    }
    btnImport->setEnabled(true);
    const QStringList headers = SheetHeaders(m_rows);
    const QList<int> mapping = MapByHeader(headers);
    for (int f = 0; f < ifCount; ++f) {
        QComboBox *choice = ChoiceAt(MapGrid, f);
        // The lists are rebuilt from scratch, as headers of an earlier workbook would otherwise
        // stay in front and shift the indexes.
        choice->clear();
        choice->addItem(kNone);
        choice->addItems(headers);
        // Column numbers count from 0 and -1 stands for no column, so adding 1 skips the leading
        // "无": column 2 selects entry 3, and -1 selects entry 0. This needs one mapping entry per
        // field, in the same order as the grid rows.
        choice->setCurrentIndex(mapping[f] + 1);
    }
}

void TMemberImportForm::ImportClick()
{
    QList<int> mapping;
    // Reverses the shift made in OpenWorkbook: entry 3 gives column 2 and "无" gives -1. The values
    // are read from the lists now, so changes made by hand count.
    for (int f = 0; f < ifCount; ++f)
        mapping << ChoiceAt(MapGrid, f)->currentIndex() - 1;
    // The card number is the one field that must have a column; other fields may stay at -1.
    if (mapping[ifCardNo] < 0) {
        ShowMessageBox(QStringLiteral("请选会员编号对应字段！"), QStringLiteral("系统信息"));
        return;
    }
    if (KWComboBox1->ItemIndex() < 0) {
        ShowTipBox(QStringLiteral("请选择会员级别！"));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Memo->appendPlainText(QStringLiteral("开始导入数据"));
    // ItemEx passes the code stored with the level entry, not its caption. The callback adds each
    // reported line to Memo, which lies on the second page and comes into view once the page is
    // switched below.
    ImportMembers(m_rows, mapping, KWComboBox1->ItemEx(KWComboBox1->ItemIndex()),
                  [this](const QString &line) { Memo->appendPlainText(line); });
    QGuiApplication::restoreOverrideCursor();
    Pages->setCurrentIndex(1);
}
