/*
 * Paints a button face into a transparent image: a rounded, outlined gradient with the title
 * centred and wrapped in white over it.
 */
#include "reports/forms/reportpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage TitlePicture(const QString &title, QSize size, QColor face)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, face.lighter(150));
    gradient.setColorAt(1, face);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays sharp and
    // inside the image.
    shape.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.fillPath(shape, gradient);
    p.setPen(face.darker(140));
    p.drawPath(shape);
    QFont font(QStringLiteral("宋体"));
    // A third of the height, held to 10 to 14 pixels: height 36 gives 12, height 60 gives 14.
    font.setPixelSize(std::max(10, std::min(14, size.height() / 3)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size).adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, title);
    return image;
}
