/*
 * Checks the touch button, the touch panel and the dialog key routing by driving them as a user
 * would and looking at the outcome. Appearance tests render a widget to an image with Shot and
 * compare single pixels or counts of a colour; input tests send synthetic mouse and key events and
 * watch the pressed state, the OnClick signal, the focus or a dialog's result. ButtonOnForm
 * supplies an active form with a button and a focused edit, while KeyForm records which keys
 * TouchDialogKey declined. Expected positions rest on the button's default size of 100 by 60, so a
 * change of that size moves most of them.
 */
#include "touchcontrols/kwtouchbutton.h"
#include "tests/touchcontrols/pixels.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the expected pixel value for a TColor, whose bytes run blue, green, red: 0xFF8000 becomes
// 0x0080FF. The mask removes the alpha byte that QColor::rgb() adds, so both sides of a comparison
// have to be masked.
QRgb Rgb(TColor value)
{
    return KWColor(value).rgb() & 0xFFFFFF;
}

// A form whose key handling offers Enter, Esc and the other dialog keys to its touch buttons
// first, as the touch screens' base form does; what they leave reaches `passedOn`.
class KeyForm : public QWidget {
public:
    // Counts key presses for which TouchDialogKey returned false; the Shift key itself is left
    // out.
    int passedOn = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        // The Shift that QTest presses before a shifted key is not counted.
        if (!TouchDialogKey(this, e) && e->key() != Qt::Key_Shift)
            ++passedOn;
    }
};

// The form owns the button and the edit and deletes them with itself, so the two raw pointers are
// valid for as long as the fixture lives. The edit starts at row 150, well below the button, which
// covers rows 10 to 69.
struct ButtonOnForm {
    KeyForm form;
    TKWTouchButton *button;
    QLineEdit *edit;
    ButtonOnForm()
    {
        form.resize(300, 200);
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 150, 100, 20);
        button = new TKWTouchButton(&form);
        button->move(10, 10);
        form.show();
        form.activateWindow();
        // A widget has the focus only while its window is active, so this wait comes before the
        // focus is set. It is an EXPECT because the fatal ASSERT macros return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
    }
};

} // namespace

TEST(TouchButton, CreatedAsTheScreensExpect)
{
    TKWTouchButton button;
    EXPECT_EQ(button.size(), QSize(100, 60));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button.Color().rgb() & 0xFFFFFF, Rgb(0x808080));
    EXPECT_EQ(button.LightColor().rgb() & 0xFFFFFF, Rgb(0xFFFFFF));
    EXPECT_EQ(button.ShadowColor().rgb() & 0xFFFFFF, Rgb(0x000000));
    EXPECT_EQ(button.Layout(), blGlyphTop);
    EXPECT_EQ(button.HotKey().Style(), hksCircle);
    EXPECT_EQ(button.HotKey().Position(), pLeftTop);
    EXPECT_TRUE(button.HotKey().Visible());
    EXPECT_EQ(button.HotKey().Font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(button.HotKey().Font().pointSize(), 10);
}

TEST(TouchButton, ColorStyleSetsTheThreeColoursAndReadsBackCustom)
{
    TKWTouchButton button;
    button.SetColorStyle(csRed);
    EXPECT_EQ(button.Color(), QColor(255, 0, 0));
    EXPECT_EQ(button.LightColor(), QColor(255, 192, 192));
    EXPECT_EQ(button.ShadowColor(), QColor(192, 0, 0));
    // The style is not remembered: it is turned into three colours, and the getter answers
    // csCustom even straight after csRed.
    EXPECT_EQ(button.ColorStyle(), csCustom);
    button.SetColorStyle(csCustom);
    EXPECT_EQ(button.Color(), QColor(255, 0, 0)) << "csCustom changes nothing";
}

TEST(TouchButton, GlyphWriteCountsItsCells)
{
    struct Case {
        QSize size;
        int cells;
    };
    // The count is the width divided by the height with the remainder dropped: 96/32 = 3, 20/32 =
    // 0, and 33/16 = 2 with one column left over.
    const Case cases[] = {{{96, 32}, 3}, {{64, 32}, 2}, {{20, 32}, 0}, {{33, 16}, 2}};
    TKWTouchButton button;
    for (const Case &c : cases) {
        QPixmap glyph(c.size);
        glyph.fill(Qt::red);
        button.SetGlyph(glyph);
        EXPECT_EQ(button.NumGlyphs(), c.cells) << c.size.width() << "x" << c.size.height();
    }
    // A null pixmap has height 0, so its count of 0 has to be settled without dividing by the
    // height.
    button.SetGlyph(QPixmap());
    EXPECT_EQ(button.NumGlyphs(), 0);
    EXPECT_TRUE(button.Glyph().isNull());
}

TEST(TouchButton, FaceGradientsFrameAndTheRedFrameOfAPressedButton)
{
    ButtonOnForm f;
    TKWTouchButton &b = *f.button;
    b.SetColorStyle(csBlue); // face $FF8000, light $FFFF00, shadow $FF0000
    const QRgb face = Rgb(0xFF8000), light = Rgb(0xFFFF00), shadow = Rgb(0xFF0000), red = Rgb(0x0000FF);

    QImage up = Shot(b);
    // The upper gradient runs from the light colour over rows 2 to 14 (13 rows, so bands 0, 1
    // and 2 all start on row 2 and band 2 shows): 255 + 2·(128 − 255)/31 = 246.8 → 246.
    EXPECT_EQ(At(up, 50, 2), qRgb(0, 246, 255) & 0xFFFFFF);
    EXPECT_EQ(At(up, 50, 14), qRgb(0, 132, 255) & 0xFFFFFF) << "row 14: band 30, 255 − 30·127/31 = 132.1";
    (void)light;
    // Height div 4 is 60 div 4 = 15, the first row after the upper gradient's last row, 14.
    EXPECT_EQ(At(up, 50, 15), face) << "the lower gradient starts at the face at height div 4";
    EXPECT_EQ(At(up, 1, 30), face) << "the inner frame in the face colour";
    EXPECT_EQ(At(up, 0, 30), shadow) << "the rounded outline in the shadow colour";
    EXPECT_EQ(At(up, 2, 30), At(up, 50, 30)) << "no third frame while up";

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(b.Down());
    const QImage down = Shot(b);
    // Rings 0 and 1 replace the outline and the inner frame, and ring 2 covers what is plain
    // gradient while the button is up.
    for (int x : {0, 1, 2})
        EXPECT_EQ(At(down, x, 30), red) << "the triple red frame, ring " << x;
    EXPECT_EQ(At(down, 3, 30), At(up, 3, 30));
    // Row 57 is 60 − 3, the innermost of the three rings at the bottom edge.
    EXPECT_EQ(At(down, 50, 57), red);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_FALSE(b.Down());
    // The whole image is compared, so a release has to restore each pixel that the press changed.
    EXPECT_EQ(Shot(b), up);
}

TEST(TouchButton, DisabledButtonDrawsGreyTextTheSecondCellAndNoRedFrame)
{
    ButtonOnForm f;
    TKWTouchButton &b = *f.button;
    b.SetColorStyle(csChrome);
    QFont big(QStringLiteral("Noto Sans CJK SC"));
    big.setPixelSize(22);
    big.setBold(true);
    b.setFont(big);
    b.SetTitleFont(big);
    b.SetFontColor(QColor(0, 0, 160));
    b.SetTitleFontColor(QColor(0, 0, 160));
    b.SetCaption(QStringLiteral("结账"));
    b.SetTitle(QStringLiteral("F12"));
    // Counts exact matches only. Smoothed edge pixels blend the text with the face and are missed,
    // which is why the font is large and bold and the callers ask for just more than 20 pixels.
    auto colouredPixels = [](const QImage &image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(image, x, y) == colour;
        return n;
    };
    const QImage enabled = Shot(b);
    EXPECT_GT(colouredPixels(enabled, qRgb(0, 0, 160) & 0xFFFFFF), 20);
    b.setEnabled(false);
    // The image below is taken between this press and its release, the moment at which an enabled
    // button would show the red frame.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_FALSE(b.Down()) << "a disabled button cannot be pressed";
    const QImage disabled = Shot(b);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(colouredPixels(disabled, qRgb(0, 0, 160) & 0xFFFFFF), 0);
    EXPECT_GT(colouredPixels(disabled, Rgb(0x808080)), 20) << "caption and title in grey";
    EXPECT_EQ(colouredPixels(disabled, Rgb(0x0000FF)), 0) << "never the red pressed frame";

    // A strip of three cells: the disabled button shows the second.
    TKWTouchButton glyphButton(&f.form);
    glyphButton.move(120, 10);
    // Qt does not show a child by itself when it is created after its parent became visible.
    glyphButton.show();
    QPixmap strip(96, 32);
    strip.fill(Qt::transparent);
    {
        // The inner block ends the painter before the strip is handed to SetGlyph, as a pixmap
        // should not be used elsewhere while it is being painted on.
        QPainter p(&strip);
        p.fillRect(0, 0, 32, 32, QColor(0, 200, 0));
        p.fillRect(32, 0, 32, 32, QColor(200, 0, 200));
        p.fillRect(64, 0, 32, 32, QColor(0, 200, 200));
    }
    glyphButton.SetGlyph(strip);
    EXPECT_EQ(At(Shot(glyphButton), 50, 30), qRgb(0, 200, 0) & 0xFFFFFF) << "cell 0, centred";
    glyphButton.setEnabled(false);
    EXPECT_EQ(At(Shot(glyphButton), 50, 30), qRgb(200, 0, 200) & 0xFFFFFF) << "cell 1 when disabled";
    glyphButton.setEnabled(true);
    QTest::mousePress(&glyphButton, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(At(Shot(glyphButton), 51, 31), qRgb(0, 200, 200) & 0xFFFFFF) << "cell 2 pressed, one pixel in";
    QTest::mouseRelease(&glyphButton, Qt::LeftButton, {}, QPoint(50, 30));
    // A picture that names no cells (narrower than high) is drawn whole.
    QPixmap narrow(20, 32);
    narrow.fill(QColor(10, 20, 200));
    {
        // Its bottom-left pixel names the colour that is transparent, as in every glyph.
        QPainter p(&narrow);
        // Without this white pixel the bottom-left corner would be blue, and the blue of the whole
        // picture would count as transparent.
        p.fillRect(0, 31, 1, 1, Qt::white);
    }
    glyphButton.SetGlyph(narrow);
    EXPECT_EQ(glyphButton.NumGlyphs(), 0);
    EXPECT_EQ(At(Shot(glyphButton), 50, 30), qRgb(10, 20, 200) & 0xFFFFFF);
}

TEST(TouchButton, HotKeyDotSitsThreeRightAndEightUp)
{
    // The mark of "." against the same character placed as any other key is placed.
    ButtonOnForm f;
    TKWTouchButton &b = *f.button;
    // With face, light and shadow all white, the gradients and frames vanish and the mark is the
    // only dark thing left to measure.
    b.SetColor(QColor(255, 255, 255));
    b.SetLightColor(QColor(255, 255, 255));
    b.SetShadowColor(QColor(255, 255, 255));
    b.HotKey().SetStyle(hksNone);
    b.HotKey().SetKey(QLatin1Char('.'));
    const QImage marked = Shot(b);

    // A button in the same colours but without a key serves as the blank ground on which the test
    // draws its own dot.
    TKWTouchButton plain(&f.form);
    plain.move(10, 100);
    plain.SetColor(QColor(255, 255, 255));
    plain.SetLightColor(QColor(255, 255, 255));
    plain.SetShadowColor(QColor(255, 255, 255));
    plain.show();
    QImage reference = Shot(plain);
    {
        QPainter p(&reference);
        p.setFont(b.HotKey().Font());
        const int s = p.fontMetrics().height() + 2;
        p.setPen(Qt::black);
        // An ordinary key is centred in a square of side s, 3 pixels from the top and 4 from the
        // left. If the dot drawn here began at (12, 18), the button's own would have to begin at
        // (15, 10).
        DrawCenteredText(p, QStringLiteral("."), QRect(3 + 1, 3, s, s), Qt::AlignHCenter | Qt::TextSingleLine);
    }
    const QRect area(2, 2, 38, 38);
    const QRect dot = Bounds(marked, area, Dark);
    const QRect placed = Bounds(reference, area, Dark);
    ASSERT_FALSE(dot.isEmpty());
    ASSERT_FALSE(placed.isEmpty());
    EXPECT_EQ(dot.topLeft(), placed.topLeft() + QPoint(3, -8));

    // Every corner: the mark's shape sits 3 pixels in from that corner.
    b.HotKey().SetKey(QLatin1Char('1'));
    b.HotKey().SetStyle(hksRectangle);
    b.HotKey().SetPen(QPen(QColor(0, 0, 0)));
    const int s = QFontMetrics(b.HotKey().Font()).height() + 2;
    struct Corner {
        TPosition position;
        QPoint topLeft;
    };
    // With s = 20 the right-hand marks start at column 100 − 3 − 20 = 77 and end at 96, leaving
    // columns 97 to 99 clear. Checking the opposite corner as well proves the side length.
    const Corner corners[] = {{pLeftTop, {3, 3}},
                              {pRightTop, {100 - 3 - s, 3}},
                              {pLeftBottom, {3, 60 - 3 - s}},
                              {pRightBottom, {100 - 3 - s, 60 - 3 - s}}};
    for (const Corner &c : corners) {
        b.HotKey().SetPosition(c.position);
        const QImage image = Shot(b);
        EXPECT_EQ(At(image, c.topLeft.x(), c.topLeft.y()), 0u) << c.position;
        EXPECT_EQ(At(image, c.topLeft.x() + s - 1, c.topLeft.y() + s - 1), 0u) << c.position;
    }
    b.HotKey().SetVisible(false);
    EXPECT_NE(At(Shot(b), 3, 3), 0u) << "a hidden mark is not drawn";
}

TEST(TouchButton, MouseClicksOnReleaseOverTheButtonAndEveryTapOfADoubleClickCounts)
{
    ButtonOnForm f;
    TKWTouchButton &b = *f.button;
    QSignalSpy clicks(&b, &TKWTouchButton::OnClick);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(f.edit->hasFocus()) << "the button never takes the focus";

    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(50, 30));
    // Column 150 lies beyond the button's 100 columns, yet the button still has to receive this
    // release, or it would stay down.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_EQ(clicks.count(), 1) << "released elsewhere: no click";
    EXPECT_FALSE(b.Down());

    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(50, 30));
    // Qt reports the second press of a quick pair to a widget as a double-click event in place of
    // a press. The button has to treat it as a press, so that the release after it brings the
    // count from 2 to 3.
    QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(clicks.count(), 3) << "two quick taps, two clicks";
}

TEST(TouchButton, ModalResultClosesItsDialog)
{
    QDialog dialog;
    auto *ok = new TKWTouchButton(&dialog);
    ok->SetModalResult(QDialog::Accepted);
    auto *cancel = new TKWTouchButton(&dialog);
    cancel->move(0, 70);
    // A value that is neither Accepted nor Rejected shows that the number itself becomes the
    // dialog's result.
    cancel->SetModalResult(7);
    dialog.show();
    QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(dialog.result(), 7);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TouchButton, EnterAndEscReachDefaultAndCancelThroughTheFormsKeys)
{
    struct Case {
        const char *name;
        bool isDefault, isCancel, hidden, disabled;
        int key;
        Qt::KeyboardModifiers modifiers;
        int clicks;
        bool taken;
    };
    // Enter belongs to the Default button with or without Shift, and is used up even if that
    // button is hidden or disabled and so cannot click. Esc is taken only without Shift and only
    // if the Cancel button is visible and enabled; otherwise it goes on to the form.
    const Case cases[] = {
        {"Enter on Default", true, false, false, false, Qt::Key_Return, {}, 1, true},
        {"keypad Enter on Default", true, false, false, false, Qt::Key_Enter, Qt::KeypadModifier, 1, true},
        {"Shift+Enter on Default", true, false, false, false, Qt::Key_Return, Qt::ShiftModifier, 1, true},
        {"Enter on a hidden Default is taken", true, false, true, false, Qt::Key_Return, {}, 0, true},
        {"Enter on a disabled Default is taken", true, false, false, true, Qt::Key_Return, {}, 0, true},
        {"Esc on Cancel", false, true, false, false, Qt::Key_Escape, {}, 1, true},
        {"Shift+Esc on Cancel", false, true, false, false, Qt::Key_Escape, Qt::ShiftModifier, 0, false},
        {"Esc on a hidden Cancel", false, true, true, false, Qt::Key_Escape, {}, 0, false},
        {"Esc on a disabled Cancel", false, true, false, true, Qt::Key_Escape, {}, 0, false},
        {"Enter on Cancel", false, true, false, false, Qt::Key_Return, {}, 0, false},
        {"Esc on Default", true, false, false, false, Qt::Key_Escape, {}, 0, false},
        {"a letter", true, true, false, false, Qt::Key_A, {}, 0, false},
    };
    for (const Case &c : cases) {
        // A new form for each case starts passedOn at 0 and carries over no button from the case
        // before.
        KeyForm form;
        form.resize(200, 100);
        auto *b = new TKWTouchButton(&form);
        b->SetDefault(c.isDefault);
        b->SetCancel(c.isCancel);
        // A child hidden explicitly stays hidden when its parent is shown, so this may come before
        // form.show().
        b->setHidden(c.hidden);
        b->setEnabled(!c.disabled);
        form.show();
        form.setFocus();
        QSignalSpy clicks(b, &TKWTouchButton::OnClick);
        QTest::keyClick(&form, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(clicks.count(), c.clicks) << c.name;
        EXPECT_EQ(form.passedOn, c.taken ? 0 : 1) << c.name;
    }
}

TEST(TouchButton, DialogKeyEndsAPressedLook)
{
    ButtonOnForm f;
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_TRUE(f.button->Down());
    // The event goes straight to TouchDialogKey, because Qt uses Tab to move the focus and a
    // form's keyPressEvent may not see it. False means the key was not taken, yet the pressed look
    // has to end all the same.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_FALSE(TouchDialogKey(&f.form, &tab));
    EXPECT_FALSE(f.button->Down());
}

TEST(TouchPanel, PaintsBevelsAndItsColourWithoutACaption)
{
    QWidget form;
    form.resize(420, 320);
    auto *panel = new TKWTouchPanel(&form);
    EXPECT_EQ(panel->size(), QSize(400, 300));
    panel->resize(60, 40);
    panel->SetColor(QColor(10, 120, 200));
    panel->SetBorderWidth(2);
    panel->SetBevelInner(bvLowered);
    form.show();
    // From the left, column 0 is the outer bevel, 1 and 2 the border, 3 the inner bevel, and the
    // interior starts at 4. The right side mirrors this from column 59, with the inner bevel at
    // 56. A lowered bevel swaps light and dark.
    const QImage image = Shot(*panel);
    const QRgb light = KWColor(clBtnHighlight).rgb() & 0xFFFFFF, dark = KWColor(clBtnShadow).rgb() & 0xFFFFFF;
    EXPECT_EQ(At(image, 0, 20), light) << "raised outer bevel";
    EXPECT_EQ(At(image, 59, 20), dark);
    EXPECT_EQ(At(image, 1, 20), qRgb(10, 120, 200) & 0xFFFFFF) << "border in the panel's colour";
    EXPECT_EQ(At(image, 3, 20), dark) << "lowered inner bevel";
    EXPECT_EQ(At(image, 56, 20), light);
    EXPECT_EQ(At(image, 30, 20), qRgb(10, 120, 200) & 0xFFFFFF);
}
