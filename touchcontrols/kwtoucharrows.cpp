// The eight built-in arrow pictures of the touch button view: a dark arrow, and a light one
// for the pressed look (the pressed item's face is inverted).
#include "touchcontrols/kwtouchview.h"

#include <QPainter>
#include <QPolygon>

#include <array>

namespace {

QPixmap MakeArrow(int direction, bool pressed)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(255, 255, 255) : QColor(40, 40, 40));
    // An arrow pointing up, turned for the other directions.
    const QPolygonF up({{16, 4}, {28, 17}, {21, 17}, {21, 28}, {11, 28}, {11, 17}, {4, 17}});
    p.translate(16, 16);
    p.rotate(direction * 90.0);
    p.translate(-16, -16);
    p.drawPolygon(up);
    return QPixmap::fromImage(image);
}

} // namespace

const QPixmap &TouchArrowPicture(int index)
{
    // -2/-3 up, -4/-5 down, -6/-7 left, -8/-9 right; the odd indices are the pressed looks.
    static const std::array<QPixmap, 8> pictures = [] {
        std::array<QPixmap, 8> made;
        const int turns[] = {0, 2, 3, 1};
        for (int k = 0; k < 8; ++k)
            made[k] = MakeArrow(turns[k / 2], k % 2 == 1);
        return made;
    }();
    static const QPixmap none;
    return index <= -2 && index >= -9 ? pictures[-2 - index] : none;
}
