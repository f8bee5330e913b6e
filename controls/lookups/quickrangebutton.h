#pragma once

// The quick-range button of the query forms ("更多查询"): a menu just below the button with the
// eight date presets; an item sets the two dates and presses the query button.

#include <QToolButton>

class QAbstractButton;
class QMenu;
class TKWCustomDateEdit;

class TQuickRangeButton : public QToolButton {
public:
    TQuickRangeButton(TKWCustomDateEdit *from, TKWCustomDateEdit *to, QAbstractButton *query,
                      QWidget *parent = nullptr);

    // "今天" ... "所有", preset 0 to 7 in that order.
    QMenu *Menu = nullptr;
    static const QStringList &PresetCaptions();
};
