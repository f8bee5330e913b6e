#pragma once

#include "dbtool/dbadmin.h"

#include <QWidget>

class QListWidget;
class QMenu;
class QPushButton;
class TEngineControl;

// The database page: one 60-pixel row per database of the running engine with its state and
// files, the buttons to create, attach, scan, change a password, refresh and open the query
// tool, and the row menu (drop, detach, back up, restore, relative and absolute paths). Every
// operation ends in one "VSQL" message box; the work is TDbAdmin's.
class TDatabasePage : public QWidget {
    Q_OBJECT
public:
    explicit TDatabasePage(TEngineControl &engine, QWidget *parent = nullptr);

    TDbAdmin &Admin() { return m_admin; }
    // In the running state the databases, else the one note row.
    void Refresh();
    // Buttons follow the state; a visible page is refreshed.
    void StateChanged(int state);
    // The connection test has answered: the automatic scan of MyDB when it is set.
    void ConnectionTested(bool connected);

    // The page's commands, as its buttons call them.
    void NewDatabase();
    void AttachDatabase();
    void ChangePassword();
    void OpenQueryTool();

    QListWidget *List() const { return m_list; }
    QPushButton *NewButton = nullptr;
    QPushButton *AttachButton = nullptr;
    QPushButton *ScanButton = nullptr;
    QPushButton *PasswordButton = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *QueryButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the row menu does to its database.
    enum TDatabaseAction { daDrop, daDetach, daBackup, daRestore, daMakeRelative, daMakeAbsolute };

    void RowMenu(const QPoint &at);
    void RunOnDatabase(TDatabaseAction action, const TDBStatus &database);
    void Report(bool ok, const QString &success, const QString &failure, const QString &error);

    TEngineControl &m_engine;
    TDbAdmin m_admin;
    QListWidget *m_list;
    QList<TDBStatus> m_rows;
    QString m_note; // the text of the single row when no database is shown
};
