/*
 * Lists the clients connected to the database engine and pings one on request. Refresh rebuilds
 * the whole list, or shows a note when the engine is not running; it runs when the page is shown,
 * on the button, and on a state change while the page is visible. From a selected row, RowMenu
 * passes the host to Ping, which opens a window that runs the system's ping and shows its output.
 */
#include "dbtool/connectionspage.h"

#include "dbtool/dbadmin.h"
#include "dbtool/enginecontrol.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

// The empty test is needed because all_of is true for an empty range. Only ASCII letters, digits,
// '.', '-' and '_' pass: "PC-01" does, while an IPv6 address fails on its colons.
bool IsPingableHost(const QString &host)
{
    return !host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
               || c == u'-' || c == u'_';
    });
}

TConnectionsPage::TConnectionsPage(TEngineControl &engine, TDbAdmin &admin, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_admin(admin), m_list(new QTreeWidget(this)),
      m_note(new QLabel(QStringLiteral("数据库未启动."), this))
{
    auto *layout = new QVBoxLayout(this);
    auto *stack = new QStackedLayout;
    // Both widgets lie in the same place, and StackAll keeps the layout from hiding either, so the
    // visibility set in Refresh decides which one shows.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_note->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_note);
    stack->addWidget(m_list);
    layout->addLayout(stack, 1);
    RefreshButton = new QPushButton(QStringLiteral("刷新"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RefreshButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The server sees no card's MAC address: the fourth column says what it holds, the client's
    // address and port.
    m_list->setHeaderLabels({QString(), QStringLiteral("PID"), QStringLiteral("计算机名"), QStringLiteral("地址:端口"),
                             QStringLiteral("连接方式"), QStringLiteral("登录名")});
    const int widths[] = {140, 60, 100, 100, 80, 100};
    for (int i = 0; i < 6; ++i)
        m_list->setColumnWidth(i, widths[i]);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &TConnectionsPage::RowMenu);
    connect(RefreshButton, &QPushButton::clicked, this, &TConnectionsPage::Refresh);
}

void TConnectionsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

// The state passed in is not used, as Refresh asks the engine itself. A hidden page is skipped,
// since showEvent refreshes it later.
void TConnectionsPage::StateChanged(int)
{
    if (isVisible())
        Refresh();
}

void TConnectionsPage::Refresh()
{
    const bool running = m_engine.State() == esRunning;
    m_list->setVisible(running);
    m_note->setVisible(!running);
    // Cleared before the running test, so a stopped engine leaves no old rows behind.
    m_list->clear();
    if (!running)
        return;
    // The order of the fields must match the header labels, and RowMenu takes the host from column
    // 2.
    for (const TLink &link : m_admin.LoadConnections())
        new QTreeWidgetItem(m_list, {link.Program, link.PID, link.Host, link.MAC, link.Protocol, link.Login});
    // Each column as wide as its caption and texts: an address and its port show whole.
    for (int i = 0; i < m_list->columnCount(); ++i)
        m_list->resizeColumnToContents(i);
}

void TConnectionsPage::RowMenu(const QPoint &at)
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.size() != 1)
        return;
    const QString host = selected.first()->text(2);
    QMenu menu(this);
    // The host is copied into the lambda because the menu runs its own event loop, in which a
    // Refresh may delete the row's item.
    connect(menu.addAction(QStringLiteral("Ping 计算机: %1").arg(host)), &QAction::triggered, this,
            [this, host] { Ping(host); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}

void TConnectionsPage::Ping(const QString &host)
{
    if (!IsPingableHost(host))
        return;
    auto *window = new TPingWindow(host, this);
    // Closing deletes the window and with it the QProcess, whose destructor kills a ping still
    // running.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

TPingWindow::TPingWindow(const QString &host, QWidget *parent) : QDialog(parent), m_output(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Ping ") + host);
    resize(520, 300);
    auto *layout = new QVBoxLayout(this);
    m_output->setReadOnly(true);
    m_output->setFont(QFont(QStringLiteral("Monospace"), 9));
    layout->addWidget(m_output);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Output arrives in arbitrary pieces, so it is inserted without the new paragraph that
    // appendPlainText would begin in mid-line.
    connect(&m_process, &QProcess::readyRead, this,
            [this] { m_output->insertPlainText(QString::fromLocal8Bit(m_process.readAll())); });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            m_output->appendPlainText(QStringLiteral("无法启动 ping: ") + m_process.errorString());
    });
    // "--" ends the options: a host named like an option is still only a host.
    m_process.start(QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-s"),
                                             QStringLiteral("8"), QStringLiteral("--"), host});
}
