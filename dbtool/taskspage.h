#pragma once

#include "dbtool/tasks.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

// The task dialog, "新的计划任务" or "编辑计划任务": name, schedule, kind and parameter.
class TTaskDialog : public QDialog {
    Q_OBJECT
public:
    TTaskDialog(const TEngineConfig &config, const QString &caption, QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // name
    QLineEdit *Edit2 = nullptr;     // schedule pattern
    QComboBox *ComboBox1 = nullptr; // kind
    QLineEdit *Edit3 = nullptr;     // parameter
    QPushButton *SaveButton = nullptr;
    QPushButton *HelpButton = nullptr;

private:
    void KindChosen(int kind);
    const TEngineConfig &m_config;
};

// The page "计划": one 40-pixel row per task with its last and next run, the menu of the
// task commands on the right button, editing on a double click.
class TTasksPage : public QWidget {
    Q_OBJECT
public:
    TTasksPage(const TEngineConfig &config, TTaskList::Log log, QWidget *parent = nullptr);

    // Reads the list from Config.ini and shows it.
    void LoadTasks();
    // The minute check, then the page is repainted.
    void RunDueTasks(const QDateTime &now);
    TTaskList &Tasks() { return m_tasks; }

    // The commands of the menu.
    void NewTask();
    void EditTask(int index);
    void DeleteTask(int index);
    void EnableTask(int index, bool active);

    QListWidget *Grid() const { return m_grid; }
    QMenu *Menu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Refresh();
    void ShowMenu(const QPoint &at);
    int Current() const;
    void OpenDialog(int index);

    const TEngineConfig &m_config;
    TTaskList m_tasks;
    QListWidget *m_grid;
    QMenu *m_menu;
};
