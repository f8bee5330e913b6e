#pragma once

#include <QString>

class QEvent;
class QWidget;

// The Alt+letter that a caption's '&' gives its control.
class TKWMnemonic {
public:
    void Set(QWidget *control, const QString &caption);
    bool Matches(const QEvent *event) const;

private:
    int m_id = 0;
};
