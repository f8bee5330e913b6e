#pragma once

// The picture of the table map or of the sub-bill strip, shown in the room view.

#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>

// Shows one picture at its own size and reports the mouse in picture coordinates.
class TMapImage : public QWidget {
    Q_OBJECT
public:
    explicit TMapImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    // Takes the picture and the size it is shown at.
    void SetPicture(const QImage &picture, int width, int height);
    // Lets the picture go while its owner draws into its own copy: the two share their pixels,
    // which the drawing would otherwise copy whole first. ShowChanged takes it back.
    void ReleasePicture() { m_picture = QImage(); }
    // Takes the picture again, of the same size, and paints only `areas` anew.
    void ShowChanged(const QImage &picture, const QList<QRect> &areas);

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
