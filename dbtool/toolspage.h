#pragma once

#include "dbtool/tools.h"

#include <QList>
#include <QWidget>

class QListWidget;
class TEngineConfig;

// The tools page: one 60-pixel row per tool (icon, bold name, description lines, the red
// second hint and, for a tool with a component registration, the blue "注册Com组件" link).
// A double click runs the tool; releasing the left button on the link runs the registration.
class TToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit TToolsPage(const TEngineConfig &config, QWidget *parent = nullptr);

    // LoadTools and one row per tool.
    void Load();

    QListWidget *List() const { return m_list; }
    const QList<TTool> &Tools() const { return m_tools; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tool whose registration link lies under `at` (viewport coordinates); -1 when none.
    int LinkAt(const QPoint &at) const;
    void Register(int index);

    const TEngineConfig &m_config;
    QListWidget *m_list;
    QList<TTool> m_tools;
};
