#pragma once

// Reading what a widget or a painter drew, pixel by pixel.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <functional>

// The widget as it is on screen.
inline QImage Shot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A white canvas of `size` painted by `paint`.
inline QImage Painted(QSize size, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paint(p);
    return image;
}

inline QRgb At(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// The smallest rectangle holding every pixel of `image` inside `area` that `matches`.
inline QRect Bounds(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &matches)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (matches(image.pixel(x, y) & 0xFFFFFF))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline bool Dark(QRgb c)
{
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
