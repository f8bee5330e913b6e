#pragma once

#include <QTabWidget>

// Pages with tabs; the pages reach out to the frame.
class TKWPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TKWPageControl(QWidget *parent = nullptr);
};
