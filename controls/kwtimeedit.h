#pragma once

// The time field of the forms: a time edit whose typed digits always fill it from the hours
// ("1930" is 19:30), however the focus came in (a click leaves the cursor anywhere; so does a
// second click into an edit that has it), while
// Up and Down still step the section the cursor is in. Typing replaces the whole time: what
// is not typed reads 0, so "19" left at once is 19:00 and "193" is 19:03, as the field shows.

#include <QTimeEdit>

class TKWTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit TKWTimeEdit(QWidget *parent = nullptr);
    TKWTimeEdit(QTime time, QWidget *parent = nullptr);

signals:
    // The person left the edit (not a dialog or a pop-up taking the focus); the time is whole
    // by then, whatever part of it was typed.
    void Left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Digits typed since the focus came in, or since another key or a click into the edit.
    bool m_typing = false;
};
