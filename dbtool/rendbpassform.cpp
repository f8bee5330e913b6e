/*
 * Builds a modal form for changing a login's password and checks the entries before it closes as
 * accepted. The OK button leads to Confirm, which either warns and keeps the dialog open or
 * accepts; the password itself is not changed here, and the getters hand over what was typed.
 */
#include "dbtool/rendbpassform.h"

#include "controls/kwedit.h"
#include "dbtool/dbtooldialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kVsql = QStringLiteral("VSQL");

} // namespace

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
    OkButton = AddConfirmCancelRow(this, grid, 4);
    connect(OkButton, &QPushButton::clicked, this, &TRenDBPassForm::Confirm);
}

QString TRenDBPassForm::Login() const
{
    return Edit1->text();
}
QString TRenDBPassForm::OldPassword() const
{
    // The cast holds because the constructor puts a TKWEdit in Edit2, Edit3 and Edit4; a plain
    // QLineEdit there would make it undefined behaviour.
    return static_cast<TKWEdit *>(Edit2)->Text();
}
QString TRenDBPassForm::NewPassword() const
{
    return static_cast<TKWEdit *>(Edit3)->Text();
}

void TRenDBPassForm::Confirm()
{
    // Trimming serves this test only: Login returns the text with its spaces.
    if (Edit1->text().trimmed().isEmpty()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("请填写用户名!"));
        return;
    }
    // The comparison is exact, and two empty fields are equal, so an empty new password passes.
    if (NewPassword() != static_cast<TKWEdit *>(Edit4)->Text()) {
        DbToolMessage(this, TPromptKind::WarningBox, kVsql, QStringLiteral("新密码两次输入不一致,\r请重新输入."));
        return;
    }
    accept();
}
