/*
 * Collects a database name, a data file and a log file, and accepts only when all three are filled
 * in. The data file box leads: whether its text is typed or set by its browse button, the change
 * signal makes DataFileChanged read that file and overwrite the other two boxes. The accessors
 * return the boxes' current texts.
 */
#include "dbtool/attachdbform.h"

#include "dbtool/dbfiles.h"
#include "dbtool/dbtooldialogs.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kVsql = QStringLiteral("VSQL");

} // namespace

TAttachDBForm::TAttachDBForm(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("附加数据库"));
    auto *grid = new QGridLayout(this);
    Edit3 = new QLineEdit(this);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    const struct {
        const char *label;
        QLineEdit *edit;
        const char *filter; // the browse button's files, none for the name
    } rows[] = {{"库 名 称：", Edit3, nullptr},
                {"库 文 件：", Edit1, "数据库文件 (*.mdf)"},
                {"日志文件：", Edit2, "日志文件 (*.ldf)"}};
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[row].label), this), row, 0);
        rows[row].edit->setMinimumWidth(300);
        grid->addWidget(rows[row].edit, row, 1);
        if (!rows[row].filter)
            continue;
        auto *browse = new QPushButton(QStringLiteral("..."), this);
        browse->setFixedWidth(30);
        grid->addWidget(browse, row, 2);
        // Copied out for the lambda, since the rows array is gone once the constructor returns.
        QLineEdit *edit = rows[row].edit;
        const QString filter = QString::fromUtf8(rows[row].filter);
        connect(browse, &QPushButton::clicked, this, [edit, filter] {
            const QString file = Prompts().FileName(TPromptKind::OpenFile, QString(), QString(), filter);
            // An empty name leaves the box as it was.
            if (!file.isEmpty())
                edit->setText(file);
        });
    }
    OkButton = AddConfirmCancelRow(this, grid, 3);
    connect(OkButton, &QPushButton::clicked, this, &TAttachDBForm::Confirm);
    connect(Edit1, &QLineEdit::textChanged, this, &TAttachDBForm::DataFileChanged);
}

QString TAttachDBForm::Name() const
{
    return Edit3->text();
}
QString TAttachDBForm::DataFile() const
{
    return Edit1->text();
}
QString TAttachDBForm::LogFile() const
{
    return Edit2->text();
}

// Both boxes are set without looking at what ReadPrimaryFile found, so a name typed before the
// data file is chosen does not survive.
void TAttachDBForm::DataFileChanged(const QString &path)
{
    QString name, log;
    ReadPrimaryFile(path, &name, &log);
    Edit3->setText(name);
    Edit2->setText(log);
}

void TAttachDBForm::Confirm()
{
    // Trimming serves this test only: a box of blanks counts as empty, but the accessors return
    // the text untrimmed.
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() || Edit3->text().trimmed().isEmpty()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("填写错误"));
        return;
    }
    accept();
}
