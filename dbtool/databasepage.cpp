/*
 * Shows the engine's databases as owner-drawn rows and turns button clicks and menu choices into
 * calls on the page's TDbAdmin. Refresh fills m_rows and m_note and gives the list widget one
 * blank item per row; the delegate then draws straight from those two members, so rows and items
 * must change together. A command asks for its input or confirmation, runs the operation, shows
 * the outcome in a message box and in most cases refreshes. The row menu refreshes before it
 * opens, because what it offers depends on the current state of the database.
 */
#include "dbtool/databasepage.h"

#include "dbtool/attachdbform.h"
#include "dbtool/rendbpassform.h"
#include "dbtool/dbfiles.h"
#include "dbtool/dbtooldialogs.h"
#include "dbtool/enginecontrol.h"
#include "core/pgtools.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString kVsql = QStringLiteral("VSQL");
constexpr int kRowHeight = 60;
// Indexed by TDBStatus::Status, so the order must match 0, 1, 2; paint checks the range before it
// reads this table.
const char *const kStatusTexts[] = {"(正常)", "(质疑)", "(未知)"};

// The database image list: a drum, green for a normal database, orange for a suspect one,
// grey for one of unknown state.
QPixmap DatabaseImage(int status)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Status values other than 0 and 1 get grey, including ones outside the range of kStatusTexts.
    const QColor colour = status == 0 ? QColor(40, 150, 70) : status == 1 ? QColor(230, 140, 0) : QColor(140, 140, 140);
    p.setPen(QPen(colour.darker(140), 1.5));
    p.setBrush(colour);
    p.drawRect(QRectF(5, 8, 22, 18));
    p.drawEllipse(QRectF(5, 21, 22, 8));
    // The lid is drawn last and lighter, so that it covers the upper edge of the body and the
    // picture reads as a drum.
    p.setBrush(colour.lighter(140));
    p.drawEllipse(QRectF(5, 4, 22, 8));
    return pixmap;
}

// Draws a row from the page's own data instead of from item text. It keeps references to the
// page's list and note, so it sees each Refresh without being told, but the number of items in the
// widget must equal the number of rows, or be one when there are none.
class TDatabaseRowDelegate : public QStyledItemDelegate {
public:
    TDatabaseRowDelegate(const QList<TDBStatus> &rows, const QString &note, QObject *parent)
        : QStyledItemDelegate(parent), m_rows(rows), m_note(note)
    {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->setFont(option.font);
        // The Active colour group is named explicitly so that a selected row keeps the same
        // highlight when the list has lost the focus.
        p->fillRect(row, selected ? option.palette.color(QPalette::Active, QPalette::Highlight) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        // With no databases the single item stands for the note, and its index must not be used on
        // the empty list.
        if (m_rows.isEmpty()) {
            p->drawText(row, Qt::AlignCenter, m_note);
            p->restore();
            return;
        }
        const TDBStatus &db = m_rows[index.row()];
        const QFontMetrics metrics(option.font);
        // Each text stands with its top at the given point of the row.
        const auto write = [&](int x, int y, const QString &s) {
            p->drawText(row.topLeft() + QPoint(x, y + metrics.ascent()), s);
        };
        p->drawPixmap(row.topLeft() + QPoint(26, 1), DatabaseImage(db.Status));
        // The name is centred in a column 76 pixels wide under the picture; the texts to the right
        // start at 80.
        p->drawText(QRect(row.left(), row.top() + 39, 76, metrics.height()), Qt::AlignHCenter, db.Name);
        int kindX = 115;
        if (db.Status >= 0 && db.Status <= 2) {
            const QString status = QString::fromUtf8(kStatusTexts[db.Status]);
            write(80, 5, status);
            // Keeps the path kind clear of a wide status text: a status 30 pixels wide gives 112,
            // so 115 stands, while one 40 pixels wide pushes it to 122.
            kindX = std::max(kindX, 80 + metrics.horizontalAdvance(status) + 2);
        }
        write(kindX, 5, db.IsRelative ? QStringLiteral("(相对路径库)") : QStringLiteral("(绝对路径库)"));
        write(80, 22, QStringLiteral("库 文 件: \"") + db.DBFile + u'"');
        write(80, 39, QStringLiteral("日志文件: \"") + db.LogFile + u'"');
        p->restore();
    }

private:
    const QList<TDBStatus> &m_rows;
    const QString &m_note;
};

} // namespace

TDatabasePage::TDatabasePage(TEngineControl &engine, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_admin(engine), m_list(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    m_list->setFont(QFont(QStringLiteral("宋体"), 9));
    m_list->setItemDelegate(new TDatabaseRowDelegate(m_rows, m_note, m_list));
    // Holds because sizeHint gives the same height for all rows, which lets the view measure one
    // item instead of all.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &TDatabasePage::RowMenu);

    auto *buttons = new QHBoxLayout;
    NewButton = new QPushButton(QStringLiteral("新建库"), this);
    AttachButton = new QPushButton(QStringLiteral("附加库"), this);
    ScanButton = new QPushButton(QStringLiteral("扫描新数据库"), this);
    PasswordButton = new QPushButton(QStringLiteral("修改密码"), this);
    RefreshButton = new QPushButton(QStringLiteral("刷新"), this);
    QueryButton = new QPushButton(QStringLiteral("查询分析器"), this);
    for (QPushButton *button : {NewButton, AttachButton, ScanButton, PasswordButton, RefreshButton, QueryButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(NewButton, &QPushButton::clicked, this, &TDatabasePage::NewDatabase);
    connect(AttachButton, &QPushButton::clicked, this, &TDatabasePage::AttachDatabase);
    connect(ScanButton, &QPushButton::clicked, this, [this] { m_admin.ScanNewDatabases(); });
    connect(PasswordButton, &QPushButton::clicked, this, &TDatabasePage::ChangePassword);
    connect(RefreshButton, &QPushButton::clicked, this, &TDatabasePage::Refresh);
    connect(QueryButton, &QPushButton::clicked, this, &TDatabasePage::OpenQueryTool);
    // Must come last: it uses the buttons made above, and since the list is still empty it also
    // triggers the first Refresh although the page is not visible yet.
    StateChanged(engine.State());
}

void TDatabasePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

void TDatabasePage::Refresh()
{
    // Emptied first, so that outside the running state the old databases vanish and the note is
    // what gets drawn.
    m_rows.clear();
    if (m_engine.State() == esRunning) {
        m_admin.RefreshDatabaseList();
        m_rows = m_admin.List();
        // Set even when the query went well, because it is drawn only if m_rows turns out empty.
        m_note = QStringLiteral("查询数据库失败, 请右键刷新!");
    } else {
        m_note = QStringLiteral("数据库未启动.");
    }
    m_list->clear();
    // At least one item is needed to carry the note: no databases give one item, three databases
    // give three.
    for (qsizetype i = 0; i < std::max<qsizetype>(1, m_rows.size()); ++i)
        m_list->addItem(QString());
}

void TDatabasePage::StateChanged(int state)
{
    // The query button is left out and stays enabled in all states; OpenQueryTool checks the
    // connection itself and shows an error box.
    for (QPushButton *button : {NewButton, AttachButton, ScanButton, PasswordButton, RefreshButton})
        button->setEnabled(state == esRunning);
    // A hidden page is not queried here, since showEvent refreshes it when it next appears. The
    // count is zero only before the first fill.
    if (isVisible() || m_list->count() == 0)
        Refresh();
}

void TDatabasePage::ConnectionTested(bool connected)
{
    if (connected && m_engine.Config().Admin.AutoAttachdb)
        m_admin.ScanNewDatabases();
}

// Shows one box for a finished operation. The error text is used only on failure, below the
// failure line.
void TDatabasePage::Report(bool ok, const QString &success, const QString &failure, const QString &error)
{
    if (ok) // a success reads as information, not as a caution
        DbToolMessage(this, TPromptKind::MessageBox, kVsql, success);
    else
        DbToolMessage(this, TPromptKind::ErrorBox, kVsql, failure + QStringLiteral("\r") + error);
}

void TDatabasePage::NewDatabase()
{
    QString name;
    if (Prompts().Input(TPromptKind::InputText, name, QStringLiteral("数据库名称："))) {
        name = name.trimmed();
        if (!name.isEmpty()) {
            QString error;
            const bool ok = m_admin.CreateDatabase(name, &error);
            Report(ok, QStringLiteral("创建数据库完成!"), QStringLiteral("创建数据库遇到错误："), error);
        }
    }
    // Reached after a cancelled or blank input too, so the list is brought up to date in either
    // case.
    Refresh();
}

void TDatabasePage::AttachDatabase()
{
    TAttachDBForm form(this);
    if (form.exec() == QDialog::Accepted) {
        QString error;
        const bool ok = m_admin.AttachDatabase(form.Name(), form.DataFile(), form.LogFile(), &error);
        Report(ok, QStringLiteral("附加数据库完成!"), QStringLiteral("附加数据库遇到错误："), error);
    }
    Refresh();
}

void TDatabasePage::ChangePassword()
{
    // "sa" is only what the form starts with; the login that gets changed is the one read back
    // from the form.
    TRenDBPassForm form(QStringLiteral("sa"), this);
    if (form.exec() == QDialog::Accepted) {
        QString error;
        const bool ok = m_admin.ChangePassword(form.Login(), form.OldPassword(), form.NewPassword(), &error);
        Report(ok, QStringLiteral("修改密码完成!"), QStringLiteral("修改密码遇到错误："), error);
    }
    Refresh();
}

void TDatabasePage::OpenQueryTool()
{
    // psql in a terminal of its own, each word an argument: no shell reads them.
    const TConnectionSettings settings = m_admin.ToolSettings();
    // The system's preferred terminal comes first, plain xterm is the fallback; if neither is
    // found the path stays empty and is caught before the start.
    QString terminal = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (terminal.isEmpty())
        terminal = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    QProcess psql;
    psql.setProgram(terminal);
    // "-e" makes the terminal run the words after it as its command, so it has to stand in front
    // of psql and its options. No password is among the arguments.
    psql.setArguments({QStringLiteral("-e"), PgToolPath(QStringLiteral("psql")), QStringLiteral("-h"), settings.host,
                       QStringLiteral("-p"), QString::number(settings.port), QStringLiteral("-U"), settings.user,
                       QStringLiteral("postgres")});
    psql.setProcessEnvironment(PgToolEnvironment(settings));
    // The tests run left to right, so psql is started only with a terminal found and the engine
    // connected; failure of any of the three gives the same message.
    if (terminal.isEmpty() || !m_engine.Connected() || !psql.startDetached())
        DbToolMessage(this, TPromptKind::ErrorBox, kVsql, QStringLiteral("无法打开查询分析器."));
}

void TDatabasePage::RowMenu(const QPoint &at)
{
    QListWidgetItem *item = m_list->itemAt(at);
    // The note row is an item as well, so an empty m_rows has to be ruled out before the row
    // number is used as an index.
    if (m_engine.State() != esRunning || m_rows.isEmpty() || !item)
        return;
    const int row = m_list->row(item);
    // Copied, because the Refresh below empties m_rows and deletes the list items; neither `item`
    // nor `row` may be used after it.
    const QString name = m_rows[row].Name;
    m_list->setCurrentRow(row);
    Refresh();
    // The database is looked up again by name, as the refreshed list may have a different order or
    // length. If it is gone the index equals the size and no menu opens.
    const qsizetype index =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const TDBStatus &d) { return d.Name == name; }) - m_rows.begin();
    if (index >= m_rows.size())
        return;
    m_list->setCurrentRow(int(index));
    // A copy again: the menu runs its own event loop, in which a state change can refresh the page
    // and replace m_rows.
    const TDBStatus database = m_rows[index];
    const bool system = IsSystemDatabase(database.Name);
    const bool normal = database.Status == 0;

    QMenu menu(this);
    menu.addAction(database.Name)->setEnabled(false);
    menu.addSeparator();
    // What is offered follows from three facts about the database. For example "postgres" in
    // normal state with an absolute path can be backed up and restored but not dropped, detached
    // or converted, while a suspect user database can only be dropped or detached.
    const struct {
        const char *text;
        TDatabaseAction action;
        bool enabled;
    } items[] = {
        {"删除数据库", daDrop, !system},
        {"分离数据库", daDetach, !system},
        {"备份数据库", daBackup, normal},
        {"恢复数据库", daRestore, normal && !database.IsRelative},
        {"转换为相对路径", daMakeRelative, normal && !database.IsRelative && !system},
        {"转换为绝对路径", daMakeAbsolute, normal && database.IsRelative && !system},
    };
    for (const auto &item : items) {
        QAction *entry = menu.addAction(QString::fromUtf8(item.text));
        entry->setEnabled(item.enabled);
        entry->setData(int(item.action));
    }
    QAction *chosen = nullptr;
    connect(&menu, &QMenu::triggered, this, [&](QAction *action) { chosen = action; });
    menu.exec(m_list->viewport()->mapToGlobal(at));
    // The validity test matters: a missing value would convert to 0, which is daDrop.
    if (chosen && chosen->data().isValid())
        RunOnDatabase(TDatabaseAction(chosen->data().toInt()), database);
}

// Carries out one menu choice. Declining the question or cancelling the file dialog returns at
// once, without a report or a refresh.
void TDatabasePage::RunOnDatabase(TDatabaseAction action, const TDBStatus &database)
{
    const QString &name = database.Name;
    QString error;
    if (action == daDrop) {
        if (!DbToolMessage(this, TPromptKind::Question, kVsql,
                           QStringLiteral("确认删除数据库 ") + name + QStringLiteral(" 么?")))
            return;
        // Report takes the error text by reference and reads it after the operation has run, so it
        // does not matter in which order the arguments are evaluated.
        Report(m_admin.DropDatabase(name, &error), QStringLiteral("删除数据库完成!"),
               QStringLiteral("删除数据库遇到错误："), error);
    } else if (action == daDetach) {
        if (!DbToolMessage(this, TPromptKind::Question, kVsql,
                           QStringLiteral("确认分离数据库 ") + name + QStringLiteral(" 么?")))
            return;
        Report(m_admin.DetachDatabase(name, &error), QStringLiteral("分离数据库完成!"),
               QStringLiteral("分离数据库遇到错误："), error);
    } else if (action == daBackup) {
        const QString file = Prompts().FileName(TPromptKind::SaveFile, QStringLiteral("备份数据库 ") + name,
                                                ProposedBackupName(name, QDateTime::currentDateTime()),
                                                QStringLiteral("数据库备份文件 (*)"));
        if (file.isEmpty())
            return;
        // Shown before the work starts, because the call below returns only when the backup is
        // finished.
        DbToolMessage(this, TPromptKind::WarningBox, kVsql,
                      QStringLiteral("如果数据库过大, 这将是个漫长的过程.\r请耐心等待!"));
        Report(m_admin.BackupDatabase(name, file, &error),
               QStringLiteral("备份数据库到 ") + file + QStringLiteral(" 完成!"),
               QStringLiteral("备份数据库遇到错误："), error);
    } else if (action == daRestore) {
        const QString file = Prompts().FileName(TPromptKind::OpenFile, QStringLiteral("还原数据库 ") + name, QString(),
                                                QStringLiteral("数据库备份文件 (*)"));
        if (file.isEmpty())
            return;
        DbToolMessage(this, TPromptKind::WarningBox, kVsql,
                      QStringLiteral("如果备份文件过大, 这将是个漫长的过程.\r请耐心等待!"));
        Report(m_admin.RestoreDatabase(name, file, &error), QStringLiteral("还原数据库完成!"),
               QStringLiteral("还原数据库遇到错误："), error);
    } else if (action == daMakeRelative) {
        // The done message asks for a restart, so it keeps its caution; a conversion that failed
        // is told as the failure it is.
        if (m_admin.MakeRelative(database, &error))
            DbToolMessage(this, TPromptKind::WarningBox, kVsql,
                          QStringLiteral("转换到相对路径完毕!\r需要重新启动 SQL 方可生效."));
        else
            DbToolMessage(this, TPromptKind::ErrorBox, kVsql,
                          QStringLiteral("转换数据库路径到相对路径遇到错误：\r") + error);
        return; // no refresh
    } else if (action == daMakeAbsolute) {
        Report(m_admin.MakeAbsolute(database, &error), QStringLiteral("转换数据库路径到绝对路径完成!"),
               QStringLiteral("转换数据库路径到绝对路径遇到错误："), error);
    }
    Refresh();
}
