#pragma once

// The picture of the table map or of the sub-bill strip, shown in the room view.

#include <QImage>
#include <QWidget>


// Shows one picture at its own size and reports the mouse in picture coordinates.
class TMapImage : public QWidget {
    Q_OBJECT
public:
    explicit TMapImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    // Takes the picture and the size it is shown at.
    void SetPicture(const QImage &picture, int width, int height);

signals:
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void Clicked();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};
