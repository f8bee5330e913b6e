#pragma once

// Tiles of the link dialog's panels dragged with the mouse, as a person drags them.

#include "controls/kwroomview.h"
#include "desk/map/tilepanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

// The centre of the tile of `tableName` in `panel`'s picture.
inline QPoint Centre(const TTilePanel &panel, const QString &tableName)
{
    for (const TTableInfo &t : panel.Tiles)
        if (t.TableName == tableName)
            return t.Rect.ToQRect().center();
    ADD_FAILURE() << tableName.toStdString();
    return {};
}

// A drag with the left button from a point of one panel to a point of another (or the same):
// the press keeps the mouse, so the moves and the release reach the first panel's image.
inline void Drag(TKWRoomView *from, QPoint start, TKWRoomView *to, QPoint end)
{
    QWidget *image = from->Image();
    const QPoint there = image->mapFromGlobal(to->Image()->mapToGlobal(end));
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, start);
    for (const QPoint p : {start + QPoint(5, 5), there}) {
        QMouseEvent move(QEvent::MouseMove, p, image->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &move);
    }
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, there);
}
