#include "dbtool/attachdbform.h"

#include "controls/kwedit.h"
#include "dbtool/dbfiles.h"
#include "dbtool/dbtooldialogs.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kVsql = QStringLiteral("VSQL");

// "确认" and "取消" under a form's boxes.
QPushButton *AddButtons(QDialog *form, QGridLayout *grid, int row)
{
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确认"), form);
    auto *cancel = new QPushButton(QStringLiteral("取消"), form);
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    return ok;
}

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
        QLineEdit *edit = rows[row].edit;
        const QString filter = QString::fromUtf8(rows[row].filter);
        connect(browse, &QPushButton::clicked, this, [edit, filter] {
            const QString file = Prompts().FileName(TPromptKind::OpenFile, QString(), QString(), filter);
            if (!file.isEmpty())
                edit->setText(file);
        });
    }
    OkButton = AddButtons(this, grid, 3);
    connect(OkButton, &QPushButton::clicked, this, &TAttachDBForm::Confirm);
    connect(Edit1, &QLineEdit::textChanged, this, &TAttachDBForm::DataFileChanged);
}

QString TAttachDBForm::Name() const { return Edit3->text(); }
QString TAttachDBForm::DataFile() const { return Edit1->text(); }
QString TAttachDBForm::LogFile() const { return Edit2->text(); }

void TAttachDBForm::DataFileChanged(const QString &path)
{
    QString name, log;
    ReadPrimaryFile(path, &name, &log);
    Edit3->setText(name);
    Edit2->setText(log);
}

void TAttachDBForm::Confirm()
{
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty() || Edit3->text().trimmed().isEmpty()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("填写错误"));
        return;
    }
    accept();
}

TRenDBPassForm::TRenDBPassForm(const QString &login, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改 SQL Server 密码"));
    auto *grid = new QGridLayout(this);
    Edit1 = new QLineEdit(login, this);
    TKWEdit *passwords[] = {new TKWEdit(this), new TKWEdit(this), new TKWEdit(this)};
    for (TKWEdit *edit : passwords)
        edit->SetPasswordChar(QLatin1Char('*'));
    Edit2 = passwords[0];
    Edit3 = passwords[1];
    Edit4 = passwords[2];
    const QPair<const char *, QLineEdit *> rows[] = {
        {"用 户 名：", Edit1}, {"密  码  ：", Edit2}, {"新 密 码：", Edit3}, {"确认密码：", Edit4}};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[row].first), this), row, 0);
        grid->addWidget(rows[row].second, row, 1, 1, 2);
    }
    OkButton = AddButtons(this, grid, 4);
    connect(OkButton, &QPushButton::clicked, this, &TRenDBPassForm::Confirm);
}

QString TRenDBPassForm::Login() const { return Edit1->text(); }
QString TRenDBPassForm::OldPassword() const { return static_cast<TKWEdit *>(Edit2)->Text(); }
QString TRenDBPassForm::NewPassword() const { return static_cast<TKWEdit *>(Edit3)->Text(); }

void TRenDBPassForm::Confirm()
{
    if (Edit1->text().trimmed().isEmpty()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("请填写用户名!"));
        return;
    }
    if (NewPassword() != static_cast<TKWEdit *>(Edit4)->Text()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("新密码两次输入不一致,\r请重新输入."));
        return;
    }
    accept();
}
