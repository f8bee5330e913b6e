/*
 * Builds the manager's window around one engine control object and keeps buttons, tabs, tray icon
 * and log in step with it. User actions go to the engine as calls or through RunMessage, and its
 * signals come back to RenState, AddLogLine, ConnectionTested and the hide and show methods. The
 * order in the constructor matters: the pages and the tray must exist before the engine block is
 * opened, because RenState touches them. Closing the window hides it, asks before exiting or exits
 * at once, depending on two flags.
 */
#include "dbtool/dbtoolmainwindow.h"

#include "dbtool/connectionspage.h"
#include "dbtool/databasepage.h"
#include "dbtool/dbtooldialogs.h"
#include "dbtool/enginesettings.h"
#include "dbtool/hotkeys.h"
#include "dbtool/toolspage.h"
#include "dbtool/firewallpage.h"
#include "dbtool/taskspage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <X11/keysym.h>

namespace {

const QString kCaption = QStringLiteral("SQL Server 丝绒版");
const QString kVsql = QStringLiteral("VSQL");
const QString kVelvet = QStringLiteral("Velvet SQL");

// `text` is a UTF-8 literal and has to be read with QString::fromUtf8; `trayIcon` is an index for
// StateIcon.
struct StateLook {
    const char *text;
    TColor colour;
    int trayIcon;
};

// Both transitions look alike, and a state without a case of its own is shown as stopped.
StateLook LookOf(int state)
{
    switch (state) {
    case esStarting:
    case esStopping: return {"Wait", clTeal, 3};
    case esTesting: return {"测试", clMaroon, 3};
    case esRunning: return {"运行", clBlue, 1};
    default: return {"停止", clRed, 2};
    }
}

// The state image list: 1 running, 2 stopped, 3 waiting.
QIcon StateIcon(int index)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An index other than 1 or 2 gives the yellow waiting icon.
    const QColor colour = index == 1 ? QColor(0, 160, 60) : index == 2 ? QColor(200, 30, 30) : QColor(220, 170, 0);
    p.setBrush(colour);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(3, 3, 26, 26);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Sans"), 13, QFont::Bold));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("S"));
    return QIcon(pixmap);
}

// A status bar panel: outside text (the about server's address) shows as it is.
QLabel *StatusPanel(const QString &text, QWidget *parent)
{
    auto *panel = new QLabel(text, parent);
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignCenter);
    return panel;
}

// The about address as a link only when a browser may open it; any other scheme (file: and
// the like) is shown as text.
void ShowAboutAddress(QLabel *label, const QString &address)
{
    const QUrl url(address);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                     && !url.host().isEmpty();
    label->setTextFormat(web ? Qt::RichText : Qt::PlainText);
    label->setOpenExternalLinks(web);
    label->setText(web ? QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(QString::fromUtf8(url.toEncoded()).toHtmlEscaped(), address.toHtmlEscaped())
                       : address);
}

struct HotKey {
    const char *name;
    quint32 keysym;
    const char *label;
};
// `name` is the key WMHotKey compares against, so a name changed here must be changed there as
// well; `label` only appears in the log.
const HotKey kHotKeys[] = {{"StartSql", XK_F4, "Win + F4 (启动SQL)"},
                           {"StopSql", XK_F5, "Win + F5 (停止SQL)"},
                           {"ShowFrom", XK_F9, "Win + F9 (显示管理器)"}};

} // namespace

QColor ColorOf(TColor colour)
{
    // The high bit marks a system colour, which has no RGB value of its own. Otherwise the lowest
    // byte is red and the third is blue, the reverse of Qt's usual 0xRRGGBB: 0xFF8000 becomes red
    // 0, green 128, blue 255.
    if (colour & 0x80000000u)
        return QApplication::palette().color(QPalette::Dark); // the application workspace
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TDbToolMainWindow::TDbToolMainWindow(TEngineConfig &config, const QString &aboutHost, int aboutPort, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_engine(new TEngineControl(config, this)), m_aboutHost(aboutHost),
      m_aboutPort(aboutPort)
{
    // 1. Made above the screen, so its first show is not seen.
    setWindowTitle(kCaption);
    setWindowIcon(StateIcon(1));
    setMinimumSize(610, 430);
    resize(610, 430);
    // The height must be set by now: 430 gives y = -431, which puts the window's bottom edge just
    // above the screen.
    move(0, -height() - 1);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(BuildHeader());
    PageControl1 = new QTabWidget(central);
    PageControl1->addTab(BuildLogPage(), QStringLiteral("日志"));
    m_fireWallPage = new TFireWallPage(m_config.ConfigFile(), PageControl1);
    PageControl1->addTab(m_fireWallPage, QStringLiteral("网盾"));
    m_tasksPage = new TTasksPage(
        m_config, [this](TColor colour, const QString &text) { m_engine->ShowLogLine(colour, text); }, PageControl1);
    PageControl1->addTab(m_tasksPage, QStringLiteral("计划"));
    // Only connected here. Whether it runs is decided near the end of the constructor, after the
    // engine block has opened.
    m_taskTimer = new TMinuteTimer(this);
    connect(m_taskTimer, &TMinuteTimer::minute, m_tasksPage, &TTasksPage::RunDueTasks);
    m_databasePage = new TDatabasePage(*m_engine, PageControl1);
    PageControl1->addTab(m_databasePage, QStringLiteral("库管"));
    // Works with the database page's TDbAdmin, so that page has to be made first and must live as
    // long as this one.
    m_connectionsPage = new TConnectionsPage(*m_engine, m_databasePage->Admin(), PageControl1);
    PageControl1->addTab(m_connectionsPage, QStringLiteral("连接"));
    m_toolsPage = new TToolsPage(m_config, PageControl1);
    PageControl1->addTab(m_toolsPage, QStringLiteral("工具"));
    // The scroll area is the tab, not the settings page inside it. Code that looks for the
    // settings tab must therefore go by ancestry, as the handler below and SetTabShown do.
    auto *settingsScroll = new QScrollArea(PageControl1);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    settingsScroll->setWidget(BuildSettingsPage());
    PageControl1->addTab(settingsScroll, QStringLiteral("设置"));
    PageControl1->addTab(BuildAboutPage(), QStringLiteral("关于"));
    layout->addWidget(PageControl1, 1);
    // Connected after the last addTab: adding the first tab already changes the current index, and
    // the handler would then run before the tools and settings pages exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == m_toolsPage)
            m_toolsPage->Load();
        else if (PageControl1->widget(index)->isAncestorOf(m_settingsPage))
            ShowEnginePassword(); // the first start may have made it meanwhile
    });
    auto *stateRow = new QHBoxLayout;
    m_startButton = new QPushButton(QStringLiteral("启动"), central);
    m_stopButton = new QPushButton(QStringLiteral("停止"), central);
    m_statusLabel = new QLabel(central);
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFont(QFont(QString(), 12, QFont::Bold));
    stateRow->addWidget(m_startButton);
    stateRow->addWidget(m_stopButton);
    stateRow->addWidget(m_statusLabel);
    stateRow->addStretch();
    layout->addLayout(stateRow);
    setCentralWidget(central);
    connect(m_startButton, &QPushButton::clicked, this, &TDbToolMainWindow::Start);
    connect(m_stopButton, &QPushButton::clicked, this, &TDbToolMainWindow::Stop);

    // Connected before the first log line and before OpenBlock, so that whatever the engine
    // signals during either reaches the window.
    connect(m_engine, &TEngineControl::stateChanged, this, &TDbToolMainWindow::RenState);
    connect(m_engine, &TEngineControl::logLineAdded, this, &TDbToolMainWindow::AddLogLine);
    connect(m_engine, &TEngineControl::hideRequested, this, &TDbToolMainWindow::HideToTray);
    connect(m_engine, &TEngineControl::showRequested, this, &TDbToolMainWindow::RestoreFromTray);
    connect(m_engine, &TEngineControl::connectionTested, this, &TDbToolMainWindow::ConnectionTested);

    // 2. Status bar.
    if (!m_config.Version.isEmpty())
        statusBar()->addWidget(StatusPanel(QStringLiteral("Version 1.0"), this));
    m_aboutPanel = StatusPanel(QStringLiteral("网站地址载入中...."), this);
    statusBar()->addWidget(m_aboutPanel);

    // 3.-4. Pages and the first log line.
    SetTabShown(PageControl1->widget(0), m_config.Admin.ShowLog);
    m_logView->clear();
    m_engine->ShowLogLine(clBlue, QStringLiteral("  VSQLAdmin 管理器在 ")
                                      + m_config.Run.StartTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                      + QStringLiteral(" 启动."));
    SetTabShown(m_fireWallPage, m_config.Admin.ShowFireWall);
    SetTabShown(m_tasksPage, m_config.Admin.ShowTask);
    if (m_config.Admin.ShowTask)
        m_tasksPage->LoadTasks();
    // These two tabs follow the settings alone for now; ConnectionTested later also requires a
    // working connection.
    SetTabShown(m_databasePage, m_config.Admin.ShowDBAdmin);
    SetTabShown(m_connectionsPage, m_config.Admin.ShowLink);
    SetTabShown(m_toolsPage, m_config.Admin.ShowTool);
    SetTabShown(m_settingsPage, m_config.Admin.ShowConfig);
    // A hidden settings page stays unfilled. Its save button is hidden with it, so the empty boxes
    // cannot overwrite the configuration.
    if (m_config.Admin.ShowConfig)
        FillSettingsPage();
    SetTabShown(m_aboutPage, m_config.Admin.ShowAbout);
    statusBar()->setVisible(m_config.Admin.ShowStatus);

    // 5. Tray icon.
    BuildTray();

    // 6. The engine block.
    m_blockOpen = m_engine->OpenBlock() != TEngineBlock::obFailed;
    // Called directly because opening the block need not have signalled a change; without it the
    // buttons could keep their initial, enabled look.
    RenState(m_engine->State());
    // Without the block the manager must not go on: the flag makes closeEvent skip hiding and
    // questions. The close waits for the event loop, because QApplication::quit has no effect
    // before the loop runs. The return leaves the firewall rules, task timer, hot keys and
    // automatic start undone.
    if (!m_blockOpen) {
        DbToolMessage(this, TPromptKind::ErrorBox, kVelvet,
                      QStringLiteral("通讯接口创建出错, 拒绝启动 SQLServer.\r")
                          + (m_engine->OpenBlockError().isEmpty() ? QString() : m_engine->OpenBlockError() + u'\r')
                          + QStringLiteral("管理器即将关闭."));
        CloseUnconditionally = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // 7. The firewall rules; 8. the task timer.
    if (m_config.Admin.RunFireWall)
        m_fireWallPage->Rules().LoadFireWall(m_config.ConfigFile());
    m_taskTimer->SetEnabled(m_config.Admin.RunTask);
    // 9. Hot keys; 10. the engine follows the manager.
    RegisterHotKeys();
    // OpenBlock may have left the engine in another state than stopped; then nothing is started
    // here.
    if (m_engine->State() == esStopped && m_config.Admin.AutoStart)
        Start();
}

// Nothing is deleted by hand: the widgets, timers and layouts made here have a Qt parent or are
// added to a parented layout, and go with the window.
TDbToolMainWindow::~TDbToolMainWindow() = default;

// The boxes are filled once from the start-up configuration. A changed instance name shows after
// the restart that SaveConfig asks for.
QWidget *TDbToolMainWindow::BuildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    auto *instance = new QLineEdit(m_config.Run.Named ? m_config.Server.Name : QStringLiteral("无"), header);
    auto *server = new QLineEdit(m_config.Run.ConName, header);
    instance->setReadOnly(true);
    server->setReadOnly(true);
    row->addWidget(new QLabel(QStringLiteral("实例名："), header));
    row->addWidget(instance);
    row->addWidget(new QLabel(QStringLiteral("服务器名："), header));
    row->addWidget(server);
    return header;
}

QWidget *TDbToolMainWindow::BuildLogPage()
{
    m_logView = new QTextEdit(this);
    m_logView->setReadOnly(true);
    // Each log entry stays on one row however long it is, which is why AddLogLine has to scroll
    // back to the left edge.
    m_logView->setLineWrapMode(QTextEdit::NoWrap);
    m_logView->setFont(QFont(QStringLiteral("Monospace"), 9));
    return m_logView;
}

QListWidget *TDbToolMainWindow::ToolList() const
{
    return m_toolsPage->List();
}

QWidget *TDbToolMainWindow::BuildSettingsPage()
{
    m_settingsPage = new QWidget(this);
    auto *layout = new QVBoxLayout(m_settingsPage);

    auto *server = new QGroupBox(QStringLiteral(" [ SQL Server 设置 ] "), m_settingsPage);
    auto *serverGrid = new QGridLayout(server);
    // The two radio buttons exclude each other because they share the group box as parent; a third
    // one put into this box would join them.
    RadioButton1 = new QRadioButton(QStringLiteral("进程方式启动"), server);
    RadioButton2 = new QRadioButton(QStringLiteral("服务方式启动(开机自动启动)"), server);
    RadioButton1->setChecked(true);
    Edit1 = new QLineEdit(server);
    Edit1->setMaxLength(16);
    Edit2 = new QLineEdit(server);
    // Five characters are enough for the highest port, 65535. Letters are not kept out here: the
    // text goes as typed to PortAdvice and SaveEngineSettings.
    Edit2->setMaxLength(5);
    serverGrid->addWidget(RadioButton1, 0, 0);
    serverGrid->addWidget(RadioButton2, 0, 1);
    serverGrid->addWidget(new QLabel(QStringLiteral("实 例 名："), server), 1, 0);
    serverGrid->addWidget(Edit1, 1, 1);
    serverGrid->addWidget(new QLabel(QStringLiteral("监听端口："), server), 2, 0);
    serverGrid->addWidget(Edit2, 2, 1);
    // The engine's "sa" password, for the other stations' link dialogs: hidden until asked for.
    m_passwordBox = new QLineEdit(server);
    m_passwordBox->setReadOnly(true);
    m_passwordBox->setPlaceholderText(QStringLiteral("首次启动 SQL Server 时生成"));
    m_showPassword = new QPushButton(QStringLiteral("显示"), server);
    // The button's checked state is the one record of whether the password is to be shown.
    // ShowEnginePassword reads it there and takes no argument from the signal.
    m_showPassword->setCheckable(true);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_passwordBox, 1);
    passwordRow->addWidget(m_showPassword);
    serverGrid->addWidget(new QLabel(QStringLiteral("sa 密码："), server), 3, 0);
    serverGrid->addLayout(passwordRow, 3, 1);
    connect(m_showPassword, &QPushButton::toggled, this, &TDbToolMainWindow::ShowEnginePassword);
    connect(Edit1, &QLineEdit::editingFinished, this, &TDbToolMainWindow::InstanceNameExit);
    connect(Edit2, &QLineEdit::editingFinished, this, &TDbToolMainWindow::PortExit);
    layout->addWidget(server);

    // Pairs each check box with a pointer to its TAdminConfig field. FillSettingsPage and
    // SaveConfig loop over these pairs, so a new option needs just one more entry in a list below.
    // Three boxes go in a row: entry 7 lands in row 2, column 1, both counted from 0.
    const auto addBoxes = [this](QGroupBox *group, const QList<QPair<QString, bool TAdminConfig::*>> &boxes) {
        auto *grid = new QGridLayout(group);
        for (int i = 0; i < boxes.size(); ++i) {
            auto *box = new QCheckBox(boxes[i].first, group);
            grid->addWidget(box, i / 3, i % 3);
            m_boxes.append({box, boxes[i].second});
        }
    };
    auto *manager = new QGroupBox(QStringLiteral(" [   管理器 设置   ] "), m_settingsPage);
    addBoxes(manager, {{QStringLiteral("自动启动管理器"), &TAdminConfig::AutoRun},
                       {QStringLiteral("SQL Server 跟随管理器启动"), &TAdminConfig::AutoStart},
                       {QStringLiteral("启用防火墙"), &TAdminConfig::RunFireWall},
                       {QStringLiteral("启用计划任务"), &TAdminConfig::RunTask},
                       {QStringLiteral("连接成功后隐藏到托盘"), &TAdminConfig::TryConOkHide},
                       {QStringLiteral("自动检测、附加数据库"), &TAdminConfig::AutoAttachdb},
                       {QStringLiteral("在日志里显示时间"), &TAdminConfig::LogShowTime},
                       {QStringLiteral("记录管理器日志"), &TAdminConfig::SaveLogo}});
    layout->addWidget(manager);
    auto *display = new QGroupBox(QStringLiteral(" [    显示 设置    ] "), m_settingsPage);
    addBoxes(display, {{QStringLiteral("窗口"), &TAdminConfig::ShowFrom},
                       {QStringLiteral("托盘"), &TAdminConfig::ShowTrayIocn},
                       {QStringLiteral("日志"), &TAdminConfig::ShowLog},
                       {QStringLiteral("库管"), &TAdminConfig::ShowDBAdmin},
                       {QStringLiteral("连接"), &TAdminConfig::ShowLink},
                       {QStringLiteral("网盾"), &TAdminConfig::ShowFireWall},
                       {QStringLiteral("计划"), &TAdminConfig::ShowTask},
                       {QStringLiteral("工具"), &TAdminConfig::ShowTool},
                       {QStringLiteral("设置"), &TAdminConfig::ShowConfig},
                       {QStringLiteral("关于"), &TAdminConfig::ShowAbout},
                       {QStringLiteral("状态栏"), &TAdminConfig::ShowStatus}});
    // Relies on the status bar entry being the last one appended; an entry added after it would be
    // hidden in its place. The hidden box stays in m_boxes, so its value is still loaded and
    // saved.
    m_boxes.last().first->setVisible(false); // the status bar box is hidden
    layout->addWidget(display);

    // Note and button share a panel so that RenState can disable both together while the engine is
    // not stopped.
    m_savePanel = new QWidget(m_settingsPage);
    auto *saveRow = new QHBoxLayout(m_savePanel);
    auto *note = new QLabel(QStringLiteral("1 SQL Server 停止状态下才可以保存设置"), m_savePanel);
    note->setStyleSheet(QStringLiteral("color: red"));
    m_saveButton = new QPushButton(QStringLiteral("保存设置"), m_savePanel);
    saveRow->addWidget(note);
    saveRow->addStretch();
    saveRow->addWidget(m_saveButton);
    connect(m_saveButton, &QPushButton::clicked, this, &TDbToolMainWindow::SaveConfig);
    layout->addWidget(m_savePanel);
    layout->addStretch();
    return m_settingsPage;
}

void TDbToolMainWindow::FillSettingsPage()
{
    RadioButton2->setChecked(m_config.Server.IsServices);
    RadioButton1->setChecked(!m_config.Server.IsServices);
    Edit1->setText(m_config.Server.Name);
    Edit2->setText(QString::number(m_config.Server.Port));
    for (const auto &[box, field] : std::as_const(m_boxes))
        box->setChecked(m_config.Admin.*field);
    // Without the blocker, unchecking a pressed button would emit toggled and run
    // ShowEnginePassword a second time, next to the call below.
    const QSignalBlocker quiet(m_showPassword);
    m_showPassword->setChecked(false); // hidden again whenever the page is filled
    ShowEnginePassword();
}

// Runs when the button is toggled, when the settings tab is opened and when the page is filled.
// The question depends only on the button being pressed, so coming back to the tab while the
// password is shown asks again. After a refusal the method goes on and draws the hidden state.
void TDbToolMainWindow::ShowEnginePassword()
{
    // Whoever stands at the till may raise the manager: an operator with the right of the SQL
    // console says who asks first. The box holds the password only while it is shown.
    if (m_showPassword->isChecked()
        && !AskOperatorToShowPassword(this, [this](const QString &id, const QString &password, QString *refusal) {
               // Operators are checked over the engine's test connection, so while there is none
               // nobody can be confirmed and the password stays hidden.
               if (!m_engine->Connected()) {
                   *refusal = QStringLiteral("SQL Server 未连接, 无法核对操作员.");
                   return false;
               }
               return OperatorMayShowEnginePassword(m_engine->TestConnectionSettings(), id, password, refusal);
           })) {
        // Unchecking with signals on would call this same method again from inside itself.
        const QSignalBlocker quiet(m_showPassword);
        m_showPassword->setChecked(false);
    }
    const QString password = EnginePasswordForPage(m_config);
    const bool shown = m_showPassword->isChecked();
    // While hidden, a password of 12 characters is replaced by 12 asterisks. An empty one stays
    // empty, so that the placeholder about the first start can be seen.
    m_passwordBox->setText(shown || password.isEmpty() ? password : QString(password.size(), u'*'));
    m_passwordBox->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_showPassword->setText(shown ? QStringLiteral("隐藏") : QStringLiteral("显示"));
}

QWidget *TDbToolMainWindow::BuildAboutPage()
{
    m_aboutPage = new QWidget(this);
    auto *layout = new QVBoxLayout(m_aboutPage);
    m_aboutLink = new QLabel(m_aboutPage);
    m_aboutLink->setTextFormat(Qt::PlainText);
    layout->addWidget(m_aboutLink);
    layout->addStretch();
    return m_aboutPage;
}

void TDbToolMainWindow::BuildTray()
{
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("显示管理器"), this, [this] { m_engine->RunMessage(ENG_SHOW, 0); });
    menu->addSeparator();
    m_trayStart = menu->addAction(QStringLiteral("启动 SQL"), this, &TDbToolMainWindow::Start);
    m_trayStop = menu->addAction(QStringLiteral("停止 SQL"), this, &TDbToolMainWindow::Stop);
    menu->addSeparator();
    menu->addAction(QStringLiteral("退出管理器"), this, &TDbToolMainWindow::RequestExit);

    // Made even when no icon is to be shown: RenState sets its icon, and HideToTray asks it
    // whether it is visible.
    m_tray = new QSystemTrayIcon(StateIcon(2), this);
    const QString hint =
        kCaption + u' ' + m_config.Version + QStringLiteral("\nServer Name: \"") + m_config.Run.ConName + u'"';
    // A hint of 64 characters or more is left out whole rather than cut, for example with a long
    // server name.
    if (hint.size() < 64)
        m_tray->setToolTip(hint);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            RestoreFromTray();
    });
    // When the icon is not shown, whether by setting or for want of a tray, m_tray stays
    // invisible. HideToTray then minimises the window, and the timer in showEvent leaves it open.
    if (m_config.Admin.ShowTrayIocn) {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            m_tray->show();
        } else {
            m_engine->ShowLogLine(clRed, QStringLiteral("  VSQLAdmin 托盘图标创建出错."));
            m_engine->ShowLogLine(clRed,
                                  QString(12, u' ') + QStringLiteral("Cannot Create System Shell Notification Icon"));
        }
    }
}

void TDbToolMainWindow::RegisterHotKeys()
{
    m_hotKeys = new THotKeys(this);
    connect(m_hotKeys, &THotKeys::pressed, this, &TDbToolMainWindow::WMHotKey);
    for (const HotKey &key : kHotKeys) {
        // A key that cannot be registered costs only a red log line; the remaining keys are still
        // tried.
        const bool done = m_hotKeys->Register(QLatin1String(key.name), key.keysym);
        m_engine->ShowLogLine(done ? clBlue : clRed, QStringLiteral("  HotKey    %1注册热键 %2.")
                                                         .arg(done ? QStringLiteral("成功") : QStringLiteral("不能"),
                                                              QString::fromUtf8(key.label)));
    }
}

// The start and stop buttons serve as the guard, since RenState enables them only in the fitting
// state. A key pressed at the wrong moment does nothing and leaves no log line.
void TDbToolMainWindow::WMHotKey(const QString &name)
{
    if (name == QLatin1String("StartSql") && m_startButton->isEnabled()) {
        m_engine->ShowLogLine(clBlue, QStringLiteral("  HotKey    启动SQL."));
        m_engine->RunMessage(ENG_START, 0);
    } else if (name == QLatin1String("StopSql") && m_stopButton->isEnabled()) {
        m_engine->ShowLogLine(clBlue, QStringLiteral("  HotKey    停止SQL."));
        m_engine->RunMessage(ENG_STOP, 0);
    } else if (name == QLatin1String("ShowFrom")) {
        m_engine->ShowLogLine(clBlue, QStringLiteral("  HotKey    显示管理器."));
        m_engine->RunMessage(ENG_SHOW, 0);
    }
}

void TDbToolMainWindow::SetTabShown(QWidget *page, bool shown)
{
    // A page may sit inside a scroll area that is the tab itself.
    QWidget *tab = page;
    // Climbs until a widget is itself a tab. The settings page takes two steps, through the
    // viewport to the scroll area; the other pages match at once.
    while (tab && PageControl1->indexOf(tab) < 0)
        tab = tab->parentWidget();
    PageControl1->setTabVisible(PageControl1->indexOf(tab), shown);
}

void TDbToolMainWindow::ConnectionTested(bool connected)
{
    // The automatic scan comes before the pages show.
    m_databasePage->ConnectionTested(connected);
    // Run after every test, so a lost connection hides both tabs again, whatever the settings say.
    SetTabShown(m_databasePage, connected && m_config.Admin.ShowDBAdmin);
    SetTabShown(m_connectionsPage, connected && m_config.Admin.ShowLink);
}

void TDbToolMainWindow::AddLogLine(TColor colour, const QString &line)
{
    // Inserted as text: server lines carry what clients sent (login names), never markup.
    QTextCursor cursor(m_logView->document());
    cursor.movePosition(QTextCursor::End);
    // A new document already has one empty block, so the first line goes into that; a block
    // inserted for it would leave a blank row on top.
    if (!m_logView->document()->isEmpty())
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(ColorOf(colour));
    cursor.insertText(line, format);
    m_logView->moveCursor(QTextCursor::End);
    m_logView->ensureCursorVisible();
    // Following the cursor to the end of a long line would hide where every line starts.
    m_logView->horizontalScrollBar()->setValue(0);
}

void TDbToolMainWindow::Start()
{
    // In any state but stopped this does nothing, so a second click while the engine is starting
    // has no effect.
    if (m_engine->State() == esStopped)
        m_engine->Start();
}

void TDbToolMainWindow::Stop()
{
    // An engine that is still starting or being tested is not stopped from here; closeEvent calls
    // the engine directly for that.
    if (m_engine->State() == esRunning)
        m_engine->Stop();
}

// Draws the state it is given without asking the engine. While starting, for example, the start,
// stop and save buttons are all disabled and the icon is yellow. It uses m_tray and the tray
// actions, so it must not run before BuildTray.
void TDbToolMainWindow::RenState(int state)
{
    const StateLook look = LookOf(state);
    m_statusLabel->setText(QString::fromUtf8(look.text));
    // Changes a copy of the label's own palette, so its other colours stay as they were.
    QPalette palette = m_statusLabel->palette();
    palette.setColor(QPalette::WindowText, ColorOf(look.colour));
    m_statusLabel->setPalette(palette);
    m_tray->setIcon(StateIcon(look.trayIcon));
    m_startButton->setEnabled(state == esStopped);
    m_trayStart->setEnabled(state == esStopped);
    m_stopButton->setEnabled(state == esRunning);
    m_trayStop->setEnabled(state == esRunning);
    m_savePanel->setEnabled(state == esStopped);
    m_saveButton->setEnabled(state == esStopped);
    m_databasePage->StateChanged(state);
    m_connectionsPage->StateChanged(state);
}

// editingFinished comes on Enter as well as on leaving the box. The text is only commented on,
// neither changed nor refused.
void TDbToolMainWindow::InstanceNameExit()
{
    const QString advice = InstanceNameAdvice(Edit1->text());
    if (!advice.isEmpty())
        DbToolMessage(this, TPromptKind::MessageBox, kVelvet, advice);
}

void TDbToolMainWindow::PortExit()
{
    // Both boxes are left as typed: the advice and the instance-name warning pull opposite ways.
    const QString advice = PortAdvice(Edit2->text());
    if (!advice.isEmpty())
        DbToolMessage(this, TPromptKind::MessageBox, kVelvet, advice);
}

void TDbToolMainWindow::SaveConfig()
{
    const bool service = RadioButton2->isChecked();
    // Shown only on the change from process to service, and only as information: saving goes on
    // after it.
    if (service && !m_config.Server.IsServices)
        DbToolMessage(this, TPromptKind::MessageBox, kVelvet,
                      QStringLiteral("以服务方式启动丝绒SQL, 将在系统注册一个服务(手工启动SQL后).\r\r"
                                     "注册后将不能挪动丝绒SQL目录.\r如果必须移动丝绒SQL路径, 请按如下操作方法移动。\r"
                                     "停止SQL -> 关闭管理器 -> 移动SQL -> 打开管理器 -> 启动SQL"));
    // Starts from a copy of the current options, so fields without a check box keep their values,
    // and m_config stays untouched until SaveEngineSettings is called.
    TEngineSettings settings{service, Edit1->text(), Edit2->text(), m_config.Admin};
    for (const auto &[box, field] : std::as_const(m_boxes))
        settings.Admin.*field = box->isChecked();
    QString error;
    // On failure the window stays open with the input as typed, ready for another try.
    if (!SaveEngineSettings(m_config, settings, &error)) {
        DbToolMessage(this, TPromptKind::ErrorBox, kVelvet, error);
        return;
    }
    DbToolMessage(this, TPromptKind::MessageBox, kVelvet,
                  QStringLiteral("设置保存完毕!\r为了使设置生效请重新启动管理器."));
    // Skips hiding and the exit questions. The engine is already stopped, since RenState enables
    // saving only then.
    CloseUnconditionally = true;
    close();
}

void TDbToolMainWindow::HideToTray()
{
    // A desktop without a tray (or a manager set to show no icon) would leave the window
    // reachable by a second start only: there it is minimised instead.
    if (m_tray->isVisible())
        hide();
    else
        showMinimized();
}

void TDbToolMainWindow::RestoreFromTray()
{
    showNormal();
    // Placed once shown: a window manager drops the place given to a hidden window.
    if (m_centreOnShow) {
        // Cleared at once, so only the first return is centred; later ones keep the place the user
        // chose.
        m_centreOnShow = false;
        CentreOnScreen();
    }
    raise();
    activateWindow();
}

void TDbToolMainWindow::CentreOnScreen()
{
    // Goes by the primary screen, since the window starts off any screen. The frame size includes
    // the title bar: a 620x460 frame on a free area of 1920x1040 at the origin goes to (650, 290).
    const QScreen *screen = QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameGeometry().size();
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

void TDbToolMainWindow::RequestExit()
{
    // Tells closeEvent that this close is meant as an exit; without the flag it would only hide
    // the window.
    ExitRequested = true;
    close();
}

void TDbToolMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends this event at every show, also when the window returns from the tray, but the
    // hiding and the web request below belong to the first one alone.
    if (m_firstShown)
        return;
    m_firstShown = true;
    // Timer2: 10 ms after the first show the window hides to the tray, to come back centred.
    QTimer::singleShot(10, this, [this] {
        if (!m_tray->isVisible()) {
            CentreOnScreen(); // nothing to come back by: the window stays up
            return;
        }
        // With neither exit flag set, closeEvent ignores this close and sends ENG_HIDE, so the
        // program keeps running. The flag that follows makes the next RestoreFromTray centre the
        // window.
        close();
        m_centreOnShow = true;
    });
    auto *about = new TGetABout(m_aboutHost, m_aboutPort, this);
    // Connected before Start() so that an early answer is not lost. The object is still emitting
    // its signal when the handler runs, hence deleteLater() and not delete.
    connect(about, &TGetABout::done, this, [this, about](const TAboutResult &r) {
        UpDateABount(r);
        about->deleteLater();
    });
    about->Start();
}

void TDbToolMainWindow::UpDateABount(const TAboutResult &result)
{
    if (!result.Success) {
        m_aboutPanel->setText(QStringLiteral("网站地址载入失败 :("));
        // Without an answer there is nothing to show, so the page is hidden even when the settings
        // ask for it.
        SetTabShown(m_aboutPage, false);
        return;
    }
    m_aboutPanel->setText(QStringLiteral("网站: ") + result.WebAddress);
    const QString address = m_config.ExpandMacros(result.AboutAddress);
    ShowAboutAddress(m_aboutLink, address);
    // The prefix is added because ABoutWebTitleChange ignores a title without it.
    if (!result.Message.isEmpty())
        ABoutWebTitleChange(QStringLiteral("@:") + result.Message);
    if (m_config.Admin.ShowAbout) {
        SetTabShown(m_aboutPage, true);
        // Makes the leftmost visible tab the current one. When that changes the tab, the
        // currentChanged handler runs as it does for a click.
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->isTabVisible(i)) {
                PageControl1->setCurrentIndex(i);
                break;
            }
    }
}

void TDbToolMainWindow::ABoutWebTitleChange(const QString &title)
{
    if (!title.startsWith(QLatin1String("@:")))
        return;
    const QString message = title.mid(2);
    // Only the latest message is remembered: the same text twice in a row is shown once, but it
    // appears again after a different one.
    if (message == m_lastWebMessage)
        return;
    m_lastWebMessage = message;
    // The two characters "/n" are taken out of a copy, to keep the log entry on one line. The
    // balloon below gets the message with them still in, and with its macros expanded, which the
    // log line does not have.
    m_engine->ShowLogLine(clRed, QStringLiteral("  WebServer ") + QString(message).remove(QStringLiteral("/n")));
    m_tray->showMessage(QString(), BalloonText(m_config.ExpandMacros(message)), QSystemTrayIcon::Warning, 10000);
}

// Takes one of three ways: CloseUnconditionally leaves without a question, no flag hides the
// window, and ExitRequested asks first. The unconditional case must come first, because a failed
// start and saved settings both close without setting ExitRequested.
void TDbToolMainWindow::closeEvent(QCloseEvent *event)
{
    if (CloseUnconditionally) {
        m_engine->CloseBlock(true);
        event->accept();
        // Accepting the event only closes the window; quit() ends the event loop, also when the
        // window was hidden.
        QApplication::quit();
        return;
    }
    if (!ExitRequested) {
        event->ignore();
        m_engine->RunMessage(ENG_HIDE, 0);
        return;
    }
    if (!DbToolMessage(this, TPromptKind::Question, kVsql, QStringLiteral("您确认退出管理器么?"))) {
        // Without this reset, the next click on the window's close button would ask about exiting
        // and not hide the window.
        ExitRequested = false;
        event->ignore();
        return;
    }
    // The second question is asked only when the engine is not stopped. The engine's own Stop() is
    // called, not the window's, which would skip an engine that is still starting or being tested.
    if (m_engine->State() != esStopped
        && DbToolMessage(this, TPromptKind::Question, kVsql, QStringLiteral("退出管理器的同时停止 SQLServer 么?")))
        m_engine->Stop();
    m_engine->CloseBlock(false);
    event->accept();
    QApplication::quit();
}
