#pragma once

#include <QLineEdit>

// The edit of the touch forms: upper case as typed, at most 10 characters.
class TTouchEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTouchEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
