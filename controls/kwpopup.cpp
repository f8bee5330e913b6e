/*
 * Shows small note windows that slide out from a screen edge, wait and slide back.
 * TKWPopUp::ShowPopUp finds the edge, asks its TNoteStack for an offset, creates a TfrmKWPopUp
 * there and moves the stack on. The note then runs on three timers, one at a time: tmrScroll opens
 * it, tmrExit waits, and tmrScrollDown shrinks it and ends in CloseNote, which tells the stack and
 * frees the window. The rectangles come from free functions without state, so a slide step is
 * worked out from the window's present geometry.
 */
#include "controls/kwpopup.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

constexpr int kSlideIntervalMs = 25;
constexpr int kStripHeight = 3;

// QRect::right() is x + width - 1, the last pixel; this gives the first one beyond it, so widths
// can be subtracted without a correction.
int Right(const QRect &r)
{
    return r.x() + r.width();
}

int Bottom(const QRect &r)
{
    return r.y() + r.height();
}

// The thin strip along the bottom of a note.
QPixmap StripPicture()
{
    QPixmap strip(64, kStripHeight);
    QPainter painter(&strip);
    QLinearGradient gradient(0, 0, strip.width(), 0);
    gradient.setColorAt(0, QColor(0x33, 0x66, 0xCC));
    gradient.setColorAt(1, QColor(0x99, 0xCC, 0xFF));
    painter.fillRect(strip.rect(), gradient);
    return strip;
}

} // namespace

int TaskbarEdge(const QRect &screen, const QRect &available)
{
    if (screen.isEmpty())
        return kEdgeUnknown;
    // The first difference wins: with panels at the top and the left the answer is top.
    if (available.top() > screen.top())
        return kEdgeTop;
    if (available.left() > screen.left())
        return kEdgeLeft;
    if (Right(available) < Right(screen))
        return kEdgeRight;
    return kEdgeBottom; // at the bottom, or no panel at all
}

QColor BlendColor(const QColor &c1, const QColor &c2, int k, int n)
{
    // With k 2 of n 3, going from 0 to 255 gives 127.5, rounded to 128. When n is 1 or less c1 is
    // kept, which also avoids a division by zero.
    const auto blend = [k, n](int a, int b) {
        const long v = n > 1 ? std::lround(double(k - 1) * (b - a) / (n - 1)) : 0;
        return int((a + v) & 0xFF);
    };
    return QColor(blend(c1.red(), c2.red()), blend(c1.green(), c2.green()), blend(c1.blue(), c2.blue()));
}

bool NoteHasRoom(int edge, const QRect &workArea, int offset, const TNoteGeometry &g)
{
    switch (edge) {
    case kEdgeLeft: return offset + g.Width + g.StartX <= Right(workArea);
    case kEdgeTop: return offset + g.Height + g.StartY <= Bottom(workArea);
    case kEdgeRight: return Right(workArea) - (offset + g.Height + g.StartY) >= 0;
    // With the work area ending at 1040, height 121 and StartY 2, offset 861 leaves 56 and fits;
    // offset 984 leaves -67 and does not.
    case kEdgeBottom: return Bottom(workArea) - (offset + g.Height + g.StartY) >= 0;
    default: return true;
    }
}

QRect NoteRect(int edge, const QRect &workArea, int offset, const TNoteGeometry &g)
{
    switch (edge) {
    case kEdgeLeft:
        return QRect(workArea.x() + g.StartX, Bottom(workArea) - g.StartY - g.Height - offset, g.Width, g.Height);
    case kEdgeTop:
        return QRect(Right(workArea) - g.Width - g.StartX, workArea.y() + g.StartY + offset, g.Width, g.Height);
    case kEdgeRight:
    case kEdgeBottom:
        // In a work area of 1920 by 1040 from the origin, the default note at offset 0 lies at
        // (1756, 917); offset 123 puts the next one above it at y 794.
        return QRect(Right(workArea) - g.Width - g.StartX, Bottom(workArea) - g.StartY - g.Height - offset, g.Width,
                     g.Height);
    default: return QRect(0, 0, g.Width, g.Height);
    }
}

QRect CollapsedNoteRect(int edge, const QRect &full)
{
    switch (edge) {
    case kEdgeLeft: return QRect(full.x(), full.y(), 1, full.height());
    case kEdgeTop: return QRect(full.x(), full.y(), full.width(), 1);
    // The strip lies just past the full rectangle, because the steps move the left side and leave
    // the right one where it is.
    case kEdgeRight: return QRect(full.x() + full.width(), full.y(), 1, full.height());
    case kEdgeBottom: return QRect(full.x(), full.y() + full.height(), full.width(), 1);
    default: return full;
    }
}

QRect ScrollInStep(int edge, const QRect &current, const QRect &full, int speed)
{
    QRect next = current;
    switch (edge) {
    case kEdgeLeft: next.setWidth(current.width() + speed); break;
    case kEdgeTop: next.setHeight(current.height() + speed); break;
    case kEdgeRight: next = QRect(current.x() - speed, current.y(), current.width() + speed, current.height()); break;
    case kEdgeBottom: next = QRect(current.x(), current.y() - speed, current.width(), current.height() + speed); break;
    default: return full;
    }
    // Only the direction of the slide is compared. Returning the full rectangle cuts the
    // overshoot: from 1 pixel at speed 9, step 13 gives height 118 and step 14 would give 127, so
    // a note 121 high snaps to its full size.
    const bool reached =
        (edge == kEdgeLeft || edge == kEdgeRight) ? next.width() >= full.width() : next.height() >= full.height();
    return reached ? full : next;
}

std::optional<QRect> ScrollOutStep(int edge, const QRect &current, int speed)
{
    QRect next = current;
    switch (edge) {
    case kEdgeLeft: next.setWidth(current.width() - speed); break;
    case kEdgeTop: next.setHeight(current.height() - speed); break;
    case kEdgeRight: next = QRect(current.x() + speed, current.y(), current.width() - speed, current.height()); break;
    case kEdgeBottom: next = QRect(current.x(), current.y() + speed, current.width(), current.height() - speed); break;
    default: return current;
    }
    // At speed 9 a height of 121 is down to 4 after 13 steps; the next would give -5 and ends the
    // slide.
    if (next.width() <= 0 || next.height() <= 0)
        return std::nullopt;
    return next;
}

std::optional<int> TNoteStack::Place(int edge, const QRect &workArea, const TNoteGeometry &g)
{
    // Notes at the old edge take no room at the new one, so stacking starts over.
    if (edge != m_lastEdge) {
        m_lastEdge = edge;
        m_count = 0;
    }
    // The first note is placed without a check, so one larger than the work area can still appear.
    // The offset returns to 0 only once no note is counted open; closing one of several does not
    // free its place.
    if (m_count == 0)
        m_offset = 0;
    else if (!NoteHasRoom(edge, workArea, m_offset, g))
        return std::nullopt;
    ++m_count;
    return m_offset;
}

void TNoteStack::Advance(int edge, bool cascade, int noteHeight, int marge)
{
    // Without cascading the next note opens on top of this one. With it, the default note moves
    // the offset by 121 + 2 = 123.
    if (!cascade)
        m_offset = 0;
    else if (edge != kEdgeUnknown)
        m_offset += noteHeight + marge;
}

void TMouseLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit OnMouseEnter();
}

void TMouseLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit OnMouseLeave();
}

void TMouseLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // so that the release comes here
}

void TMouseLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the label does nothing. The event is accepted in both cases, so the
    // note's own release handler does not report another click.
    if (rect().contains(event->position().toPoint()))
        emit Released(event->button());
    event->accept();
}

TfrmKWPopUp::TfrmKWPopUp(TKWPopUp *popUp, int edge, const QRect &workArea, int offset)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      pnlBorder(new QFrame(this)), imgGradient(new QLabel(pnlBorder)), imgIcon(new QLabel(pnlBorder)),
      lblText(new TMouseLabel(pnlBorder)), lblTitle(new TMouseLabel(pnlBorder)), tmrExit(new QTimer(this)),
      tmrScroll(new QTimer(this)), tmrScrollDown(new QTimer(this)), m_popUp(popUp), m_edge(edge), m_workArea(workArea),
      m_offset(offset)
{
    setObjectName(QStringLiteral("frmKWPopUp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    pnlBorder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlBorder->setLineWidth(2);
    imgGradient->setScaledContents(true);
    imgIcon->move(3, 8);
    imgIcon->hide(); // the icon is drawn on the background
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setAlignment(popUp->TextAlignment | Qt::AlignVCenter);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->move(48, 8);
    for (QLabel *label : {static_cast<QLabel *>(lblText), static_cast<QLabel *>(lblTitle)})
        label->setAttribute(Qt::WA_TranslucentBackground);

    tmrExit->setSingleShot(false);
    tmrScroll->setInterval(kSlideIntervalMs);
    tmrScrollDown->setInterval(kSlideIntervalMs);
    connect(tmrScroll, &QTimer::timeout, this, &TfrmKWPopUp::tmrScrollTimer);
    connect(tmrExit, &QTimer::timeout, this, &TfrmKWPopUp::tmrExitTimer);
    connect(tmrScrollDown, &QTimer::timeout, this, &TfrmKWPopUp::tmrScrollDownTimer);

    connect(lblText, &TMouseLabel::Released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            TextClicked();
        else if (button == Qt::RightButton)
            ClickedOutsideText();
    });
    connect(lblTitle, &TMouseLabel::Released, this, [this] { ClickedOutsideText(); });
    connect(lblText, &TMouseLabel::OnMouseEnter, this, [this] {
        if (m_popUp && m_popUp->Options.testFlag(KWAllowHyperlink))
            LayoutText(m_popUp->HoverFont, m_popUp->HoverFontColor);
    });
    connect(lblText, &TMouseLabel::OnMouseLeave, this, [this] {
        if (m_popUp && m_popUp->Options.testFlag(KWAllowHyperlink))
            LayoutText(m_popUp->Font, m_popUp->FontColor);
    });
}

void TfrmKWPopUp::ShowNote()
{
    const TKWPopUp &p = *m_popUp;
    const TNoteGeometry &g = p.Geometry;
    resize(g.Width, g.Height);
    // The panel gets its full size before the window collapses, and no layout resizes it later, so
    // the slide uncovers finished content.
    pnlBorder->setGeometry(rect());
    imgGradient->setGeometry(pnlBorder->contentsRect());
    imgKW = new QLabel(pnlBorder);
    imgKW->setScaledContents(true);
    imgKW->setPixmap(StripPicture());
    imgKW->setGeometry(5, pnlBorder->contentsRect().bottom() + 1 - kStripHeight, g.Width - 10, kStripHeight);
    lblText->setCursor(p.TextCursor);

    m_full = NoteRect(m_edge, m_workArea, m_offset, g);
    if (m_edge != kEdgeUnknown)
        move(m_full.topLeft());

    lblTitle->setFont(p.TitleFont);
    QPalette titlePalette = lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, p.TitleFontColor);
    lblTitle->setPalette(titlePalette);
    lblTitle->setText(p.Title);
    lblTitle->adjustSize();

    PaintBackground();
    if (p.IconBitmap.isNull())
        lblTitle->move(8, lblTitle->y());

    // With an unknown edge neither timer below starts, so the note stays until it is clicked or
    // closed by a call.
    const bool slides = p.Options.testFlag(KWAllowScroll) && m_edge != kEdgeUnknown;
    if (slides) {
        setGeometry(CollapsedNoteRect(m_edge, m_full));
        tmrScroll->start();
    } else if (m_edge != kEdgeUnknown) {
        tmrExit->start(p.TimeOut * 1000);
    }
    show();
    raise();
    LayoutText(p.HoverFont, p.HoverFontColor);
    LayoutText(p.Font, p.FontColor);
}

void TfrmKWPopUp::PaintBackground()
{
    const TKWPopUp &p = *m_popUp;
    const QSize size = imgGradient->size();
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    if (p.BackgroundImage.isNull()) {
        if (p.GradientOrientation == 1) {
            // The loop runs one row past the image, where nothing is drawn. The colours are spread
            // over height + 1 steps, so the last visible row falls just short of GradientColor2.
            for (int i = 0; i <= size.height(); ++i) {
                painter.setPen(BlendColor(p.GradientColor1, p.GradientColor2, i + 1, size.height() + 1));
                painter.drawLine(0, i, size.width(), i);
            }
        } else {
            for (int i = 0; i <= size.width(); ++i) {
                painter.setPen(BlendColor(p.GradientColor1, p.GradientColor2, i + 1, size.width() + 1));
                painter.drawLine(i, 0, i, size.height());
            }
        }
    } else {
        // A new QImage has undefined pixels, and a picture smaller than the note or with
        // transparent parts does not cover them.
        image.fill(Qt::white);
        switch (p.BackgroundDrawMethod) {
        case dmActualSize: painter.drawPixmap(0, 0, p.BackgroundImage); break;
        case dmTile: painter.drawTiledPixmap(image.rect(), p.BackgroundImage); break;
        case dmFit: painter.drawPixmap(image.rect(), p.BackgroundImage); break;
        }
    }
    if (!p.IconBitmap.isNull())
        painter.drawPixmap(p.IconLeft, p.IconTop, p.IconBitmap);
    painter.end();
    imgGradient->setPixmap(QPixmap::fromImage(image));
}

void TfrmKWPopUp::LayoutText(const QFont &font, const QColor &colour)
{
    if (!m_popUp)
        return;
    lblText->setFont(font);
    QPalette palette = lblText->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblText->setPalette(palette);
    lblText->setText(m_popUp->Text);
    const QRect panel = pnlBorder->contentsRect();
    const int width = m_popUp->Geometry.Width - 15;
    // heightForWidth needs the font and text set above; text too long for the panel is cut to its
    // height. A note 148 wide gives width 133, which in a panel 144 wide starting at 2 puts the
    // label at 7.5, rounded to 8.
    const int height = qMin(lblText->heightForWidth(width), panel.height());
    lblText->setGeometry(qRound(panel.x() + (panel.width() - width) / 2.0),
                         qRound(panel.y() + (panel.height() - height) / 2.0), width, height);
}

void TfrmKWPopUp::tmrScrollTimer()
{
    if (!m_popUp)
        return CloseNote();
    const QRect next = ScrollInStep(m_edge, geometry(), m_full, m_popUp->ScrollSpeed);
    setGeometry(next);
    if (next == m_full) {
        tmrScroll->stop();
        tmrExit->start(m_popUp->TimeOut * 1000);
    }
}

void TfrmKWPopUp::tmrExitTimer()
{
    // The timer repeats, so without this it would fire again during the slide out.
    tmrExit->stop();
    tmrScrollDown->start();
}

void TfrmKWPopUp::tmrScrollDownTimer()
{
    // When the component is gone the speed is 50, so a note 121 high closes on the third step.
    const std::optional<QRect> next = ScrollOutStep(m_edge, geometry(), m_popUp ? m_popUp->ScrollSpeed : 50);
    if (next) {
        setGeometry(*next);
        return;
    }
    tmrScrollDown->stop();
    CloseNote();
}

// Marks the note as busy, so that CloseNote called from a slot only hides it; the click method
// closes it for good afterwards.
template <class Handler>
void TfrmKWPopUp::RunHandler(Handler handler)
{
    const QPointer<TfrmKWPopUp> self(this);
    m_inHandler = true;
    handler();
    if (self)
        m_inHandler = false;
}

void TfrmKWPopUp::TextClicked()
{
    if (!m_popUp)
        return CloseNote();
    // Copied first, because a slot may change the settings or delete the component before the link
    // is opened.
    const QString url = m_popUp->URL;
    const bool hyperlink = m_popUp->Options.testFlag(KWAllowHyperlink);
    const bool autoOpen = m_popUp->Options.testFlag(KWAutoOpenURL);
    RunHandler([&] {
        if (!hyperlink) {
            // The sender is the note here but the component in ClickedOutsideText, so a slot that
            // casts it must expect both.
            emit m_popUp->OnClick(this);
            return;
        }
        emit m_popUp->OnURLClick(this, url);
        if (autoOpen && !url.isEmpty())
            QDesktopServices::openUrl(QUrl::fromUserInput(url));
    });
    CloseNote();
}

void TfrmKWPopUp::ClickedOutsideText()
{
    RunHandler([&] {
        if (m_popUp)
            emit m_popUp->OnClick(m_popUp);
    });
    CloseNote();
}

void TfrmKWPopUp::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TfrmKWPopUp::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    ClickedOutsideText();
}

void TfrmKWPopUp::CloseNote()
{
    if (m_inHandler) {
        hide();
        return;
    }
    // Deletion is deferred because this runs inside the note's own timer and mouse handlers. A
    // second call can come before it happens; the flag keeps the stack from counting one note down
    // twice.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    tmrScroll->stop();
    tmrExit->stop();
    tmrScrollDown->stop();
    if (m_popUp)
        m_popUp->m_stack.NoteClosed();
    deleteLater();
}

TKWPopUp::TKWPopUp(QObject *owner) : QObject(owner)
{
    HoverFont.setUnderline(true);
    TitleFont.setBold(true);
}

bool TKWPopUp::ShowPopUp()
{
    // Without a screen both rectangles are empty: the edge is unknown, Place finds room and the
    // note is shown without being moved.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    const int edge = TaskbarEdge(screenRect, workArea);
    const std::optional<int> offset = m_stack.Place(edge, workArea, Geometry);
    if (!offset)
        return false;
    auto *note = new TfrmKWPopUp(this, edge, workArea, *offset);
    // The note has its own copy of the offset, so this affects only the next one. Place has
    // counted the note as open, and CloseNote takes that back.
    m_stack.Advance(edge, Options.testFlag(KWCascadePopups), Geometry.Height, Geometry.Marge);
    note->ShowNote();
    return true;
}
