/*
 * Keeps a masked text and a stored QDateTime in step. SetDate writes both, while the constructor
 * fills in only the text; leaving the edit reads the text back into the date and rewrites the text
 * from it. The calendar opens on the date the text gives at that moment, and its choice returns
 * through SetDate when the pop-up reports Hidden.
 */
#include "controls/kwdateedit.h"

#include <QStyle>
#include <algorithm>

#include "controls/kwcalendar.h"

#include <QKeyEvent>
#include <QScreen>

namespace {

QString DateEditText(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TKWCustomDateEdit::TKWCustomDateEdit(QWidget *parent) : TKWCustomButtonEdit(parent, true, false)
{
    SetGlyphKind(bkCalendar);
    SetEditMask(QStringLiteral("!9999-99-99;1; "));
    setText(DateEditText(QDateTime::currentDateTime()));
}

QSize TKWCustomDateEdit::minimumSizeHint() const
{
    QSize least = TKWCustomButtonEdit::minimumSizeHint();
    const QMargins text = textMargins();
    const QMargins own = contentsMargins();
    // The frame and the edit's own inner margins on both sides, and the cursor's width.
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4 + 2;
    least.setWidth(std::max(least.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + text.left()
                                               + text.right() + own.left() + own.right() + frame));
    return least;
}

QSize TKWCustomDateEdit::sizeHint() const
{
    return TKWCustomButtonEdit::sizeHint().expandedTo(minimumSizeHint());
}

void TKWCustomDateEdit::SetDate(const QDateTime &date)
{
    if (date == m_date)
        return;
    m_date = date;
    setText(DateEditText(date));
}

void TKWCustomDateEdit::ExtraButtonClick()
{
    TKWCustomButtonEdit::ExtraButtonClick();
    // The base click runs even for a read-only edit; only the calendar is withheld.
    if (!isReadOnly())
        DropDownCalendar();
}

bool TKWCustomDateEdit::KeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_PageDown && e->modifiers() == Qt::NoModifier) {
        ExtraButtonClick();
        // False marks the key as dealt with, so PageDown goes no further even when read-only.
        return false;
    }
    return TKWCustomButtonEdit::KeyDown(e);
}

void TKWCustomDateEdit::focusOutEvent(QFocusEvent *e)
{
    // The base goes first because its mask check looks at the typed text and the modified flag,
    // and the setText below replaces the one and clears the other.
    TKWCustomButtonEdit::focusOutEvent(e);
    // An emptied or unreadable text reads as today.
    m_date = MaskTextToDate(Text());
    setText(DateEditText(m_date));
}

void TKWCustomDateEdit::DropDownCalendar()
{
    if (!m_popCalendar) {
        m_popCalendar = new TKWPopCalendar(this);
        // Connected once, when the pop-up is made; connecting at every opening would run the slot
        // several times per hide.
        connect(m_popCalendar, &TKWPopForm::Hidden, this, &TKWCustomDateEdit::AcceptCalendarDate);
    }
    m_popCalendar->SetDate(MaskTextToDate(Text()));
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize(800, 600);
    // One pixel lower than the pop-up edits' panels: the calendar overlaps the edit's frame.
    m_popCalendar->ShowAt(PopupPosition(mapToGlobal(QPoint(0, 0)), size(), m_popCalendar->size(), screenSize)
                          + QPoint(0, 1));
    m_popCalendar->Calendar()->setFocus(Qt::PopupFocusReason);
}

void TKWCustomDateEdit::AcceptCalendarDate()
{
    SetDate(m_popCalendar->Date());
}
