#pragma once

// The platform's page control, tab bar, list box and scroll area in the library's flat look.
#include "controls/kwcommon.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

// Pages with tabs; the pages reach out to the frame.
class TKWPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TKWPageControl(QWidget *parent = nullptr);
};

// Tabs without pages; no tab is selected while there are none (TabIndex -1).
class TKWTabControl : public QTabBar {
    Q_OBJECT
public:
    explicit TKWTabControl(QWidget *parent = nullptr);
    int TabIndex() const { return currentIndex(); }
    void SetTabIndex(int index) { setCurrentIndex(index); }
};

// A list box of 14-pixel rows in a one-pixel frame of clKWBorder.
class TKWListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKWListBox(QWidget *parent = nullptr);
    bool Flated() const { return m_flated; }
    void SetFlated(bool flated);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);

protected:
    bool event(QEvent *e) override;

private:
    bool m_flated = true;
    TBorderStyle m_borderStyle = bsSingle;
};

class TKWScrollBox : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color)
public:
    explicit TKWScrollBox(QWidget *parent = nullptr);
    bool Flated() const { return m_flated; }
    void SetFlated(bool flated);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);

signals:
    void OnMouseLeave();

protected:
    bool event(QEvent *e) override;

private:
    void updateLook();

    bool m_flated = true;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_color;
};
