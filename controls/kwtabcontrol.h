#pragma once

#include <QTabBar>

// Tabs without pages; no tab is selected while there are none (TabIndex -1).
class TKWTabControl : public QTabBar {
    Q_OBJECT
public:
    explicit TKWTabControl(QWidget *parent = nullptr);
    int TabIndex() const { return currentIndex(); }
    void SetTabIndex(int index) { setCurrentIndex(index); }
};
