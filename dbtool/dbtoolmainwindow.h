#pragma once

#include "dbtool/aboutpage.h"
#include "dbtool/engineconfig.h"
#include "dbtool/enginecontrol.h"

#include <QMainWindow>

class QAction;
class TConnectionsPage;
class TDatabasePage;
class THotKeys;
class TFireWallPage;
class TMinuteTimer;
class TTasksPage;
class TToolsPage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QTabWidget;
class QTextEdit;
class QWidget;

// HallDbTool's main window: header, log view, tools, settings and about pages, the state
// display with its start and stop buttons, the status bar and the tray icon. The engine work
// is TEngineControl's; this window shows it and hands it the user's commands.
class TDbToolMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `aboutHost`: the about server's host name (empty: no fetch).
    TDbToolMainWindow(TEngineConfig &config, const QString &aboutHost, int aboutPort = 80, QWidget *parent = nullptr);
    ~TDbToolMainWindow() override;

    TEngineControl &Engine() { return *m_engine; }
    // Whether the block could be opened; false means the window has closed itself.
    bool EngineBlockOpen() const { return m_blockOpen; }

    // The window's commands, as the buttons, the tray menu and the messages call them.
    void Start();
    void Stop();
    void RenState(int state);
    void SaveConfig();
    void InstanceNameExit();
    void PortExit();
    void HideToTray();
    void RestoreFromTray();
    void RequestExit();
    // Centres the window on the screen (as it comes back from the tray).
    void CentreOnScreen();
    void WMHotKey(const QString &name);

    bool CloseUnconditionally = false;
    bool ExitRequested = false;

    // For tests: the widgets a person uses.
    QPushButton *StartButton() const { return m_startButton; }
    QPushButton *StopButton() const { return m_stopButton; }
    QLabel *StatusLabel() const { return m_statusLabel; }
    QTabWidget *Pages() const { return PageControl1; }
    QTextEdit *LogView() const { return m_logView; }
    QListWidget *ToolList() const;
    QPushButton *SaveButton() const { return m_saveButton; }
    QLineEdit *Edit1Box() const { return Edit1; }
    QLineEdit *Edit2Box() const { return Edit2; }
    QLineEdit *PasswordBox() const { return m_passwordBox; }
    QPushButton *ShowPasswordButton() const { return m_showPassword; }
    QLabel *AboutPanel() const { return m_aboutPanel; }
    QLabel *AboutLink() const { return m_aboutLink; }
    TFireWallPage *FireWallPage() const { return m_fireWallPage; }
    TTasksPage *TasksPage() const { return m_tasksPage; }
    TMinuteTimer *TaskTimer() const { return m_taskTimer; }
    TDatabasePage *DatabasePage() const { return m_databasePage; }
    TConnectionsPage *ConnectionsPage() const { return m_connectionsPage; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildHeader();
    QWidget *BuildLogPage();
    QWidget *BuildSettingsPage();
    QWidget *BuildAboutPage();
    void BuildTray();
    void FillSettingsPage();
    void ShowEnginePassword();
    void AddLogLine(TColor colour, const QString &line);
    void SetTabShown(QWidget *page, bool shown);
    void ConnectionTested(bool connected);
    void UpDateABount(const TAboutResult &result);
    void ABoutWebTitleChange(const QString &title);
    void RegisterHotKeys();

    TEngineConfig &m_config;
    TEngineControl *m_engine;
    QString m_aboutHost;
    int m_aboutPort;
    bool m_blockOpen = false;
    bool m_firstShown = false;
    bool m_centreOnShow = false;
    QString m_lastWebMessage;
    THotKeys *m_hotKeys = nullptr;

    QTabWidget *PageControl1 = nullptr;
    QTextEdit *m_logView = nullptr;
    TToolsPage *m_toolsPage = nullptr;
    TFireWallPage *m_fireWallPage = nullptr;
    TTasksPage *m_tasksPage = nullptr;
    TMinuteTimer *m_taskTimer = nullptr;
    TDatabasePage *m_databasePage = nullptr;
    TConnectionsPage *m_connectionsPage = nullptr;
    QWidget *m_settingsPage = nullptr;
    QWidget *m_aboutPage = nullptr;
    QLabel *m_aboutLink = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_aboutPanel = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QAction *m_trayStart = nullptr;
    QAction *m_trayStop = nullptr;
    // Settings page
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    QPushButton *m_showPassword = nullptr;
    QList<QPair<QCheckBox *, bool TAdminConfig::*>> m_boxes;
    QWidget *m_savePanel = nullptr;
    QPushButton *m_saveButton = nullptr;
};

// A TColor ($00BBGGRR, or a system colour) as a QColor.
QColor ColorOf(TColor colour);
