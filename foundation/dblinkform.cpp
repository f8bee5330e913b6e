/*
 * Asks for the database server's address and login, and lets the user accept them only after a
 * test connection has succeeded. The constructor fills the fields from the stored link or from
 * defaults, the test unlocks the save button, and that button ends the dialog as accepted.
 * RunDbLinkDialog shows it modally and can first state a reason for asking.
 */
#include "foundation/dblinkform.h"

#include "controls/kwbutton.h"
#include "controls/kwedit.h"
#include "core/dblink.h"
#include "core/globals.h"
#include "core/localengine.h"
#include "core/prompts.h"
#include "core/sqlhelper.h"

#include <QApplication>
#include <QTimer>

TDbLinkForm::TDbLinkForm(QWidget *parent, const QString &reason) : TBaseForm(parent), m_reason(reason)
{
    setObjectName(QStringLiteral("F_Dblink"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    setFixedSize(330, 160);

    auto makeEdit = [this](const QString &caption, int y) {
        auto *edit = new TKWEdit(this);
        edit->setGeometry(110, y, 190, 22);
        edit->SetCaptionPosition(lpLeft);
        edit->SetCaption(caption);
        return edit;
    };
    edtIP = makeEdit(QStringLiteral("服务器地址："), 20);
    edtName = makeEdit(QStringLiteral("用户名："), 50);
    edtPwd = makeEdit(QStringLiteral("登陆密码："), 80);
    edtPort = makeEdit(QStringLiteral("数据库端口："), 110);
    edtPwd->SetPasswordChar(QLatin1Char('#'));
    // The port is kept but not asked for: a port goes into the server field ("host,port").
    edtPort->hide();
    // The caption is hidden separately from its edit. Both share the space of the buttons: the
    // edit spans y 110 to 132, the buttons start at 120.
    edtPort->CaptionLabel()->hide();

    btnTest = new TKWButton(QStringLiteral("测试连接"), this);
    btnTest->setGeometry(40, 120, 80, 26);
    btnSave = new TKWButton(QStringLiteral("保存连接"), this);
    btnSave->setGeometry(130, 120, 80, 26);
    btnSave->setEnabled(false);
    btnExit = new TKWButton(QStringLiteral("关闭"), this);
    btnExit->setGeometry(220, 120, 80, 26);

    const TDbLink stored = ReadDbLink();
    // A value equal to its own key name counts as not set: sevPort reading "sevPort" becomes 1433,
    // or the instance's port with the local engine. An empty stored value is kept as empty.
    auto orDefault = [](const QString &value, const QString &key, const QString &fallback) {
        return value == key ? fallback : value;
    };
    const QString localPassword = gLocalEngine ? LocalEnginePassword(gAppPath) : QString();
    const TLocalInstance instance = LocalEngineInstance(gAppPath);
    edtIP->setText(orDefault(stored.sevIP, QStringLiteral("sevIP"),
                             gLocalEngine ? QStringLiteral("(LOCAL)\\") + instance.name : QStringLiteral("(LOCAL)")));
    edtPort->setText(orDefault(stored.sevPort, QStringLiteral("sevPort"),
                               gLocalEngine ? QString::number(instance.port) : QStringLiteral("1433")));
    edtName->setText(orDefault(stored.sevName, QStringLiteral("sevName"), QStringLiteral("sa")));
    // A damaged password leaves the field blank instead of falling back to the local engine's
    // password.
    edtPwd->setText(stored.PasswordDamaged ? QString()
                                           : orDefault(stored.sevPwd, QStringLiteral("sevPwd"), localPassword));

    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TDbLinkForm::btnTestClick()
{
    TDbLink typed;
    typed.sevIP = edtIP->text();
    // The hidden port still takes part in the test, with the value the constructor put there.
    typed.sevPort = edtPort->text();
    typed.sevName = edtName->text();
    typed.sevPwd = edtPwd->text();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString message;
    bool ok = false;
    try {
        message = TestDbLink(typed);
        ok = true;
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    // Reached after a failed test too, because the exception is caught above; the wait cursor is
    // gone before the message shows.
    QApplication::restoreOverrideCursor();
    // A later failed test locks saving again.
    btnSave->setEnabled(ok);
    if (!message.isEmpty())
        ShowTipBox(message);
    if (ok)
        btnSave->setFocus();
}

void TDbLinkForm::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (m_reason.isEmpty())
        return;
    // Once the dialog is on screen, so that the message stands above it.
    QTimer::singleShot(0, this, [reason = m_reason] { ShowTipBox(reason); });
    // The timer's lambda holds its own copy, so clearing here loses nothing and keeps a second
    // showing from repeating the message.
    m_reason.clear();
}

bool RunDbLinkDialog(const QString &reason)
{
    // Owned by the window that asks (the splash at start-up), so it stays above it.
    TDbLinkForm form(QApplication::activeWindow(), reason);
    // True only through the save button; Esc and the close button give false.
    return form.exec() == QDialog::Accepted;
}
