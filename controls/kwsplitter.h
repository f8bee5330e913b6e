#pragma once

// A bar between aligned controls that resizes the control beside it by dragging. The new size
// stays between MinSize and what leaves MinSize to the rest; with AutoSnap a size at MinSize or
// below collapses the control to 0. Esc while dragging leaves the size as it was.
#include "controls/kwalign.h"

#include <QPointer>
#include <QWidget>

#include <functional>

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

class TKWSplitter : public QWidget {
    Q_OBJECT
public:
    explicit TKWSplitter(QWidget *parent = nullptr);

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    bool AutoSnap() const { return m_autoSnap; }
    void SetAutoSnap(bool on) { m_autoSnap = on; }
    bool Beveled() const { return m_beveled; }
    void SetBeveled(bool on);
    int MinSize() const { return m_minSize; }
    void SetMinSize(int size) { m_minSize = size; }
    TResizeStyle ResizeStyle() const { return m_resizeStyle; }
    void SetResizeStyle(TResizeStyle style) { m_resizeStyle = style; }

    // While dragging: the control being resized.
    QWidget *ResizedControl() const { return m_control; }

    // May refuse a size (accept = false) or change it.
    std::function<void(int &newSize, bool &accept)> OnCanResize;

signals:
    void OnMoved();
    void OnPaint();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool vertical() const { return m_align == alLeft || m_align == alRight; }
    QWidget *findControl() const;
    int controlSize() const;
    void calcSplitSize(QPoint at, int &newSize, int &split) const;
    bool canResize(int &newSize);
    void showLine();
    void applySize();
    void stopSizing();

    TAlign m_align = alBottom;
    bool m_autoSnap = true;
    bool m_beveled = false;
    int m_minSize = 30;
    TResizeStyle m_resizeStyle = rsPattern;
    QPointer<QWidget> m_control;
    QPoint m_downPos;
    int m_split = 0;
    int m_newSize = 0;
    int m_oldSize = 0;
    int m_maxSize = 0;
    QWidget *m_line = nullptr;
};
