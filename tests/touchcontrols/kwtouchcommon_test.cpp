#include "touchcontrols/kwtouchcommon.h"
#include "tests/touchcontrols/pixels.h"

#include <gtest/gtest.h>

namespace {

QRgb Rgb(TColor value)
{
    return KWColor(value).rgb() & 0xFFFFFF;
}

} // namespace

TEST(TouchColorStyles, EachSchemeGivesItsThreeColoursAndCustomLeavesThemAlone)
{
    struct Case {
        TColorStyle style;
        TColor face, light, shadow;
    };
    const Case cases[] = {{csGold, 0x00C0C0, 0x00FFFF, 0x008080},
                          {csChrome, 0xC0C0C0, 0xFFFFFF, 0x808080},
                          {csBlue, 0xFF8000, 0xFFFF00, 0xFF0000},
                          {csRed, 0x0000FF, 0xC0C0FF, 0x0000C0},
                          {csAqua, 0xECCE94, 0xFCE6D4, 0x000000}};
    for (const Case &c : cases) {
        QColor face(1, 2, 3), light(4, 5, 6), shadow(7, 8, 9);
        GetTouchColorStyle(c.style, face, light, shadow);
        EXPECT_EQ(face.rgb() & 0xFFFFFF, Rgb(c.face)) << c.style;
        EXPECT_EQ(light.rgb() & 0xFFFFFF, Rgb(c.light)) << c.style;
        EXPECT_EQ(shadow.rgb() & 0xFFFFFF, Rgb(c.shadow)) << c.style;
    }
    // $0000FF is red: blue-green-red bytes.
    QColor face, light, shadow;
    GetTouchColorStyle(csRed, face, light, shadow);
    EXPECT_EQ(face, QColor(255, 0, 0));
    for (TColorStyle untouched : {csCustom, TColorStyle(42)}) {
        QColor f(1, 2, 3), l(4, 5, 6), s(7, 8, 9);
        GetTouchColorStyle(untouched, f, l, s);
        EXPECT_EQ(f, QColor(1, 2, 3));
        EXPECT_EQ(l, QColor(4, 5, 6));
        EXPECT_EQ(s, QColor(7, 8, 9));
    }
}

TEST(TouchGradient, ThirtyTwoBandsOfTruncatedStepsWithBand31TheEndColour)
{
    // Band 31 is exactly the end colour, whatever the channels; it starts at the bottom, so it
    // paints nothing, and the last row shows band 30.
    const std::pair<QColor, QColor> pairs[] = {{QColor(255, 255, 255), QColor(128, 128, 128)},
                                               {QColor(0, 0, 0), QColor(255, 254, 1)},
                                               {QColor(148, 206, 236), QColor(3, 200, 17)}};
    for (const auto &[start, end] : pairs) {
        const TTouchGradientBand last = TouchGradientBand(31, start, end, 10, 72);
        EXPECT_EQ(last.color, end);
        EXPECT_EQ(last.top, 72);
        EXPECT_EQ(last.bottom, 72);
    }

    struct Case {
        int top, bottom;
        int row;  // a row to read
        int band; // the band that paints it last
    };
    // H = 62: band i from top + 2i, 3 rows high (H div 31 + 1). H = 13: bands 1 row high at
    // top + i·13 div 31, later bands over earlier ones.
    const Case cases[] = {{0, 62, 0, 0}, {0, 62, 1, 0}, {0, 62, 2, 1},  {0, 62, 61, 30},
                          {5, 18, 5, 2}, {5, 18, 6, 4}, {5, 18, 17, 30}};
    const QColor start(255, 255, 255), end(0, 128, 192);
    for (const Case &c : cases) {
        const QImage image = Painted(QSize(20, 80), [&](QPainter &p) {
            p.fillRect(QRect(0, 0, 20, 80), QColor(1, 2, 3));
            DrawTouchGradient(p, start, end, 2, c.top, 18, c.bottom);
        });
        const int i = c.band;
        const QRgb expected =
            qRgb(int(255 + i * (0 - 255) / 31.0), int(255 + i * (128 - 255) / 31.0), int(255 + i * (192 - 255) / 31.0));
        EXPECT_EQ(At(image, 10, c.row), expected & 0xFFFFFF) << c.top << "-" << c.bottom << " row " << c.row;
        EXPECT_EQ(At(image, 2, c.row), expected & 0xFFFFFF) << "the full width from the left";
        EXPECT_EQ(At(image, 1, c.row), qRgb(1, 2, 3) & 0xFFFFFF) << "nothing left of the left edge";
        EXPECT_EQ(At(image, 18, c.row), qRgb(1, 2, 3) & 0xFFFFFF) << "the right edge is outside";
        EXPECT_EQ(At(image, 10, c.bottom), qRgb(1, 2, 3) & 0xFFFFFF) << "the bottom edge is outside";
    }
}

TEST(TouchText, CentredVerticallyByHalfTheRoomLeft)
{
    // One line in a 100-pixel-high rectangle sits as far from the top as from the bottom
    // (within the odd pixel); two wrapped lines sit higher by half a line.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    auto ink = [&](const QString &text, int width) {
        const QImage image = Painted(QSize(width, 100), [&](QPainter &p) {
            p.setFont(font);
            p.setPen(Qt::black);
            DrawCenteredText(p, text, QRect(0, 0, width, 100), Qt::AlignHCenter | Qt::TextWordWrap);
        });
        return Bounds(image, image.rect(), Dark);
    };
    const int lineHeight = QFontMetrics(font).height();
    const QRect one = ink(QStringLiteral("HH"), 200);
    const QRect two = ink(QStringLiteral("HH HH"), 30);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    EXPECT_NEAR(one.center().x(), 100, 2);
    const int textTop = (100 - lineHeight) / 2;
    EXPECT_GE(one.top(), textTop);
    EXPECT_LT(one.bottom(), textTop + lineHeight);
    EXPECT_NEAR(two.top(), one.top() - lineHeight / 2, 1) << "two lines start half a line higher";
    EXPECT_NEAR(two.bottom() - one.bottom(), lineHeight / 2 + lineHeight % 2, 1);
}
