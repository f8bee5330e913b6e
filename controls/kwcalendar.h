#pragma once

// The month calendar of the date edits: a fixed 204 x 132 page with the month's days in a
// Monday-first grid, a running clock and today's date; hovering a day shows its lunar month
// and day, its solar term and the sexagenary year. The pop-up form carries it under an edit.
#include "controls/kwbuttonedit.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QTimer;

class TKWCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TKWCalendar(QWidget *parent = nullptr);

    static constexpr int kCells = 42; // 7 columns by 6 rows, counted row by row

    QDateTime Date() const { return m_date; }
    // Stores a new date (a null date means 2000-01-01), shows its month and selects its day.
    void SetDate(const QDateTime &date);

    QDate ShownMonth() const { return m_firstDay; }
    int SelectedCell() const { return m_selected; }
    // The day that a cell of the shown page stands for.
    QDate CellDate(int cell) const;
    QRect CellRect(int cell) const;
    // The cell under a point of the day grid; -1 outside it.
    int CellAt(QPoint point) const;
    // The hint as last stored: CR LF between lines.
    QString Hint() const { return m_hint; }

    // Pages by months: -12, -1, +1, +12 for the four arrows. The selected cell index stays.
    void MoveMonths(int months);

    QSize sizeHint() const override { return QSize(204, 132); }

signals:
    // The person confirmed a day (true) or cancelled (false).
    void OnChange(bool changed);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QDate PageStart() const;
    void SelectCell(int cell);
    void Commit();
    void SetHint(const QString &hint);
    void paintFrame(QPainter &p);
    void paintMonthPage(QPainter &p);

    QDateTime m_date;
    QDate m_firstDay;
    int m_selected = -1;
    QString m_hint;
    QTimer *m_timer;
};

// The borderless form that shows a calendar under a date edit and hands back the picked date.
class TKWPopCalendar : public TKWPopForm {
    Q_OBJECT
public:
    explicit TKWPopCalendar(QWidget *owner);

    TKWCalendar *Calendar() const { return m_calendar; }
    // The date handed back: the date set, or the day picked since.
    QDateTime Date() const { return m_date; }
    void SetDate(const QDateTime &date);

private:
    TKWCalendar *m_calendar;
    QDateTime m_date;
};
