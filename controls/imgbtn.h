#pragma once

// An image that acts as a button: Pic normally, PicUp while the mouse is over it, PicDown
// while it is also pressed. With Supported off it stays a plain image.
#include <QLabel>
#include <QPixmap>

class TImgBtn : public QLabel {
    Q_OBJECT
public:
    explicit TImgBtn(QWidget *parent = nullptr);

    QPixmap Pic() const { return m_pic; }
    void SetPic(const QPixmap &pic);
    QPixmap PicUp() const { return m_picUp; }
    void SetPicUp(const QPixmap &pic) { m_picUp = pic; }
    QPixmap PicDown() const { return m_picDown; }
    void SetPicDown(const QPixmap &pic) { m_picDown = pic; }
    bool Supported() const { return m_supported; }
    void SetSupported(bool on) { m_supported = on; }

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void OnMouseDown(QPoint pos);
    void OnMouseUp(QPoint pos);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QPixmap m_pic, m_picUp, m_picDown;
    bool m_inside = false;
    bool m_down = false;
    bool m_supported = true;
};
