// Alignment of children, the flat panel, the container and the group box.
#include "controls/kwpanel.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QWidget *child(QWidget *parent, TAlign align, QSize size)
{
    auto *w = new QWidget(parent);
    w->resize(size);
    SetAlign(w, align);
    return w;
}

TEST(AlignLayout, EdgesFirstThenTheRestToTheClient)
{
    QWidget form;
    form.resize(300, 200);
    form.setContentsMargins(2, 3, 4, 5);
    QWidget *top = child(&form, alTop, {10, 30});
    QWidget *bottom = child(&form, alBottom, {10, 40});
    QWidget *left = child(&form, alLeft, {50, 10});
    QWidget *right = child(&form, alRight, {60, 10});
    QWidget *client = child(&form, alClient, {10, 10});
    QWidget *loose = new QWidget(&form);
    loose->setGeometry(7, 7, 7, 7);
    form.show();
    Realign(&form);

    EXPECT_EQ(top->geometry(), QRect(2, 3, 294, 30));
    EXPECT_EQ(bottom->geometry(), QRect(2, 155, 294, 40));
    EXPECT_EQ(left->geometry(), QRect(2, 33, 50, 122));
    EXPECT_EQ(right->geometry(), QRect(236, 33, 60, 122));
    EXPECT_EQ(client->geometry(), QRect(52, 33, 184, 122));
    EXPECT_EQ(loose->geometry(), QRect(7, 7, 7, 7)) << "not aligned, not moved";

    top->resize(top->width(), 50);
    EXPECT_EQ(left->geometry().top(), 53) << "a resized child moves its neighbours";
    top->hide();
    EXPECT_EQ(client->geometry().top(), 3);
    form.resize(400, 200);
    QApplication::processEvents();
    EXPECT_EQ(right->geometry().left(), 336);
}

class Panel : public FormTest {
protected:
    Panel()
    {
        panel->move(10, 10);
        showForm();
    }
    QImage look() { return panel->grab().toImage(); }
    TKWPanel *panel = new TKWPanel(form.get());
    QColor border = KWColor(clKWBorder), white = QColor(Qt::white);
};

TEST_F(Panel, StartsWhiteWithAFrameOnEverySide)
{
    EXPECT_EQ(panel->size(), QSize(185, 41));
    EXPECT_EQ(panel->Color(), white);
    EXPECT_EQ(panel->BorderColor(), border);
    EXPECT_EQ(panel->contentsMargins(), QMargins(1, 1, 1, 1));
    const QImage image = look();
    EXPECT_EQ(image.pixelColor(0, 20), border);
    EXPECT_EQ(image.pixelColor(184, 20), border);
    EXPECT_EQ(image.pixelColor(90, 40), border);
    EXPECT_EQ(image.pixelColor(90, 20), white);
}

TEST_F(Panel, DrawsOnlyTheChosenSidesAndNoneWithoutBevels)
{
    panel->SetBorderSides(sideBit(sdTop));
    QImage image = look();
    EXPECT_EQ(image.pixelColor(90, 0), border);
    EXPECT_EQ(image.pixelColor(0, 20), white);
    EXPECT_EQ(image.pixelColor(184, 20), white);
    EXPECT_EQ(image.pixelColor(90, 40), white);
    EXPECT_EQ(panel->contentsMargins(), QMargins(0, 1, 0, 0));

    panel->SetBevelOuter(bvNone);
    image = look();
    EXPECT_EQ(image.pixelColor(90, 0), white);
}

TEST_F(Panel, RoundedTopCornersTakeTheParentsColour)
{
    auto *grey = new TKWPanel(form.get());
    grey->setGeometry(0, 100, 300, 100);
    grey->SetColor(QColor(128, 128, 128));
    auto *rounded = new TKWPanel(grey);
    rounded->move(20, 20);
    rounded->SetRoundStyle(rtTop);
    rounded->show();
    const QImage image = rounded->grab().toImage();
    const QColor g(128, 128, 128);
    EXPECT_EQ(image.pixelColor(0, 0), g);
    EXPECT_EQ(image.pixelColor(1, 0), g);
    EXPECT_EQ(image.pixelColor(0, 1), g);
    EXPECT_EQ(image.pixelColor(1, 1), border);
    EXPECT_EQ(image.pixelColor(184, 0), g);
    EXPECT_EQ(image.pixelColor(183, 1), border);
    EXPECT_EQ(image.pixelColor(0, 40), border) << "bottom corners stay square";
    EXPECT_EQ(rounded->contentsMargins(), QMargins(2, 2, 2, 2));
}

TEST_F(Panel, ADisabledPanelWritesItsCaptionInTheBorderColour)
{
    panel->SetBorderSides(0);
    panel->SetCaption(QStringLiteral("营业中"));
    auto countOf = [](const QImage &image, QColor c) {
        int n = 0;
        for (int y = 5; y < 36; ++y)
            for (int x = 5; x < 180; ++x)
                n += image.pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GT(countOf(look(), QColor(Qt::black)), 0);
    panel->setEnabled(false);
    const QImage disabled = look();
    EXPECT_EQ(countOf(disabled, QColor(Qt::black)), 0);
    EXPECT_GT(countOf(disabled, border), 10);
}

TEST_F(Panel, AGradientPanelRunsFromStartToStop)
{
    panel->SetVisualStyle(vsGradient);
    panel->SetBorderSides(0);
    const QImage image = look();
    EXPECT_EQ(image.pixelColor(90, 0), white);
    EXPECT_EQ(image.pixelColor(90, 40), KWColor(0xFFE3BD));
}

TEST(Container, ShowsItsCaptionOnlyWhenAsked)
{
    TKWContainer plain, captioned;
    captioned.SetCaption(QStringLiteral("合计"));
    EXPECT_EQ(plain.grab().toImage(), captioned.grab().toImage());
    captioned.SetShowCaption(true);
    EXPECT_NE(plain.grab().toImage(), captioned.grab().toImage());
}

TEST(Container, KeepsChildrenInsideBorderLinesAndGlyph)
{
    TKWContainer box;
    EXPECT_EQ(box.contentsMargins(), QMargins(5, 5, 5, 5));
    box.SetBoundLines(blTop | blLeft);
    QPixmap glyph(16, 16);
    glyph.fill(Qt::red);
    box.SetGlyph(glyph);
    EXPECT_EQ(box.contentsMargins(), QMargins(5 + 1 + 16, 6, 5, 5));
    QRect painted;
    box.OnPaint = [&](QRect r, QPainter &, QFont &) { painted = r; };
    const QImage image = box.grab().toImage();
    EXPECT_EQ(painted, QRect(6, 6, 185 - 11, 41 - 11));
    EXPECT_EQ(image.pixelColor(90, 0), QColor(128, 128, 128)) << "bound line";
    EXPECT_EQ(image.pixelColor(90, 40), box.Color());
    EXPECT_EQ(image.pixelColor(7, 20), QColor(Qt::red)) << "glyph at the left";
    box.SetShowBoundLines(false);
    EXPECT_EQ(box.contentsMargins(), QMargins(5 + 16, 5, 5, 5));
}

TEST(Container, AClickAnswersItsDialogAndTakesNoFocusUnlessFocusable)
{
    QDialog dialog;
    auto *box = new TKWContainer(&dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->move(0, 60);
    QSignalSpy clicked(box, &TKWContainer::OnClick);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(dialog.isVisible()) << "no modal result, no answer";
    box->SetFocusable(true);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(box->hasFocus());

    box->SetModalResult(QDialog::Accepted);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(GroupBox, LeavesRoomForItsCaptionAndFramesItself)
{
    QWidget form;
    auto *box = new TKWGroupBox(&form);
    auto *inside = new QLineEdit(box);
    EXPECT_EQ(box->size(), QSize(185, 105));
    EXPECT_EQ(box->contentsMargins(), QMargins(3, 2, 2, 2));
    box->SetCaption(QStringLiteral("结账方式(&P)"));
    const int th = box->fontMetrics().height();
    EXPECT_EQ(box->contentsMargins(), QMargins(3, th + 2, 2, 2));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 60), KWColor(clKWBorder));
    EXPECT_EQ(image.pixelColor(184, 60), KWColor(clKWBorder));
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(inside->hasFocus());
}

} // namespace
