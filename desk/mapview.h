#pragma once

// The widgets that show the table map: the picture (map image or sub-bill strip) and the
// scroll box around the map picture.

#include <QImage>
#include <QScrollArea>
#include <QWidget>

#include <functional>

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

// STAND-IN for the control library's room view (TKWRoomView), of which the main window uses
// only the double-buffered scroll box: a vertical scroll area whose keys, wheel and size
// changes go to the window.
class TMapScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TMapScrollBox(QWidget *parent = nullptr);

    int VertPosition() const;
    void SetVertPosition(int position);
    int VertIncrement() const { return m_increment; }
    void SetVertIncrement(int increment) { m_increment = increment; }

    std::function<bool(QKeyEvent *)> OnKeyDown; // true when the key was used
    std::function<void()> OnResize;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_increment = 1;
};
