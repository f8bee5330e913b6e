#pragma once

// The picture of a goods or a set meal for the mobile terminals: the picture itself with
// "选择图片" (a .jpg file), "清除图片" and "放大显示" (also a double-click), and the viewer
// "浏览图片" it opens. The goods dialog and the set meal editor both hold one.

#include "foundation/baseform.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QPushButton;

class TPicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePanel(QWidget *parent = nullptr);

    // The picture's stored bytes (the file as chosen); empty when there is none.
    QByteArray Picture() const { return m_bytes; }
    void SetPicture(const QByteArray &bytes);

    QLabel *imgPicture = nullptr;
    QPushButton *btnChoose = nullptr; // 选择图片
    QPushButton *btnClear = nullptr;  // 清除图片
    QPushButton *btnZoom = nullptr;   // 放大显示

    void ChooseClick();
    void ZoomClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray m_bytes;
};

// "浏览图片": the picture at its size; Esc or a double-click closes it.
class TPictureViewer : public TBaseForm {
    Q_OBJECT
public:
    explicit TPictureViewer(const QByteArray &picture, QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
