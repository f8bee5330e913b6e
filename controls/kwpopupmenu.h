#pragma once

#include <QMenu>

// The platform's pop-up menu under the library's name.
class TKWPopupMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
};
