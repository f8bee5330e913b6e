// Picture buttons and the animation control.
#include "controls/imgbtn.h"
#include "controls/kwflash.h"
#include "controls/kwpngbutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Filling an Indexed8 image directly would write an index into a colour table that is still empty,
// so the picture is filled as RGB32 first and the conversion builds the table.
QImage solid(QImage::Format format, QColor colour)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image.convertToFormat(format);
}

class PngButton : public FormTest {
protected:
    PngButton()
    {
        button->move(20, 20);
        showForm();
    }
    QColor pixel(int x, int y) { return button->grab().toImage().pixelColor(x, y); }
    // Sends the event straight to the button, so a position outside its rectangle still arrives,
    // as it would while a pressed button holds the mouse. `buttons` is what is still down after
    // the event: the left button for a press or a move, none for a release.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, button->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(button, &e);
    }
    TKWPNGButton *button = new TKWPNGButton(form.get());
};

TEST_F(PngButton, StartsAsACommandButtonWithoutFrame)
{
    EXPECT_EQ(button->size(), QSize(60, 65));
    EXPECT_EQ(button->ButtonLayout(), pbsAbove);
    EXPECT_EQ(button->ButtonStyle(), pbsNoFrame);
    EXPECT_EQ(button->Spacing(), 2);
    EXPECT_EQ(button->BadgeSize(), QSize(14, 16));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PngButton, ADisabledButtonShowsAThirdOfThePictureUnlessItUsesAPalette)
{
    button->SetPicture(solid(QImage::Format_RGB32, Qt::red));
    // A third of full opacity is 255 / 3 = 85. The Indexed8 picture below keeps its 255.
    EXPECT_EQ(qAlpha(button->FaintPicture().pixel(5, 5)), 85);
    button->SetPicture(solid(QImage::Format_Indexed8, Qt::red));
    EXPECT_EQ(qAlpha(button->FaintPicture().pixel(5, 5)), 255);

    button->SetPicture(solid(QImage::Format_ARGB32, Qt::red));
    // Read while the button is still enabled, because pixel() renders the current state. The point
    // (30, 32) is the middle of the 60 x 65 button.
    const QColor enabled = pixel(30, 32);
    button->setEnabled(false);
    EXPECT_EQ(button->State(), TKWPNGButton::stateDisabled);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    const QColor faint = pixel(30, 32);
    EXPECT_EQ(enabled, QColor(Qt::red));
    const QColor behind = form->palette().color(QPalette::Window);
    // One third red over two thirds of the form's background: with a background of 240, green
    // comes to 160 and red to (255 + 480) / 3 = 245. The tolerance of 3 absorbs rounding in the
    // blend.
    EXPECT_NEAR(faint.green(), behind.green() * 2 / 3, 3);
    EXPECT_NEAR(faint.red(), (255 + 2 * behind.red()) / 3, 3);
}

TEST_F(PngButton, TheBadgeNamesTheKey)
{
    const QColor grey(128, 128, 128);
    button->SetHotKey(QStringLiteral("F11"));
    // The badge is the text plus 6 pixels but never narrower than 14: a text 20 wide gives 26,
    // while the single dot below stays at 14.
    EXPECT_EQ(button->BadgeSize().width(),
              std::max(14, button->fontMetrics().horizontalAdvance(QStringLiteral("F11")) + 6));
    EXPECT_EQ(pixel(2, 2), grey);

    button->SetHotKey(QStringLiteral("."));
    EXPECT_EQ(button->BadgeSize().width(), 14);
    EXPECT_EQ(pixel(8, 9), QColor(Qt::white)) << "the dot's light edge";
    EXPECT_EQ(pixel(6, 7), QColor(Qt::black));

    // A key of blanks counts as no key, so the badge's grey must be gone from its corner.
    button->SetHotKey(QStringLiteral("  "));
    EXPECT_NE(pixel(2, 2), grey);
    // A real key is set again first, so that only SetShowHotKey can be the reason the badge is
    // missing.
    button->SetHotKey(QStringLiteral("F2"));
    button->SetShowHotKey(false);
    EXPECT_NE(pixel(2, 2), grey);
}

TEST_F(PngButton, AFlatButtonSinksWhilePressedInsideAndClicksOnlyWhenReleasedInside)
{
    QSignalSpy clicks(button, &TKWPNGButton::OnClick);
    button->SetButtonStyle(pbsFlat);
    // Sent by hand because the frame of a flat button depends on the mouse being over it. The
    // pixel (0, 30) used below lies on the left edge, where the raised and sunken frames differ in
    // colour.
    QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(pixel(0, 30), KWColor(clBtnHighlight)) << "raised while the mouse is over it";
    mouse(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton);
    EXPECT_EQ(pixel(0, 30), KWColor(clBtnShadow)) << "sunken";
    mouse(QEvent::MouseButtonRelease, {30, 30}, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);

    // The second press starts inside, but x = 200 is far beyond the width of 60. The release there
    // must add no click, so the count stays at 1, and it must still bring the button back up.
    mouse(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {200, 30}, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    mouse(QEvent::MouseButtonRelease, {200, 30}, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button->State(), TKWPNGButton::stateUp);
    EXPECT_NE(pixel(0, 30), KWColor(clBtnShadow));
}

TEST(ImgBtn, SwapsPicturesAsTheMousePassesAndPresses)
{
    QPixmap pic(4, 4), up(4, 4), down(4, 4);
    pic.fill(Qt::red);
    up.fill(Qt::green);
    down.fill(Qt::blue);
    TImgBtn image;
    image.SetPic(pic);
    image.SetPicUp(up);
    image.SetPicDown(down);
    // Copies of a QPixmap share its cache key, so this tells which of the three pictures is set
    // without comparing pixels.
    auto shows = [&image](const QPixmap &p) { return image.pixmap().cacheKey() == p.cacheKey(); };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, {});

    EXPECT_TRUE(shows(pic));
    QApplication::sendEvent(&image, &enter);
    EXPECT_TRUE(shows(up));
    QApplication::sendEvent(&image, &press);
    EXPECT_TRUE(shows(down));
    // The mouse is still over the image after the release, so the hover picture returns; the plain
    // one comes back only with the leave event.
    QApplication::sendEvent(&image, &release);
    EXPECT_TRUE(shows(up));
    QApplication::sendEvent(&image, &leave);
    EXPECT_TRUE(shows(pic));

    image.SetSupported(false);
    for (QEvent *e : std::initializer_list<QEvent *>{&enter, &press, &release})
        QApplication::sendEvent(&image, e);
    EXPECT_TRUE(shows(pic));
}

TEST(KWFlash, PlaysTheClockAndHandsClicksToTheForm)
{
    QWidget panel;
    // On a black background any light pixel must have been painted by the movie.
    panel.setStyleSheet(QStringLiteral("background: black"));
    panel.resize(300, 300);
    auto *flash = new TKWFlash(&panel);
    flash->resize(300, 300);
    panel.show();
    // Samples every third pixel both ways, 100 x 100 points of the 300 x 300 panel, and counts
    // those clearly lighter than the background.
    auto lit = [&] {
        const QImage image = panel.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                n += image.pixelColor(x, y).lightness() > 100;
        return n;
    };
    EXPECT_FALSE(flash->LoadMovie(QStringLiteral("/nowhere/intro.swf")));
    EXPECT_EQ(lit(), 0) << "a movie it cannot play leaves the screen black";
    EXPECT_TRUE(flash->LoadMovie(QStringLiteral("/opt/hall/clock.swf")));
    EXPECT_GT(lit(), 20);

    QMenu menu;
    menu.addAction(QStringLiteral("解锁"));
    flash->SetPopupMenu(&menu);
    QSignalSpy left(flash, &TKWFlash::OnLMouseDown), right(flash, &TKWFlash::OnRMouseDown);
    QTest::mousePress(flash, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(flash, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(left.count(), 1);
    // The press alone must both raise the signal and open the menu, so no release is sent.
    QTest::mousePress(flash, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(right.count(), 1);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

} // namespace
