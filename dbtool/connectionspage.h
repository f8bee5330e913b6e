#pragma once

#include <QDialog>
#include <QProcess>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDbAdmin;
class TEngineControl;

// The connection page: the engine's client connections (program, PID, host, "MAC", protocol,
// login) with a refresh button; the row menu pings the client's host.
class TConnectionsPage : public QWidget {
    Q_OBJECT
public:
    TConnectionsPage(TEngineControl &engine, TDbAdmin &admin, QWidget *parent = nullptr);

    // In the running state the connections, else the note "数据库未启动.".
    void Refresh();
    void StateChanged(int state);
    // Pings `host` in a window of its own when it is a plain host name or address.
    void Ping(const QString &host);

    QTreeWidget *List() const { return m_list; }
    QLabel *Note() const { return m_note; }
    QPushButton *RefreshButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RowMenu(const QPoint &at);

    TEngineControl &m_engine;
    TDbAdmin &m_admin;
    QTreeWidget *m_list;
    QLabel *m_note;
};

// Host names that may be pinged: letters, digits, ".", "-" and "_" only.
bool IsPingableHost(const QString &host);

// The output of one ping (four echo requests of 8 bytes), shown as it comes.
class TPingWindow : public QDialog {
    Q_OBJECT
public:
    explicit TPingWindow(const QString &host, QWidget *parent = nullptr);

    QPlainTextEdit *Output() const { return m_output; }
    bool Finished() const { return m_process.state() == QProcess::NotRunning; }

private:
    QProcess m_process;
    QPlainTextEdit *m_output;
};
