/*
 * Paints a fixed-size month calendar by hand, turns mouse and key input into a date, and hosts it
 * in a pop-up form. The state is the first day of the shown month, a selected cell index and the
 * stored date; cell dates are computed from the first two, so turning the page changes which day
 * the selected cell means. Input handlers change the page or cell and repaint, Commit turns the
 * cell into the stored date, and OnChange tells the outside that the choice is confirmed or
 * cancelled. The form answers that signal by copying the date if confirmed, then hiding.
 */
#include "controls/kwcalendar.h"

#include "controls/kwcommon.h"
#include "core/calendar/calendarlunar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>
#include <QToolTip>

namespace {

// Both corners belong to the rectangle, so the grid is 188 pixels wide and 80 high; CellRect and
// CellAt divide these sizes.
const QRect kGrid(QPoint(8, 34), QPoint(195, 113)); // (8, 34) to (196, 114)
constexpr int kColumns = 7;
constexpr int kRows = 6;

const QColor kHeaderColour = KWColor(0xDEA252);
const QColor kArrowColour = KWColor(0x64C38C);
const QColor kWatermarkColour = KWColor(0xF0DCBE);
const QColor kSilver = KWColor(0xC0C0C0);

// Takes a flat list of x, y pairs. The loop steps by two, so the list must hold an even count of
// numbers.
QPolygon Shape(std::initializer_list<int> xy)
{
    QPolygon polygon;
    for (auto it = xy.begin(); it != xy.end(); it += 2)
        polygon << QPoint(it[0], it[1]);
    return polygon;
}

// The four arrows of the header and the areas that a press and a hover answer to.
struct THeaderArrow {
    QPolygon shape;
    QRect pressArea;
    QRect hoverArea;
    int months;
    const char *hint;
};

// Returns a reference to the array itself, which lets callers use a range-based for. The table is
// built on the first call and shared by painting, pressing and hovering.
const THeaderArrow (&HeaderArrows())[4]
{
    static const THeaderArrow arrows[4] = {
        {Shape({3, 7, 8, 2, 8, 5, 11, 2, 11, 5, 15, 5, 15, 9, 11, 9, 11, 12, 8, 9, 8, 12}),
         QRect(QPoint(0, 1), QPoint(15, 15)), QRect(QPoint(1, 1), QPoint(15, 15)), -12, "上一年(Ctrl+PageUp)"},
        {Shape({18, 7, 23, 2, 23, 5, 27, 5, 27, 9, 23, 9, 23, 12}), QRect(QPoint(17, 1), QPoint(28, 15)),
         QRect(QPoint(17, 1), QPoint(28, 15)), -1, "上个月(PageUp)"},
        {Shape({185, 7, 180, 2, 180, 5, 176, 5, 176, 9, 180, 9, 180, 12}), QRect(QPoint(174, 1), QPoint(185, 15)),
         QRect(QPoint(174, 1), QPoint(185, 15)), 1, "下个月(PageDown)"},
        {Shape({200, 7, 195, 2, 195, 5, 192, 2, 192, 5, 188, 5, 188, 9, 192, 9, 192, 12, 195, 9, 195, 12}),
         QRect(QPoint(187, 1), QPoint(202, 15)), QRect(QPoint(187, 1), QPoint(202, 15)), 12, "下一年(Ctrl+PageDown)"},
    };
    return arrows;
}

// Monday 0 ... Sunday 6.
int MondayIndex(const QDate &date)
{
    return date.dayOfWeek() - 1;
}

QDate FirstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

TKWCalendar::TKWCalendar(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(204, 132);
    // Qt does not clear the background under this attribute, so paintFrame has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events come only while a button is held, and the hover hints would
    // not appear.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(KWFont());
    m_date = QDateTime::currentDateTime();
    m_firstDay = FirstOfMonth(m_date.date());
    // Blank lead-in cells plus the day, counted from 0: for 15 May 2024 the 1st is a Wednesday
    // (2), so 2 + 15 - 1 = cell 16.
    m_selected = MondayIndex(m_firstDay) + m_date.date().day() - 1;
    m_timer->setInterval(1000);
    // Repaints just the clock's rectangle each second; it must match the area where paintFrame
    // draws the time.
    connect(m_timer, &QTimer::timeout, this, [this] { update(QRect(75, 116, 47, 14)); });
}

void TKWCalendar::SetDate(const QDateTime &date)
{
    if (date == m_date)
        return;
    // A date whose whole part is 0 (or no date at all) reads as the first day of 2000.
    const bool zero = !date.isValid() || date.date() == QDate(1899, 12, 30);
    m_date = zero ? QDateTime(QDate(2000, 1, 1), QTime(0, 0)) : date;
    m_firstDay = FirstOfMonth(m_date.date());
    // The page selects the cell of the new day.
    m_selected = MondayIndex(m_firstDay) + m_date.date().day() - 1;
    update();
}

QDate TKWCalendar::PageStart() const
{
    // Goes back to the Monday on or before the 1st: for May 2024 that is 29 April. A month that
    // starts on a Monday starts the page itself.
    return m_firstDay.addDays(-MondayIndex(m_firstDay));
}

QDate TKWCalendar::CellDate(int cell) const
{
    return PageStart().addDays(cell);
}

QRect TKWCalendar::CellRect(int cell) const
{
    const int c = cell % kColumns, r = cell / kColumns;
    const int w = kGrid.width(), h = kGrid.height();
    // Multiplying before dividing spreads the leftover pixels over the cells instead of leaving a
    // gap at the end. Cell 9 is column 2, row 1: x runs from 8 + 376 / 7 = 61 to 8 + 564 / 7 - 1 =
    // 87, y from 47 to 59.
    return QRect(QPoint(kGrid.left() + c * w / kColumns, kGrid.top() + r * h / kRows),
                 QPoint(kGrid.left() + (c + 1) * w / kColumns - 1, kGrid.top() + (r + 1) * h / kRows - 1));
}

int TKWCalendar::CellAt(QPoint point) const
{
    if (!kGrid.contains(point))
        return -1;
    // Scales the offset to a row: the point (70, 50) gives 16 * 6 / 80 = 1 here and column 62 * 7
    // / 188 = 2 below, hence cell 9.
    const int row = (point.y() - kGrid.top()) * kRows / kGrid.height();
    if (row >= kRows)
        return -1;
    const int column = (point.x() - kGrid.left()) * kColumns / kGrid.width();
    return column + kColumns * row;
}

void TKWCalendar::MoveMonths(int months)
{
    // The date is the 1st of a month, so addMonths never has to shorten the day.
    m_firstDay = m_firstDay.addMonths(months);
    update();
}

void TKWCalendar::SelectCell(int cell)
{
    if (cell == m_selected)
        return;
    m_selected = cell;
    update();
}

// Joins the day of the selected cell with the present time of day. It depends on the shown page,
// so call it after the page and cell are set; it emits nothing.
void TKWCalendar::Commit()
{
    const QTime now = QTime::currentTime();
    m_date = m_selected < 0 ? QDateTime(QDate(2000, 1, 1), QTime(0, 0)) : QDateTime(CellDate(m_selected), now);
}

void TKWCalendar::SetHint(const QString &hint)
{
    // Mouse moves within one cell ask for the same hint again; this keeps them from setting the
    // tooltip each time.
    if (hint == m_hint)
        return;
    m_hint = hint;
    // replace() changes the string in place, so a copy is used and m_hint keeps its CR LF.
    QString shown = hint;
    setToolTip(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ---------------------------------------------------------------- painting

void TKWCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The frame fills the whole widget with white, so it has to come before the month page.
    paintFrame(p);
    paintMonthPage(p);
}

void TKWCalendar::paintFrame(QPainter &p)
{
    const int w = width();
    p.setPen(kHeaderColour);
    p.setBrush(Qt::white);
    // The outline is drawn one pixel beyond the rectangle's size, so it is shrunk by one to keep
    // the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.fillRect(QRect(0, 0, w, 16), kHeaderColour);
    p.setPen(Qt::gray);
    p.drawLine(8, 31, w - 10, 31);
    p.drawLine(8, 115, w - 10, 115);

    const QDateTime now = QDateTime::currentDateTime();
    p.fillRect(QRect(QPoint(75, 116), QPoint(121, 129)), Qt::white);
    p.drawText(QRect(QPoint(75, 116), QPoint(121, 129)), Qt::AlignLeft | Qt::AlignVCenter,
               now.toString(QStringLiteral("HH:mm:ss")));
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(8, 116), QPoint(66, 129)), Qt::AlignLeft | Qt::AlignVCenter,
               now.toString(QStringLiteral("yyyy-MM-dd")));

    static const QString heads[] = {"一", "二", "三", "四", "五", "六", "日"};
    for (int i = 0; i < kColumns; ++i) {
        p.setPen(i >= 5 ? KWColor(clRed) : QColor(Qt::black));
        p.drawText(QRect(13 + 27 * i, 17, 14, 14), Qt::AlignCenter, heads[i]);
    }

    p.setPen(KWColor(clWindow));
    p.setBrush(kArrowColour);
    for (const THeaderArrow &arrow : HeaderArrows())
        p.drawPolygon(arrow.shape);
}

void TKWCalendar::paintMonthPage(QPainter &p)
{
    p.setPen(KWColor(clWindow));
    p.drawText(QRect(0, 0, width(), 16), Qt::AlignCenter, m_firstDay.toString(QStringLiteral("yyyy'年 'MM'月'")));
    p.fillRect(kGrid, Qt::white);

    // The month number is drawn after the white fill and before the days, so that it lies behind
    // them.
    QFont watermark(QStringLiteral("Arial"), 64, QFont::Bold);
    p.setFont(watermark);
    p.setPen(kWatermarkColour);
    const QString month = QString::number(m_firstDay.month());
    const QFontMetrics metrics(watermark);
    p.drawText(kGrid.left() + (kGrid.width() - metrics.horizontalAdvance(month)) / 2,
               kGrid.top() - 9 + metrics.ascent(), month);
    // Sets the normal font back; otherwise the day numbers would be drawn in the 64-point
    // watermark font.
    p.setFont(KWFont());

    const int first = MondayIndex(m_firstDay);
    const int days = m_firstDay.daysInMonth();
    for (int cell = 0; cell < kCells; ++cell) {
        const QDate day = CellDate(cell);
        // For May 2024, first is 2 and days is 31, so cells 2 to 32 belong to the month. The
        // others show neighbouring months in silver.
        const bool own = cell >= first && cell < first + days;
        QColor colour = kSilver;
        if (own)
            colour = cell % kColumns >= 5 ? KWColor(clRed) : KWColor(clWindowText);
        p.setPen(colour);
        p.drawText(CellRect(cell), Qt::AlignHCenter | Qt::AlignTop, QString::number(day.day()));
    }

    if (m_selected >= 0 && m_selected < kCells) {
        QPen dotted(Qt::black);
        dotted.setDashPattern({1, 1});
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(CellRect(m_selected).adjusted(5, 0, -5, 0).translated(-1, -1));
    }
}

// ---------------------------------------------------------------- mouse and keys

void TKWCalendar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint at = e->position().toPoint();
    for (const THeaderArrow &arrow : HeaderArrows()) {
        if (arrow.pressArea.contains(at)) {
            MoveMonths(arrow.months);
            return;
        }
    }
    const int cell = CellAt(at);
    if (cell >= 0 && cell != m_selected) {
        SelectCell(cell);
        Commit();
    }
}

void TKWCalendar::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    for (const THeaderArrow &arrow : HeaderArrows()) {
        if (arrow.hoverArea.contains(at)) {
            SetHint(QString::fromUtf8(arrow.hint));
            setCursor(Qt::PointingHandCursor);
            return;
        }
    }
    const int cell = CellAt(at);
    if (cell < 0) {
        SetHint(QString());
        return;
    }
    const QDate day = CellDate(cell);
    SetHint(CalendarLunarText(day) + QStringLiteral("\r\n") + CalendarSolarTerm(day) + CalendarYearText(m_firstDay));
    unsetCursor();
    // Dragging with the left button held moves the selection along with the pointer and stores
    // each day it crosses.
    if (e->buttons() & Qt::LeftButton) {
        SelectCell(cell);
        Commit();
    }
}

void TKWCalendar::mouseReleaseEvent(QMouseEvent *e)
{
    // Press and drag have already stored the day, so listeners can read it at once. Releasing over
    // a header arrow lies outside the grid and confirms nothing, so paging does not close the
    // pop-up.
    if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint()) >= 0)
        emit OnChange(true);
}

void TKWCalendar::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // First cell of the selected row: 16 / 7 * 7 = 14, so Home goes to 14 and End to 20.
    const int row = m_selected / kColumns * kColumns;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit OnChange(true); break;
    case Qt::Key_Escape: emit OnChange(false); break;
    case Qt::Key_PageUp: MoveMonths(ctrl ? -12 : -1); break;
    case Qt::Key_PageDown: MoveMonths(ctrl ? 12 : 1); break;
    case Qt::Key_Home: SelectCell(row); break;
    case Qt::Key_End: SelectCell(row + kColumns - 1); break;
    case Qt::Key_Left:
        // Stepping off the first cell turns to the previous page and lands on its last cell;
        // Key_Right mirrors this.
        if (m_selected <= 0) {
            MoveMonths(-1);
            SelectCell(kCells - 1);
        } else {
            SelectCell(m_selected - 1);
        }
        break;
    case Qt::Key_Right:
        if (m_selected >= kCells - 1) {
            MoveMonths(1);
            SelectCell(0);
        } else {
            SelectCell(m_selected + 1);
        }
        break;
    case Qt::Key_Up:
        if (m_selected < kColumns) {
            MoveMonths(-1);
            // Keeps the column while moving to the bottom row of the previous page: cell 3 becomes
            // 3 + 42 - 7 = 38. Key_Down does the reverse.
            SelectCell(m_selected + kCells - kColumns);
        } else {
            SelectCell(m_selected - kColumns);
        }
        break;
    case Qt::Key_Down:
        if (m_selected >= kCells - kColumns) {
            MoveMonths(1);
            SelectCell(m_selected - (kCells - kColumns));
        } else {
            SelectCell(m_selected + kColumns);
        }
        break;
    default: QWidget::keyPressEvent(e); break;
    }
    // The movement cases change only the page and cell; this carries the result into m_date.
    // Paging by key therefore also changes the stored date.
    Commit();
}

void TKWCalendar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The clock ticks only while the calendar is visible; hideEvent stops it.
    m_timer->start();
}

void TKWCalendar::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_timer->stop();
}

// ---------------------------------------------------------------- TKWPopCalendar

TKWPopCalendar::TKWPopCalendar(QWidget *owner) : TKWPopForm(owner), m_calendar(new TKWCalendar(this))
{
    setFixedSize(204, 132);
    m_calendar->move(0, 0);
    // Focus given to the form passes to the calendar, whose keyPressEvent handles the keys.
    setFocusProxy(m_calendar);
    // The date is copied before hide(), so code that reacts to the hiding reads the new value. On
    // cancel, m_date keeps what it held.
    connect(m_calendar, &TKWCalendar::OnChange, this, [this](bool changed) {
        if (changed)
            m_date = m_calendar->Date();
        hide();
    });
}

void TKWPopCalendar::SetDate(const QDateTime &date)
{
    if (date == m_date)
        return;
    // Keeps the date exactly as given, while the calendar may replace a null one with 2000-01-01.
    // The form thus still returns the null date until a day is confirmed.
    m_date = date;
    m_calendar->SetDate(date);
}
