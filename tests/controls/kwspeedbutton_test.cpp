// Speed, rapid-fire and spin buttons.
#include "controls/kwspeedbutton.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool samePicture(const QPixmap &a, const QPixmap &b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

class SpeedButton : public FormTest {
protected:
    SpeedButton()
    {
        button->setGeometry(20, 30, 40, 20);
        showForm();
    }
    void hover() { QEnterEvent enter(QPointF(5, 5), QPointF(25, 35), QPointF(25, 35)); QApplication::sendEvent(button, &enter); }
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

    button->SetHideBorder(false);
    EXPECT_EQ(pixel(0, 0), behind) << "no border ever without HideBorder";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(pixel(5, 5), QColor(Qt::white));

    button->SetHoverTracking(false);
    hover();
    EXPECT_FALSE(button->Hot());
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
    EXPECT_EQ(shadow, 9);
    EXPECT_EQ(black, 0);
}

TEST_F(SpeedButton, OpensItsMenuUnderItselfAndComesBackUp)
{
    QMenu menu;
    menu.addAction(QStringLiteral("沽清"));
    button->SetPopupMenu(&menu);
    QPoint shownAt;
    QTimer::singleShot(50, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            shownAt = popup->pos();
            popup->close();
        }
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_FALSE(button->isDown());
}

class RapidFire : public FormTest {
protected:
    RapidFire()
    {
        button->setGeometry(50, 50, 30, 30);
        showForm();
    }
    TKWRapidFireButton *button = new TKWRapidFireButton(form.get());
    QSignalSpy clicks{button, &QAbstractButton::clicked};
};

TEST_F(RapidFire, RepeatsAfterTheInitialDelayThenEveryDelayUntilReleased)
{
    EXPECT_EQ(button->InitialDelay(), 400);
    EXPECT_EQ(button->Delay(), 100);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_NE(button->RepeatTimer(), nullptr);
    EXPECT_TRUE(button->RepeatTimer()->isActive());
    EXPECT_EQ(button->RepeatTimer()->interval(), 400);
    EXPECT_EQ(clicks.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(clicks.count(), 1, 3000);
    EXPECT_EQ(button->RepeatTimer()->interval(), 100);

    // Held outside the button it goes on; released outside it stops without a last click.
    QTest::mouseMove(form.get(), QPoint(300, 250));
    const int before = clicks.count();
    QTRY_VERIFY_WITH_TIMEOUT(clicks.count() > before, 3000);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(250, 200));
    EXPECT_FALSE(button->RepeatTimer()->isActive());
    const int released = clicks.count();
    QTest::qWait(250);
    EXPECT_EQ(clicks.count(), released);
}

TEST_F(RapidFire, AShortClickClicksOnceAndStopsTheTimer)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button->RepeatTimer()->isActive());
}

class SpinButtons : public FormTest {
protected:
    TKWSpinButtons *spin = new TKWSpinButtons(form.get());
};

TEST_F(SpinButtons, SplitTheirSpaceAsTheOrientationSays)
{
    EXPECT_EQ(spin->size(), QSize(17, 25));
    EXPECT_EQ(spin->UpRightButton()->geometry(), QRect(0, 0, 17, 12));
    EXPECT_EQ(spin->DownLeftButton()->geometry(), QRect(0, 12, 17, 13));

    spin->SetOrientation(orHorizontal);
    EXPECT_EQ(spin->size(), QSize(34, 25));
    EXPECT_EQ(spin->UpRightButton()->geometry(), QRect(17, 0, 17, 24));
    EXPECT_EQ(spin->DownLeftButton()->geometry(), QRect(0, 0, 17, 24));
    spin->SetOrientation(orVertical);
    EXPECT_EQ(spin->width(), 17);
}

TEST_F(SpinButtons, ChangingTheDirectionReplacesOwnGlyphsByItsArrows)
{
    EXPECT_TRUE(samePicture(spin->GlyphUpRight(), ArrowGlyph(KW_UPARROW)));
    QPixmap own(5, 5);
    own.fill(Qt::red);
    spin->SetGlyphUpRight(own);
    EXPECT_TRUE(spin->HasOwnGlyph(spin->UpRightButton()));

    spin->SetDirection(sdLeftRight);
    EXPECT_TRUE(samePicture(spin->GlyphUpRight(), ArrowGlyph(KW_RIGHTARROW)));
    EXPECT_TRUE(samePicture(spin->GlyphDownLeft(), ArrowGlyph(KW_LEFTARROW)));
    EXPECT_FALSE(spin->HasOwnGlyph(spin->UpRightButton()));

    spin->SetGlyphDownLeft(own);
    spin->SetGlyphDownLeft(QPixmap());
    EXPECT_TRUE(samePicture(spin->GlyphDownLeft(), ArrowGlyph(KW_LEFTARROW)));
}

TEST_F(SpinButtons, ClicksAndKeysRaiseTheirEvents)
{
    QSignalSpy up(spin, &TKWSpinButtons::OnUpLeftClick), down(spin, &TKWSpinButtons::OnDownRightClick);
    spin->SetTabStop(true);
    showForm();
    QTest::mouseClick(spin->UpRightButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
    EXPECT_TRUE(spin->hasFocus()) << "a spin control with TabStop takes the focus when pressed";
    EXPECT_EQ(spin->FocusedButton(), spin->DownLeftButton());
    EXPECT_TRUE(spin->DownLeftButton()->FocusRectShown());

    QTest::keyClick(spin, Qt::Key_Space);
    EXPECT_EQ(down.count(), 2);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(up.count(), 2);
    EXPECT_EQ(spin->FocusedButton(), spin->UpRightButton());
    EXPECT_FALSE(spin->DownLeftButton()->FocusRectShown());
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(down.count(), 3);
}

TEST_F(SpinButtons, PressingGivesTheFocusToTheFocusControl)
{
    auto *target = new QWidget(form.get());
    target->setFocusPolicy(Qt::StrongFocus);
    spin->SetFocusControl(target);
    spin->move(50, 0);
    showForm();
    QTest::mousePress(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(target->hasFocus());
    QTest::mouseRelease(spin->DownLeftButton(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace
