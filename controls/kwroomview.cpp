#include "controls/kwroomview.h"

#include "controls/kwcommon.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

TKWRoomView::TKWRoomView(QWidget *parent) : QScrollArea(parent)
{
    ApplyKWViewFrame(this, true, true);
    setFocusPolicy(Qt::ClickFocus);
    setWidgetResizable(false);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    resize(185, 41);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    setWidget(content);
    m_image = new TKWRoomImage(this, content);

    // The bitmap starts with the view's colour as its brush, the view's width and font.
    m_brush = palette().color(QPalette::Window);
    m_bitmapSize = QSize(width(), 0);
    m_canvasFont = font();
    fitContent();
}

TKWRoomView::~TKWRoomView()
{
    emit OnClearItems();
    endCanvas();
}

void TKWRoomView::SetBackColor(TColor color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    m_brush = KWColor(color);
    if (m_canvas.isActive())
        m_canvas.setBrush(m_brush);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, m_brush);
    setPalette(colours);
}

void TKWRoomView::syncSize()
{
    // Qt holds back the resize of a hidden widget until it shows; the bitmap must follow the
    // client width as soon as the view is given its size, so the held-back resize runs now.
    // The box lays out its viewport; the viewport's resize is what reaches resizeEvent.
    for (QWidget *w : {static_cast<QWidget *>(this), viewport()}) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(w->size(), QSize());
        QCoreApplication::sendEvent(w, &resize);
    }
}

QPainter *TKWRoomView::GetCanvas()
{
    syncSize();
    if (!m_canvas.isActive() && !m_bitmap.isNull()) {
        m_canvas.begin(&m_bitmap);
        m_canvas.setFont(m_canvasFont);
        m_canvas.setBrush(m_brush);
    }
    return &m_canvas;
}

void TKWRoomView::endCanvas()
{
    if (!m_canvas.isActive())
        return;
    m_canvasFont = m_canvas.font();
    m_canvas.end();
}

void TKWRoomView::resizeBitmap(int width, int height)
{
    const QSize size(std::max(width, 0), std::max(height, 0));
    if (size == m_bitmapSize)
        return;
    endCanvas();
    m_bitmapSize = size;
    // What was drawn stays; new area starts from the brush colour.
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(m_brush);
    if (!m_bitmap.isNull() && !grown.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_bitmap);
    }
    m_bitmap = grown;
}

void TKWRoomView::Clear()
{
    emit OnClearItems();
    SetViewHeight(0);
    RedrawItems();
}

void TKWRoomView::SetViewHeight(int height)
{
    syncSize();
    if (height == m_viewHeight)
        return;
    m_viewHeight = height;
    resizeBitmap(m_bitmapSize.width(), height);
}

void TKWRoomView::RedrawItems()
{
    BeginUpdate();
    for (int i = 0; i < m_items.size(); ++i)
        emit OnDrawItem(i, false);
    EndUpdate();
}

void TKWRoomView::SelectItem(int index)
{
    if (isValidIndex(m_itemIndex))
        emit OnDrawItem(m_itemIndex, false);
    m_itemIndex = index;
    if (isValidIndex(index))
        emit OnDrawItem(index, true);
    UpdateImage();
}

void TKWRoomView::EndUpdate()
{
    m_updating = false;
    UpdateImage();
}

void TKWRoomView::UpdateImage()
{
    syncSize();
    endCanvas();
    m_brush = KWColor(m_backColor);
    // Implicit sharing: the picture is a copy that later drawing detaches from.
    m_image->SetPicture(m_bitmap);
    fitContent();
}

int TKWRoomView::ViewTop() const
{
    return verticalScrollBar()->value();
}

void TKWRoomView::fitContent()
{
    QWidget *content = widget();
    const int clientWidth = viewport()->width();
    m_image->setGeometry(0, 0, clientWidth, m_image->Picture().height());
    const QRect used = content->childrenRect();
    content->resize(std::max(clientWidth, used.right() + 1), std::max(used.bottom() + 1, 0));
}

void TKWRoomView::keyPressEvent(QKeyEvent *e)
{
    emit OnKeyDown(e->key(), e->modifiers());
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        e->accept(); // the user's keys, never a scroll
        return;
    default: QScrollArea::keyPressEvent(e);
    }
}

void TKWRoomView::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    resizeBitmap(viewport()->width(), m_bitmapSize.height());
    fitContent();
    emit OnResize();
}

void TKWRoomView::leaveEvent(QEvent *e)
{
    QScrollArea::leaveEvent(e);
    // Users show the hand over items; leaving the view gives the default cursor back.
    for (QWidget *w : {static_cast<QWidget *>(m_image), widget(), viewport()})
        w->unsetCursor();
    emit OnMouseLeave();
}

bool TKWRoomView::eventFilter(QObject *watched, QEvent *event)
{
    // The content grows with the widgets put into it.
    if (watched == widget()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        }
        if (event->type() == QEvent::ChildRemoved)
            fitContent();
    } else if (watched->parent() == widget()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched != m_image)
                fitContent();
            break;
        default: break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TKWRoomImage

TKWRoomImage::TKWRoomImage(TKWRoomView *view, QWidget *content) : QWidget(content), m_view(view)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(content->width(), 0);
}

void TKWRoomImage::SetPicture(const QImage &picture)
{
    // A copy into the picture's own memory, reused while the size stays: sharing the bitmap
    // would make the next drawing on it allocate and copy the whole bitmap anew.
    if (m_picture.size() == picture.size() && m_picture.format() == picture.format() && !picture.isNull()) {
        std::memcpy(m_picture.bits(), picture.constBits(), picture.sizeInBytes());
    } else {
        m_picture = picture.copy();
    }
    update();
}

void TKWRoomImage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), m_view->palette().color(QPalette::Window));
    p.drawImage(e->rect().topLeft(), m_picture, e->rect());
}

void TKWRoomImage::mousePressEvent(QMouseEvent *e)
{
    m_view->setFocus(Qt::MouseFocusReason);
    emit m_view->OnMouseDown(e->button(), e->modifiers(), e->position().toPoint());
}

void TKWRoomImage::mouseMoveEvent(QMouseEvent *e)
{
    emit m_view->OnMouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
}

void TKWRoomImage::mouseReleaseEvent(QMouseEvent *e)
{
    emit m_view->OnMouseUp(e->button(), e->modifiers(), e->position().toPoint());
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit m_view->OnClick();
}

void TKWRoomImage::mouseDoubleClickEvent(QMouseEvent *)
{
    emit m_view->OnDblClick();
}
