#pragma once

// The scrolling item map: a flat scroll box showing one tall picture of items (tables, goods
// types, dishes) that its user draws on the view's off-screen bitmap when asked. The user keeps
// its records in Items and hit-tests the mouse itself; the view keeps the bitmap, shows the last
// copy of it, tracks the selected item and reports mouse events in content coordinates.
//
// Forms that draw their own picture use the view as a double-buffered scroll box instead: they
// put their widgets into Content(), which scrolls and grows with them.
//
// The arrow and page keys are the user's (they move a selection), so the view never scrolls
// with them; the mouse wheel and the scroll bars scroll.
#include "controls/kwcommon.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QScrollArea>

// The start of every record a view's user keeps in Items: the item's rectangle in content
// coordinates. The records belong to the user, who frees them in OnClearItems.
struct TRoomItem {
    virtual ~TRoomItem() = default;
    QRect Rect;
};

class TKWRoomImage;

class TKWRoomView : public QScrollArea {
    Q_OBJECT
public:
    explicit TKWRoomView(QWidget *parent = nullptr);
    ~TKWRoomView() override;

    QList<TRoomItem *> &Items() { return m_items; }
    int ItemIndex() const { return m_itemIndex; }

    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor color);

    // The off-screen bitmap's canvas, for OnDrawItem handlers; it keeps its font and brush
    // between drawings.
    QPainter *GetCanvas();
    const QImage &Bitmap() const { return m_bitmap; }
    QSize BitmapSize() const { return m_bitmapSize; }

    // Raises OnClearItems, then empties the picture. ItemIndex is left as it was.
    void Clear();
    void SetViewHeight(int height);
    int ViewHeight() const { return m_viewHeight; }
    // OnDrawItem(i, false) for every item in order, then a new picture. Nothing is erased
    // first: each item draws its own rectangle.
    void RedrawItems();
    // Draws the old selection plain and the new one selected (each only when it is a valid
    // index), then a new picture. -1 selects nothing.
    void SelectItem(int index);
    void BeginUpdate() { m_updating = true; }
    void EndUpdate();
    // Shows a copy of the off-screen bitmap.
    void UpdateImage();

    // The image that shows the picture and receives the mouse.
    TKWRoomImage *Image() const { return m_image; }
    // The scrolled area: the image, and any widget a form puts into it.
    QWidget *Content() const { return widget(); }
    // How far the content is scrolled down.
    int ViewTop() const;

signals:
    void OnDrawItem(int index, bool selected);
    void OnClearItems();
    void OnResize();
    void OnMouseLeave();
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The image's mouse events, in content coordinates.
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint point);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TKWRoomImage;
    bool isValidIndex(int index) const { return index >= 0 && index < m_items.size(); }
    void syncSize();
    void endCanvas();
    void resizeBitmap(int width, int height);
    void fitContent();

    QList<TRoomItem *> m_items;
    int m_itemIndex = -1;
    bool m_updating = false;
    TColor m_backColor = 0;
    QColor m_brush;
    QImage m_bitmap; // null while either side is 0
    QSize m_bitmapSize;
    QPainter m_canvas;
    QFont m_canvasFont;
    int m_viewHeight = 0;
    TKWRoomImage *m_image;
};

// The image inside the view: shows the picture and passes its mouse events to the view.
class TKWRoomImage : public QWidget {
    Q_OBJECT
public:
    TKWRoomImage(TKWRoomView *view, QWidget *content);
    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    TKWRoomView *m_view;
    QImage m_picture;
};
