#pragma once

// The date field of the forms: a masked edit showing "YYYY-MM-DD" that drops down the month
// calendar from its button or on PageDown.
#include "controls/kwbuttonedit.h"

#include <QDateTime>

class TKWPopCalendar;

class TKWCustomDateEdit : public TKWCustomButtonEdit {
    Q_OBJECT
public:
    explicit TKWCustomDateEdit(QWidget *parent = nullptr);

    // Null until written or until the edit is left; the forms write it when they open.
    QDateTime Date() const { return m_date; }
    // A different date is stored and shown as "YYYY-MM-DD".
    void SetDate(const QDateTime &date);

    // Opens the calendar on the edit's date, under the edit (above it near the bottom of the
    // screen). The calendar form is made on first use and kept.
    void DropDownCalendar();
    TKWPopCalendar *PopCalendar() const { return m_popCalendar; }

    // Room for the whole date beside the button: a layout short of space must not squeeze it
    // to "026-12-16".
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void ExtraButtonClick() override;
    bool KeyDown(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void AcceptCalendarDate();

    QDateTime m_date;
    TKWPopCalendar *m_popCalendar = nullptr;
};

class TKWDateEdit : public TKWCustomDateEdit {
    Q_OBJECT
public:
    using TKWCustomDateEdit::TKWCustomDateEdit;
};
