// The painting helpers: pixels of the gradients and frames, the glyph and caption layout of a
// button, the disabled glyph, colour values and the date of a masked text.
#include "controls/kwcommon.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Returns a QColor so that a failed comparison prints through the PrintTo of the shared fixture.
QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Every channel of ochre divides by 3, so the steps from black over four bands are exact: (30, 20,
// 10), (60, 40, 20), (90, 60, 30).
const QColor black(0, 0, 0), ochre(90, 60, 30), red(255, 0, 0), blue(0, 0, 255);

TEST(KWColor, ReadsBlueGreenRedBytes)
{
    EXPECT_EQ(KWColor(clKWBorder), QColor(82, 138, 198));
    EXPECT_EQ(KWColor(clKWFocus), QColor(236, 246, 255));
    EXPECT_EQ(KWColor(clRed), QColor(255, 0, 0));
    // Red is the lowest byte: 0xFF8200 has blue 255, green 130 and red 0.
    EXPECT_EQ(KWColor(0xFF8200), QColor(0, 130, 255));
}

// QFont keeps the family that was asked for, while QFontInfo names the one actually used. The last
// check therefore depends on the fonts installed where the test runs.
TEST(KWFont, IsSongTiNinePointsShownWithNotoCJK)
{
    const QFont font = KWFont();
    EXPECT_EQ(font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_TRUE(QFontInfo(font).family().contains(QStringLiteral("Noto"))) << QFontInfo(font).family().toStdString();
}

// The rectangle covers x from 10 to 109, so the bands start at 10, 35, 60 and 85. The points
// checked are the first or last columns of bands, where a shift by one pixel would show.
TEST(DrawGradient, PaintsBandsOfEvenSteps)
{
    // Four bands over 100 pixels: 25 each, every band one pixel wider than its share, so the
    // next band starts on that pixel.
    const QImage image =
        painted(QSize(120, 20), [](QPainter &p) { DrawGradient(p, QRect(10, 5, 100, 10), black, 4, true, ochre); });
    EXPECT_EQ(at(image, 10, 5), black);
    EXPECT_EQ(at(image, 34, 14), black);
    EXPECT_EQ(at(image, 35, 5), QColor(30, 20, 10));
    EXPECT_EQ(at(image, 84, 5), QColor(60, 40, 20));
    EXPECT_EQ(at(image, 85, 5), ochre);
    EXPECT_EQ(at(image, 109, 14), ochre);
    EXPECT_EQ(at(image, 110, 5), QColor(Qt::white)) << "never past the far edge";
    EXPECT_EQ(at(image, 50, 4), QColor(Qt::white));
    EXPECT_EQ(at(image, 50, 15), QColor(Qt::white));
}

TEST(DrawGradient, RoundsBandStartsAndHalfSteps)
{
    // Three bands over 10 pixels start at 0, 3 and 7; the middle colour 127.5 rounds to even.
    const QImage image = painted(QSize(10, 12), [](QPainter &p) {
        // With false the bands are stacked from top to bottom. Shares of 10 / 3 put the starts at
        // 3.33 and 6.67, rounded to 3 and 7, so the middle band covers rows 3 to 6.
        DrawGradient(p, QRect(0, 0, 2, 10), black, 3, false, QColor(255, 255, 255));
    });
    EXPECT_EQ(at(image, 0, 2), black);
    EXPECT_EQ(at(image, 0, 3), QColor(128, 128, 128));
    EXPECT_EQ(at(image, 1, 6), QColor(128, 128, 128));
    EXPECT_EQ(at(image, 0, 7), QColor(255, 255, 255));
    EXPECT_EQ(at(image, 2, 5), QColor(Qt::white));
}

// The end colour appears only from the second band on, so with none or one the whole rectangle
// takes the start colour, up to both opposite corners.
TEST(DrawGradient, ZeroOrOneBandFillsWithTheStartColour)
{
    for (int bands : {0, 1}) {
        const QImage image = painted(
            QSize(20, 10), [bands](QPainter &p) { DrawGradient(p, QRect(0, 0, 20, 10), red, bands, true, blue); });
        EXPECT_EQ(at(image, 0, 0), red) << bands;
        EXPECT_EQ(at(image, 19, 9), red) << bands;
    }
}

TEST(DrawGradient, EmptyOrInvertedRectangleDrawsNothing)
{
    // The second rectangle has its corners swapped, which gives it a width of 2 - 8 + 1 = -5.
    // Whole images are compared, so a stray pixel anywhere fails the test.
    for (const QRect &rect : {QRect(5, 5, 0, 4), QRect(QPoint(8, 8), QPoint(2, 2))}) {
        const QImage image =
            painted(QSize(10, 10), [&rect](QPainter &p) { DrawGradient(p, rect, red, 3, true, blue); });
        QImage blank(10, 10, QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_EQ(image, blank);
    }
}

// One direction with three points to probe: where the start colour, the stop colour and again the
// start colour are expected. For the centre directions the third point lies on the far edge, and
// the diagonals repeat the first.
struct FillCase {
    const char *name;
    TGradientDirection direction;
    QPoint startAt, stopAt, alsoStartAt;
};

// Lets GoogleTest print the case by its name instead of by its raw bytes.
void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.name;
}

class GradientFillDirections : public ::testing::TestWithParam<FillCase> {};

TEST_P(GradientFillDirections, PutsTheColoursWhereTheDirectionSays)
{
    const FillCase c = GetParam();
    const QImage image =
        painted(QSize(50, 20), [&c](QPainter &p) { GradientFill(p, QRect(0, 0, 50, 20), c.direction, red, blue); });
    EXPECT_EQ(at(image, c.startAt.x(), c.startAt.y()), red);
    EXPECT_EQ(at(image, c.stopAt.x(), c.stopAt.y()), blue);
    EXPECT_EQ(at(image, c.alsoStartAt.x(), c.alsoStartAt.y()), red);
    // Between the two the blue share only grows.
    const QPoint step = c.stopAt - c.startAt;
    // The longer of the two distances gives the number of steps, so the walk moves at most one
    // pixel on each axis at a time. Multiplying by i before dividing by n keeps the rounded points
    // on the line and ends exactly at stopAt.
    const int n = std::max(std::abs(step.x()), std::abs(step.y()));
    // Starts below any channel value so that the first pixel passes.
    int lastBlue = -1;
    for (int i = 0; i <= n; ++i) {
        const QPoint p = c.startAt + step * i / n;
        const int b = at(image, p.x(), p.y()).blue();
        EXPECT_GE(b, lastBlue) << i;
        lastBlue = b;
    }
}

// The horizontal directions change colour from row to row and the vertical ones from column to
// column: HorizontalEnd is red at (20, 0) and at (49, 0) but blue at (20, 19). The case name
// becomes part of the test name, which must consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, GradientFillDirections,
                         ::testing::Values(FillCase{"HorizontalEnd", gdHorizontalEnd, {20, 0}, {20, 19}, {49, 0}},
                                           FillCase{"HorizontalCenter", gdHorizontalCenter, {20, 0}, {20, 9}, {20, 19}},
                                           FillCase{"VerticalEnd", gdVerticalEnd, {0, 10}, {49, 10}, {0, 0}},
                                           FillCase{"VerticalCenter", gdVerticalCenter, {0, 10}, {24, 10}, {49, 10}},
                                           FillCase{"DiagonalDown", gdDiagonalDown, {0, 0}, {49, 19}, {0, 0}},
                                           FillCase{"DiagonalUp", gdDiagonalUp, {49, 0}, {0, 19}, {49, 0}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Compares the two ends of each row, since the colour may depend on y alone.
TEST(GradientFill, RowsOfAHorizontalRampAreUniform)
{
    const QImage image =
        painted(QSize(50, 20), [](QPainter &p) { GradientFill(p, QRect(0, 0, 50, 20), gdHorizontalEnd, red, blue); });
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(at(image, 0, y), at(image, 49, y)) << y;
}

// With equal colours a diagonal fill must still reach every corner, so three corners and the
// middle are probed for pixels left white.
TEST(GradientFill, DiagonalWithEqualColoursIsSolidAndEmptyRectanglesDrawNothing)
{
    const QImage solid =
        painted(QSize(30, 30), [](QPainter &p) { GradientFill(p, QRect(0, 0, 30, 30), gdDiagonalUp, ochre, ochre); });
    for (const QPoint &p : {QPoint(0, 0), QPoint(29, 0), QPoint(15, 15), QPoint(0, 29)})
        EXPECT_EQ(at(solid, p.x(), p.y()), ochre);

    // One rectangle has no width and the other no height. Their common corner at (3, 3) has to
    // stay white.
    for (const QRect &rect : {QRect(3, 3, 0, 10), QRect(3, 3, 10, 0)}) {
        const QImage image =
            painted(QSize(20, 20), [&rect](QPainter &p) { GradientFill(p, rect, gdVerticalEnd, red, blue); });
        EXPECT_EQ(at(image, 3, 3), QColor(Qt::white));
    }
}

// Left and top take the first colour, right and bottom the second. Two rounds on left and top move
// only those edges in, giving (2, 2, 8, 8) with the right and bottom edges unmoved. All four sides
// once give (1, 1, 8, 8).
TEST(DrawSideFrame, DrawsTheChosenSidesCountTimesAndGivesTheInside)
{
    QRect inner;
    const QImage image = painted(QSize(10, 10), [&inner](QPainter &p) {
        inner = DrawSideFrame(p, QRect(0, 0, 10, 10), red, sideBit(sdLeft) | sideBit(sdTop), 2, blue);
    });
    EXPECT_EQ(inner, QRect(2, 2, 8, 8));
    EXPECT_EQ(at(image, 0, 5), red);
    EXPECT_EQ(at(image, 1, 5), red);
    EXPECT_EQ(at(image, 5, 1), red);
    EXPECT_EQ(at(image, 2, 5), QColor(Qt::white));
    // The right side was not chosen, so its column stays white.
    EXPECT_EQ(at(image, 9, 5), QColor(Qt::white));

    const QImage all = painted(QSize(10, 10), [&inner](QPainter &p) {
        inner = DrawSideFrame(p, QRect(0, 0, 10, 10), red, AllSides, 1, blue);
    });
    EXPECT_EQ(inner, QRect(1, 1, 8, 8));
    EXPECT_EQ(at(all, 9, 5), blue);
    EXPECT_EQ(at(all, 5, 9), blue);
    EXPECT_EQ(at(all, 5, 0), red);
}

// One button layout and the glyph position expected for it. The glyph size is that of the whole
// picture, which holds numGlyphs cells side by side, and -1 for margin or spacing asks for
// automatic placement.
struct LayoutCase {
    const char *name;
    QRect client;
    QPoint offset;
    int numGlyphs;
    QSize glyph;
    int margin, spacing;
    TButtonLayout layout;
    QPoint glyphPos;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class GlyphLayout : public ::testing::TestWithParam<LayoutCase> {};

// The caption is empty, so the spacing must have no effect and the text rectangle stays null.
TEST_P(GlyphLayout, PlacesAGlyphWithoutCaption)
{
    const LayoutCase c = GetParam();
    const TGlyphTextLayout placed = LayoutGlyphAndText(QFontMetrics(KWFont()), c.client, c.offset, QString(),
                                                       c.numGlyphs, c.glyph, c.margin, c.spacing, c.layout);
    EXPECT_EQ(placed.glyphPos, c.glyphPos) << c.name;
    EXPECT_TRUE(placed.textBounds.isNull()) << c.name;
}

// An 8 by 6 glyph in 20 by 20 is centred at (6, 7), and a 16 wide picture of two cells gives the
// same. Client origin and offset are added on top: 2 + 6 + 1 = 9 and 3 + 7 + 1 = 11. A margin of 2
// at the right gives 20 - 2 - 8 = 10. In a width of 17 the odd space rounds up, (17 - 8 + 1) / 2 =
// 5.
INSTANTIATE_TEST_SUITE_P(
    All, GlyphLayout,
    ::testing::Values(LayoutCase{"centred_below", {0, 0, 20, 20}, {}, 1, {8, 6}, -1, 4, blGlyphBottom, {6, 7}},
                      LayoutCase{"centred_left", {0, 0, 20, 20}, {}, 1, {8, 6}, -1, 4, blGlyphLeft, {6, 7}},
                      LayoutCase{"one_cell_of_two", {0, 0, 20, 20}, {}, 2, {16, 6}, -1, 4, blGlyphLeft, {6, 7}},
                      LayoutCase{"pressed_and_moved", {2, 3, 20, 20}, {1, 1}, 1, {8, 6}, -1, 4, blGlyphTop, {9, 11}},
                      LayoutCase{"margin_at_the_right", {0, 0, 20, 20}, {}, 1, {8, 6}, 2, -1, blGlyphRight, {10, 7}},
                      LayoutCase{"no_caption_no_spacing", {0, 0, 17, 20}, {}, 1, {8, 6}, -1, -1, blGlyphLeft, {5, 7}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GlyphLayout, PutsTheCaptionBesideOrBelowTheGlyph)
{
    const QFontMetrics metrics(KWFont());
    const QString caption = QStringLiteral("查询");
    // The caption is measured with the same font metrics that the layout receives, so the expected
    // positions hold for whichever font is in use.
    const QSize text = metrics.boundingRect(QRect(0, 0, 80, 0), Qt::TextSingleLine, caption).size();

    const TGlyphTextLayout left =
        LayoutGlyphAndText(metrics, QRect(0, 0, 80, 30), {}, caption, 1, QSize(10, 10), -1, -1, blGlyphLeft);
    // With margin and spacing both automatic, the space left over is split into three equal parts:
    // before the glyph, between glyph and caption, and after the caption.
    const int margin = (80 - (10 + text.width())) / 3;
    EXPECT_EQ(left.glyphPos.x(), margin);
    EXPECT_EQ(left.textBounds.left(), margin + 10 + margin);
    EXPECT_EQ(left.textBounds.size(), text);

    const TGlyphTextLayout top =
        LayoutGlyphAndText(metrics, QRect(0, 0, 80, 60), {}, caption, 1, QSize(10, 10), 4, 2, blGlyphTop);
    EXPECT_EQ(top.glyphPos.y(), 4);
    // Given values are used as they are: margin 4, glyph height 10 and spacing 2 put the caption
    // at 16. Across the button the caption is centred, with an odd space rounded up.
    EXPECT_EQ(top.textBounds.top(), 4 + 10 + 2);
    EXPECT_EQ(top.textBounds.left(), (80 - text.width() + 1) / 2);
}

// The one black pixel stands for the outline. It turns into the shadow colour in place, and a
// light copy lands one pixel further right and down, at (2, 2).
TEST(MakeDisabledGlyph, EmbossesTheOutlinePixels)
{
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(1, 1, Qt::black);
    // A pixel that is neither the outline colour nor transparent, to show that it ends up as
    // background.
    source.setPixelColor(0, 3, Qt::red);
    const QPixmap glyph = QPixmap::fromImage(source);
    const QColor light(250, 250, 250), shadow(128, 128, 128);

    const QImage result = MakeDisabledGlyph(glyph, Qt::black, Qt::white, light, shadow, true).toImage();
    EXPECT_EQ(result.size(), QSize(4, 4));
    EXPECT_EQ(at(result, 1, 1), shadow);
    EXPECT_EQ(at(result, 2, 2), light);
    EXPECT_EQ(at(result, 0, 3), QColor(Qt::white)) << "other colours are not drawn";
    EXPECT_EQ(at(result, 0, 0), QColor(Qt::white));

    // With the last argument false the light copy is left out, so the same spot shows the
    // background.
    const QImage flat = MakeDisabledGlyph(glyph, Qt::black, Qt::white, light, shadow, false).toImage();
    EXPECT_EQ(at(flat, 2, 2), QColor(Qt::white));
}

// Empty masks with either separator, an impossible date and an empty text all give today at
// midnight. Blanks around a valid text are ignored, and a date without a time also means midnight.
TEST(MaskTextToDate, ReadsADateOrGivesToday)
{
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"    -  -  ", today},
        {" /  / ", today},
        {"2024-13-45", today},
        {"", today},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {" 2024-03-05 14:30:15 ", QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MaskTextToDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ButtonKindGlyph, EveryKindButCustomHasAPicture)
{
    EXPECT_TRUE(ButtonKindGlyph(bkCustom).isNull());
    // Walks the kinds by number, which needs the enumerators from bkLookup to bkFileName to be
    // consecutive. A kind added after bkFileName is not covered until the upper bound is moved.
    for (int k = bkLookup; k <= bkFileName; ++k)
        EXPECT_FALSE(ButtonKindGlyph(TButtonKind(k)).isNull()) << k;
    // Compares addresses, so the function has to return a reference to one stored picture and not
    // a new one for each call.
    EXPECT_EQ(&ButtonKindGlyph(bkFind), &ButtonKindGlyph(bkFind)) << "loaded once";
    // The up arrow is wider than high and the left arrow has the same measures swapped.
    EXPECT_EQ(ArrowGlyph(KW_UPARROW).size(), QSize(7, 4));
    EXPECT_EQ(ArrowGlyph(KW_LEFTARROW).size(), QSize(4, 7));
}

} // namespace
