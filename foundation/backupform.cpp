/*
 * Provides the backup form, its mail settings form and the helper with which both run a backup. A
 * backup runs on a worker thread while a local event loop keeps the window painting, and its
 * result comes back as a plain bool. The backup form stores the folders and the automatic schedule
 * and then sets up the timer again. The mail form is opened from it and keeps a pointer to it,
 * because its test reads the automatic folder and the check box there.
 */
#include "foundation/backupform.h"

#include "foundation/waitcursor.h"
#include "core/backup.h"
#include "core/backupmail.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/prompts.h"
#include "foundation/telling.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kQQHost = QStringLiteral("smtp.qq.com");
const QString k163Host = QStringLiteral("smtp.163.com");

// The validator limits typing to 0 through 9999 but does not stop the field from being left empty;
// btnSaveClick puts the default in then.
QLineEdit *NumberEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new QIntValidator(0, 9999, e));
    e->setMaximumWidth(60);
    return e;
}

// A read-only path field with its "选择路径" button; the button asks for a folder.
QLineEdit *PathRow(QGridLayout *grid, int row, QWidget *parent, QPushButton *&button)
{
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), parent), row, 0);
    auto *edit = new QLineEdit(parent);
    // Read-only, so the path comes from the stored setting or the folder dialog and is not typed.
    edit->setReadOnly(true);
    edit->setMinimumWidth(260);
    grid->addWidget(edit, row, 1);
    button = MaintenanceButton(QStringLiteral("选择路径"), parent);
    grid->addWidget(button, row, 2);
    // The lambda copies the edit pointer; button is a reference parameter and must not be captured
    // for later use. A cancelled dialog gives an empty folder and keeps the old path.
    QObject::connect(button, &QPushButton::clicked, parent, [edit] {
        const QString folder =
            Prompts().FileName(TPromptKind::SelectFolder, QStringLiteral("选择备份的路径"), edit->text(), QString());
        if (!folder.isEmpty())
            edit->setText(folder);
    });
    return edit;
}

} // namespace

QPushButton *MaintenanceButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // In a dialog a push button is auto-default unless told otherwise, so Return in an edit field
    // could press it and start a backup or open a folder dialog.
    b->setAutoDefault(false);
    return b;
}

// Blocks its caller until the backup ends, yet lets paint and timer events through. Returns false
// without a data module as well as when the backup fails, so callers show one message for both.
bool BackupKeepingWindowAlive(QWidget *window, const QString &path)
{
    if (!DM)
        return false;
    TWaitCursor wait;
    // Settings and database name are copied here, before the thread starts, so the worker does not
    // read DM or the global while it runs.
    const TConnectionSettings settings = DM->GlobalSettings();
    const QString database = gDbName;
    bool ok = false;
    // The captures are references to locals, which holds only because wait below returns before
    // this function does. It also makes ok readable without a lock.
    QThread *worker = QThread::create([&] { ok = BackupDatabaseWith(settings, database, path); });
    QEventLoop loop;
    // The loop lives in this thread, so quit arrives as a queued event. A backup that finishes
    // before exec starts still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    if (window)
        window->setEnabled(false);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread has really ended, and deleting a running
    // QThread aborts the program; wait closes that gap.
    worker->wait();
    delete worker;
    if (window)
        window->setEnabled(true);
    return ok;
}

TBackupForm::TBackupForm(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("TF_Backups"));
    setWindowTitle(QStringLiteral("备份数据库"));
    auto *layout = new QVBoxLayout(this);

    auto *manual = new QGroupBox(QStringLiteral("手工备份"), this);
    auto *manualGrid = new QGridLayout(manual);
    Edit_bf = PathRow(manualGrid, 0, this, btn_bfPath);
    btn_Backup = MaintenanceButton(QStringLiteral("开始备份"), manual);
    manualGrid->addWidget(btn_Backup, 1, 2);
    layout->addWidget(manual);

    chk_Auto = new QCheckBox(QStringLiteral("启用自动备份"), this);
    layout->addWidget(chk_Auto);
    grp_Auto = new QGroupBox(this);
    auto *autoGrid = new QGridLayout(grp_Auto);
    // The row is created with the form as parent, but adding it to a grid installed on grp_Auto
    // moves it into that group. Disabling the group therefore disables the path and its button
    // too.
    Edit_zdbf = PathRow(autoGrid, 0, this, btn_zdbfPath);
    auto *every = new QHBoxLayout;
    every->addWidget(new QLabel(QStringLiteral("每隔"), grp_Auto));
    edt_Sj = NumberEdit(grp_Auto);
    edt_Sj->setText(QStringLiteral("1"));
    every->addWidget(edt_Sj);
    every->addWidget(new QLabel(QStringLiteral("个小时备份一次。"), grp_Auto));
    every->addStretch();
    autoGrid->addLayout(every, 1, 0, 1, 3);
    auto *keep = new QHBoxLayout;
    keep->addWidget(new QLabel(QStringLiteral("保留"), grp_Auto));
    edt_Bl = NumberEdit(grp_Auto);
    edt_Bl->setText(QStringLiteral("5"));
    keep->addWidget(edt_Bl);
    keep->addWidget(new QLabel(QStringLiteral("条最新备份文件。"), grp_Auto));
    keep->addStretch();
    autoGrid->addLayout(keep, 2, 0, 1, 3);
    chk_Yx = new QCheckBox(QStringLiteral("备份后上传备份文件至邮箱"), grp_Auto);
    autoGrid->addWidget(chk_Yx, 3, 0, 1, 2);
    btn_Email = MaintenanceButton(QStringLiteral("邮箱设置"), grp_Auto);
    autoGrid->addWidget(btn_Email, 3, 2);
    layout->addWidget(grp_Auto);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = MaintenanceButton(QStringLiteral("保存"), this);
    btnExit = MaintenanceButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);

    connect(chk_Auto, &QCheckBox::toggled, grp_Auto, &QWidget::setEnabled);
    connect(chk_Yx, &QCheckBox::toggled, btn_Email, &QWidget::setEnabled);
    connect(btn_Backup, &QPushButton::clicked, this, &TBackupForm::btn_BackupClick);
    connect(btnSave, &QPushButton::clicked, this, &TBackupForm::btnSaveClick);
    connect(btn_Email, &QPushButton::clicked, this, &TBackupForm::btn_EmailClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);

    Edit_bf->setText(ReadSetting(QStringLiteral("Backups"), QString()));
    chk_Auto->setChecked(ReadSettingBool(QStringLiteral("AutoBackups"), false));
    // With automatic backup off the stored values are not read: the form shows an empty path, 1
    // hour and 5 files.
    if (chk_Auto->isChecked()) {
        Edit_zdbf->setText(ReadSetting(QStringLiteral("AutoBackups_Path"), QString()));
        edt_Sj->setText(QString::number(ReadSettingInt(QStringLiteral("AutoBackups_Sj"), 1)));
        edt_Bl->setText(QString::number(ReadSettingInt(QStringLiteral("AutoBackups_Bl"), 5)));
        chk_Yx->setChecked(ReadSettingBool(QStringLiteral("AutoBackups_Yx"), false));
    }
    // toggled is emitted only on a change. A box that stays unchecked sends nothing, so the
    // disabled state must be set here once.
    grp_Auto->setEnabled(chk_Auto->isChecked());
    btn_Email->setEnabled(chk_Yx->isChecked());
}

void TBackupForm::btn_BackupClick()
{
    const QString folder = Edit_bf->text().trimmed();
    if (folder.isEmpty()) {
        ShowTipBox(QStringLiteral("备份路径不能为空！"));
        return;
    }
    // Stored before the backup runs, so the folder is remembered even when the backup fails.
    WriteSetting(QStringLiteral("Backups"), folder);
    if (BackupKeepingWindowAlive(this, BackupFileName(folder))) {
        ShowTipBox(QStringLiteral("备份路径完成！备份路径：") + folder);
        WriteLogTold(QStringLiteral("数据备份"), QStringLiteral("手工备份数据，备份路径：") + folder);
    } else {
        ShowTipBox(QStringLiteral("备份失败！"));
    }
}

void TBackupForm::btnSaveClick()
{
    WriteSettingBool(QStringLiteral("AutoBackups"), chk_Auto->isChecked());
    // With the box off only the flag is written; path, interval, count and mail choice keep their
    // stored values.
    if (chk_Auto->isChecked()) {
        if (Edit_zdbf->text().trimmed().isEmpty()) {
            ShowTipBox(QStringLiteral("备份路径不能为空！"));
            return;
        }
        // Without these defaults a blank field would be stored as 0, since toInt gives 0 for empty
        // text.
        if (edt_Sj->text().trimmed().isEmpty())
            edt_Sj->setText(QStringLiteral("1"));
        if (edt_Bl->text().trimmed().isEmpty())
            edt_Bl->setText(QStringLiteral("5"));
        WriteSetting(QStringLiteral("AutoBackups_Path"), Edit_zdbf->text());
        WriteSettingInt(QStringLiteral("AutoBackups_Sj"), edt_Sj->text().toInt());
        WriteSettingInt(QStringLiteral("AutoBackups_Bl"), edt_Bl->text().toInt());
        WriteSettingBool(QStringLiteral("AutoBackups_Yx"), chk_Yx->isChecked());
    }
    // Takes no values from the form, so it must follow the writes above.
    SetupAutoBackupTimer();
    ShowTipBox(QStringLiteral("保存完成！"));
}

void TBackupForm::btn_EmailClick()
{
    // The test in the mail form makes a real backup in this folder, so a path is required before
    // that form opens.
    if (Edit_zdbf->text().trimmed().isEmpty()) {
        ShowTipBox(QStringLiteral("先选择自动备份的路径！"));
        Edit_zdbf->setFocus();
        return;
    }
    // The first argument is the form whose fields the test reads, the second the Qt parent. exec
    // returns before this form can go away, so the pointer stays valid.
    TBackupEmailForm form(this, this);
    form.exec();
}

TBackupEmailForm::TBackupEmailForm(TBackupForm *backups, QWidget *parent) : TBaseForm(parent), m_backups(backups)
{
    setObjectName(QStringLiteral("TF_Auto_Email"));
    setWindowTitle(QStringLiteral("自动备份邮箱设置"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("SMTP服务器："), this), 0, 0);
    auto *hostRow = new QHBoxLayout;
    edt_smtp = new QLineEdit(this);
    edt_smtp->setReadOnly(true);
    hostRow->addWidget(edt_smtp);
    btn_smtp = new QToolButton(this);
    btn_smtp->setArrowType(Qt::DownArrow);
    auto *presets = new QMenu(btn_smtp);
    presets->addAction(QStringLiteral("QQ邮箱SMTP服务器"), this, &TBackupEmailForm::ChooseQQ);
    presets->addAction(QStringLiteral("163邮箱SMTP服务器"), this, &TBackupEmailForm::Choose163);
    connect(btn_smtp, &QToolButton::clicked, this,
            [this, presets] { presets->popup(btn_smtp->mapToGlobal(QPoint(0, btn_smtp->height()))); });
    hostRow->addWidget(btn_smtp);
    grid->addLayout(hostRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("端口号："), this), 1, 0);
    auto *portRow = new QHBoxLayout;
    edt_Port = new QLineEdit(QStringLiteral("25"), this);
    edt_Port->setMaximumWidth(60);
    portRow->addWidget(edt_Port);
    chk_SSL = new QCheckBox(QStringLiteral("使用SSL连接，"), this);
    portRow->addWidget(chk_SSL);
    portRow->addStretch();
    grid->addLayout(portRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("邮箱地址："), this), 2, 0);
    edt_Add = new QLineEdit(this);
    grid->addWidget(edt_Add, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("邮箱密码："), this), 3, 0);
    edt_Pwd = new QLineEdit(this);
    edt_Pwd->setEchoMode(QLineEdit::Password);
    edt_Pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    grid->addWidget(edt_Pwd, 3, 1);
    auto *note = new QLabel(QStringLiteral("邮箱必须开启POP3/SMTP协议，并设置邮箱客户端权限码。"), this);
    note->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(note, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    btn_Test = MaintenanceButton(QStringLiteral("发送测试"), this);
    btnSave = MaintenanceButton(QStringLiteral("保存"), this);
    btnExit = MaintenanceButton(QStringLiteral("退出(Esc)"), this);
    buttons->addWidget(btn_Test);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    grid->addLayout(buttons, 5, 0, 1, 2);

    // The port can be edited only with SSL on. Changing the box by hand leaves the number as it
    // is; only the presets change both.
    connect(chk_SSL, &QCheckBox::toggled, edt_Port, &QWidget::setEnabled);
    connect(btn_Test, &QPushButton::clicked, this, &TBackupEmailForm::btn_TestClick);
    connect(btnSave, &QPushButton::clicked, this, &TBackupEmailForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);

    const TEmailSettings s = ReadEmailSettings();
    edt_smtp->setText(s.smtp);
    edt_Port->setText(s.Port);
    chk_SSL->setChecked(s.SSL);
    // Set explicitly because setChecked(false) on a fresh box emits no toggled signal.
    edt_Port->setEnabled(s.SSL);
    edt_Add->setText(s.EmailAdd);
    edt_Pwd->setText(s.EmailPassword);
}

// Sets SSL on with port 465. The port field is enabled directly as well, so the result does not
// depend on whether the box really changed.
void TBackupEmailForm::ChooseQQ()
{
    edt_smtp->setText(kQQHost);
    chk_SSL->setChecked(true);
    edt_Port->setEnabled(true);
    edt_Port->setText(QStringLiteral("465"));
}

// Sets SSL off with port 25. The field is locked, but SaveSettings still reads its text, so 25 is
// what gets stored.
void TBackupEmailForm::Choose163()
{
    edt_smtp->setText(k163Host);
    chk_SSL->setChecked(false);
    edt_Port->setEnabled(false);
    edt_Port->setText(QStringLiteral("25"));
}

// Shared by save and test. The fields are checked in table order, and the first blank one takes
// the focus and ends the call before anything is written. The port is not among the required
// fields.
bool TBackupEmailForm::SaveSettings()
{
    const struct {
        QLineEdit *edit;
        const char *message;
    } required[] = {
        {edt_smtp, "请选择SMTP服务器！"},
        {edt_Add, "请输入邮箱地址！"},
        {edt_Pwd, "请输入邮箱密码！"},
    };
    for (const auto &r : required) {
        if (r.edit->text().trimmed().isEmpty()) {
            ShowMessageBox(QString::fromUtf8(r.message), kSystemInfoCaption);
            r.edit->setFocus();
            return false;
        }
    }
    TEmailSettings s;
    // Only the server name is stored trimmed. For address and password the trimming above serves
    // the blank check alone, and they are stored as typed.
    s.smtp = edt_smtp->text().trimmed();
    s.Port = edt_Port->text();
    s.SSL = chk_SSL->isChecked();
    s.EmailAdd = edt_Add->text();
    s.EmailPassword = edt_Pwd->text();
    WriteEmailSettings(s);
    return true;
}

void TBackupEmailForm::btnSaveClick()
{
    if (!SaveSettings())
        return;
    ShowMessageBox(QStringLiteral("保存完成！"), kSystemInfoCaption);
    close();
}

// Saves first, because SendBackupMail is given only the file and no mail settings. Without
// automatic backup switched on in the backup form it stops after saving, with no backup and no
// mail.
void TBackupEmailForm::btn_TestClick()
{
    if (!SaveSettings() || !m_backups || !m_backups->chk_Auto->isChecked())
        return;
    try {
        const QString file = BackupFileName(m_backups->Edit_zdbf->text().trimmed());
        // Passing this form disables it during the backup. The mail goes out only after a
        // successful backup, since the file just written is what it sends.
        if (!BackupKeepingWindowAlive(this, file)) {
            ShowTipBox(QStringLiteral("备份失败！"));
            return;
        }
        SendBackupMail(file);
        ShowTipBox(QStringLiteral("邮件已经发送，请稍后查看邮箱！"));
    } catch (const std::exception &) {
        ShowMessageBox(QStringLiteral("备份数据库失败！"), kSystemInfoCaption);
    }
}
