#pragma once

#include <QPushButton>

// The platform's push button under the library's name.
class TKWButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// A push button named `name` that Enter does not press by default: the form's own Enter rule
// decides what Enter does.
TKWButton *FormButton(const QString &caption, const QString &name, QWidget *parent);
