#pragma once

// The time field of the forms: a time edit whose typed digits always fill it from the hours
// ("1930" is 19:30), however the focus came in (a click leaves the cursor anywhere), while
// Up and Down still step the section the cursor is in.

#include <QTimeEdit>

class TKWTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit TKWTimeEdit(QWidget *parent = nullptr);
    TKWTimeEdit(QTime time, QWidget *parent = nullptr);

signals:
    // The person left the edit (not a dialog taking the focus) with a whole time. A section
    // left half-typed ("193") gives the time back as it was before the typing, and says nothing.
    void Left();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_typing = false;  // digits typed since the focus came in or another key was pressed
    int m_sectionDigits = 0; // of them, those in the section being typed, 1 while it is half-typed
    QTime m_before;          // the time before those digits
};
