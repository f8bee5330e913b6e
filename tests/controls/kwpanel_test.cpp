// The flat panel.
#include "controls/kwpanel.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <gtest/gtest.h>

namespace {

// The member initializers create the panel on the form before the constructor body runs, so each
// case starts from a panel with its defaults on a form already shown. look() renders anew on every
// call, so a case has to take another image after it changes a property.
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
    // At 185 x 41 the last column is 184 and the last row is 40, so these samples sit on the left,
    // right and bottom edges and in the middle.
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

    // The top side is still chosen here, so its line can only vanish because of the bevel.
    panel->SetBevelOuter(bvNone);
    image = look();
    EXPECT_EQ(image.pixelColor(90, 0), white);
}

TEST_F(Panel, RoundedTopCornersTakeTheParentsColour)
{
    // The grey parent differs from both the white face and the border colour, so a corner pixel
    // shows which of the three was painted there.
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
    // With the frame off and the count kept five pixels clear of every edge, border-coloured
    // pixels can only come from the caption.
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
    // Without a frame, rows 0 and 40 are the two ends of the gradient and must hold the exact
    // colours, not blends close to them.
    EXPECT_EQ(image.pixelColor(90, 0), white);
    EXPECT_EQ(image.pixelColor(90, 40), KWColor(0xFFE3BD));
}

} // namespace
