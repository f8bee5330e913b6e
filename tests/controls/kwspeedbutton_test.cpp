// The flat speed button.
#include "controls/kwspeedbutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QEnterEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SpeedButton : public FormTest {
protected:
    SpeedButton()
    {
        button->setGeometry(20, 30, 40, 20);
        showForm();
    }
    // Sends the enter event by hand, so hovering does not depend on the real pointer. The button
    // stands at (20, 30), which makes its local point (5, 5) the form's (25, 35).
    void hover()
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(25, 35), QPointF(25, 35));
        QApplication::sendEvent(button, &enter);
    }
    // Renders the button anew on each call, so a check sees the state as it is now.
    QColor pixel(int x, int y) { return button->grab().toImage().pixelColor(x, y); }
    TKWSpeedButton *button = new TKWSpeedButton(form.get());
};

TEST_F(SpeedButton, HoverShowsTheFocusFaceAndTheBorder)
{
    const QColor behind = form->palette().color(QPalette::Window);
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white)) << "the parent has no colour of its own";
    EXPECT_EQ(pixel(0, 0), behind) << "no border while not hot";
    hover();
    EXPECT_TRUE(button->Hot());
    EXPECT_EQ(pixel(5, 5), KWColor(clKWFocus));
    EXPECT_EQ(pixel(0, 0), KWColor(clKWBorder));

    // The button is still hot here, so the border disappears because of the property and not
    // because the mouse left.
    button->SetHideBorder(false);
    EXPECT_EQ(pixel(0, 0), behind) << "no border ever without HideBorder";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white));

    button->SetHoverTracking(false);
    hover();
    EXPECT_FALSE(button->Hot());
    // The highlight uses the hover colour but works independently of it: tracking is off and the
    // button is not hot.
    button->SetInUQuery(true);
    EXPECT_EQ(pixel(5, 5), KWColor(clKWFocus)) << "the query highlight";
}

TEST_F(SpeedButton, ADisabledSingleGlyphIsEmbossed)
{
    // A picture without alpha: its top-left colour is the transparent one.
    QPixmap glyph(6, 6);
    glyph.fill(Qt::white);
    QPainter(&glyph).fillRect(QRect(2, 2, 3, 3), Qt::black);
    button->SetGlyph(glyph);
    button->setEnabled(false);
    const QImage image = button->grab().toImage();
    int shadow = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            shadow += image.pixelColor(x, y) == KWColor(clBtnShadow);
            black += image.pixelColor(x, y) == QColor(Qt::black);
        }
    // The black square is 3 by 3, so exactly its nine pixels turn to the shadow colour and none
    // stays black.
    EXPECT_EQ(shadow, 9);
    EXPECT_EQ(black, 0);
}

TEST_F(SpeedButton, OpensItsMenuUnderItselfAndComesBackUp)
{
    QMenu menu;
    menu.addAction(QStringLiteral("沽清"));
    button->SetPopupMenu(&menu);
    QPoint shownAt;
    // The timer has to be set before the press, because mousePress() does not return until the
    // menu is closed. If no popup is open when it fires, shownAt keeps (0, 0) and the position
    // check fails.
    QTimer::singleShot(50, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shownAt = popup->pos();
            popup->close();
        }
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The menu's corner is the button's lower left one: with the button at (20, 30) and 20 high,
    // that is the form's (20, 50).
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    // No release was sent, so the button has to come up by itself once the menu is gone.
    EXPECT_FALSE(button->isDown());
}

} // namespace
