#pragma once

// What the widget tests of the control library share: a shown, active form to put controls
// on, and a counter in place of the beep.
#include "controls/kwcommon.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QColor &c, std::ostream *os)
{
    *os << c.name().toStdString();
}

class FormTest : public ::testing::Test {
protected:
    FormTest()
    {
        SetKWBeepHandler([this] { ++beeps; });
        form->resize(400, 300);
    }
    ~FormTest() override { SetKWBeepHandler({}); }

    // Shows the form and makes it the active window, so focus and keys behave as for a person.
    void showForm()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    int beeps = 0;
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
};

// Renders a painting into a white image, for pixel checks.
template <class Paint>
QImage painted(QSize size, Paint paint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}
