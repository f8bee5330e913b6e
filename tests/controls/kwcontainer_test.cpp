// The light container.
#include "controls/kwcontainer.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Both containers keep their default size, so the grabbed images can differ only by what is drawn
// inside. Setting a caption must leave the picture unchanged until SetShowCaption(true).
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
    // The left margin adds one pixel for the line and the glyph's width, 5 + 1 + 16 = 22. The top
    // adds only its line, 5 + 1 = 6. Right and bottom have no line and stay at 5.
    EXPECT_EQ(box.contentsMargins(), QMargins(5 + 1 + 16, 6, 5, 5));
    QRect painted;
    box.OnPaint = [&](QRect r, QPainter &, QFont &) { painted = r; };
    const QImage image = box.grab().toImage();
    // OnPaint runs during grab(), so the rectangle can be read only afterwards. It leaves out the
    // lines but not the glyph: x starts at 6, not 22, and the width is 185 - 6 - 5 = 174.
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
    // One click came before the box was focusable, one after, and one with a modal result. The
    // click that closes the dialog still raises OnClick.
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
