// The splitter: which control it resizes, the limits, snapping and cancelling with Esc.
#include "controls/kwpanel.h"
#include "controls/kwsplitter.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Splitter : public FormTest {
protected:
    // Builds a form of 300 by 300 with the bottom panel 100 high and the client panel filling the
    // rest. The final Realign() settles the geometry that the tests measure from.
    Splitter()
    {
        form->resize(300, 300);
        SetAlign(bottom, alBottom);
        bottom->resize(300, 100);
        SetAlign(client, alClient);
        showForm();
        Realign(form.get());
    }
    // y is in the splitter's own coordinates and may lie outside it, as it does in a real drag
    // with the mouse held.
    void mouse(QEvent::Type type, int y, Qt::MouseButtons buttons)
    {
        const QPointF at(10, y);
        QMouseEvent e(type, at, splitter->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(splitter, &e);
    }
    // Drags from the splitter's row 2 by dy pixels (up is negative).
    void drag(int dy, bool release = true)
    {
        // Only the distance from the pressed row counts: drag(-50) moves to y = 2 - 50 = -48.
        // Without release the drag stays open, so a test can look at the state in between and
        // finish it itself.
        mouse(QEvent::MouseButtonPress, 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, 2 + dy, Qt::LeftButton);
        if (release)
            mouse(QEvent::MouseButtonRelease, 2 + dy, Qt::NoButton);
    }
    TKWPanel *bottom = new TKWPanel(form.get());
    TKWSplitter *splitter = new TKWSplitter(form.get());
    TKWPanel *client = new TKWPanel(form.get());
    QSignalSpy moved{splitter, &TKWSplitter::OnMoved};
};

TEST_F(Splitter, SitsAboveTheControlItResizes)
{
    // The fixture aligns only the two panels; the splitter is at the bottom of its own accord.
    EXPECT_EQ(splitter->Align(), alBottom);
    EXPECT_EQ(splitter->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(bottom->geometry(), QRect(0, 200, 300, 100));
    // Its top is 300 - 100 - 5 = 195, directly above the bottom panel.
    EXPECT_EQ(splitter->geometry(), QRect(0, 195, 300, 5));
    EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 195));
}

TEST_F(Splitter, DraggingUpGrowsTheBottomControlAndShrinksTheClient)
{
    drag(-50, false);
    EXPECT_EQ(splitter->ResizedControl(), bottom);
    EXPECT_EQ(bottom->height(), 100) << "a line shows the new place first";
    mouse(QEvent::MouseButtonRelease, -48, Qt::NoButton);
    EXPECT_EQ(bottom->geometry(), QRect(0, 150, 300, 150));
    EXPECT_EQ(splitter->geometry(), QRect(0, 145, 300, 5));
    EXPECT_EQ(client->height(), 145);
    EXPECT_EQ(moved.count(), 2) << "once for the new size, once for the end of sizing";
    EXPECT_EQ(splitter->ResizedControl(), nullptr);
}

TEST_F(Splitter, StopsAtTheLargestSize)
{
    // 300 - MinSize 30 - (100 + 5 aligned at the edges) + 100.
    drag(-500);
    EXPECT_EQ(bottom->height(), 265);
    // What remains above is 300 - 265 - 5 = 30, which is MinSize, so the limit protects the client
    // panel.
    EXPECT_EQ(client->height(), 30);
}

TEST_F(Splitter, SnapsToNothingAtMinSizeAndNotWithoutAutoSnap)
{
    // 100 - 80 = 20 is below MinSize 30, so the panel snaps to 0 and the splitter comes to rest at
    // the form's lower edge, 300 - 5 = 295.
    drag(80);
    EXPECT_EQ(bottom->height(), 0);
    EXPECT_EQ(splitter->geometry(), QRect(0, 295, 300, 5));

    drag(-100);
    EXPECT_EQ(bottom->height(), 100) << "the splitter still finds the collapsed control";

    splitter->SetAutoSnap(false);
    // 100 - 90 = 10 would snap as well; with AutoSnap off the size stops at MinSize 30 instead.
    drag(90);
    EXPECT_EQ(bottom->height(), 30);
}

TEST_F(Splitter, EscLeavesTheSizeAsItWas)
{
    drag(-60, false);
    // The key goes to the form, not the splitter, so a running drag must catch Esc wherever the
    // focus is.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(splitter->ResizedControl(), nullptr);
    // The late release belongs to a drag already cancelled and must not apply its size.
    mouse(QEvent::MouseButtonRelease, -58, Qt::NoButton);
    EXPECT_EQ(bottom->height(), 100);
    // Only the end of sizing is reported; the signal for a new size is absent.
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(Splitter, OnCanResizeMayRefuseASize)
{
    splitter->OnCanResize = [](int &newSize, bool &accept) { accept = newSize <= 120; };
    drag(-10);
    EXPECT_EQ(bottom->height(), 110);
    // 110 + 50 = 160 exceeds the handler's 120, so the whole step is refused and not cut down to
    // 120.
    drag(-50);
    EXPECT_EQ(bottom->height(), 110);
}

TEST_F(Splitter, UpdateStyleResizesWhileDragging)
{
    splitter->SetResizeStyle(rsUpdate);
    drag(-20, false);
    // The size already applies before the release, unlike the default style, which shows a line
    // until then.
    EXPECT_EQ(bottom->height(), 120);
    mouse(QEvent::MouseButtonRelease, -18, Qt::NoButton);
    EXPECT_EQ(bottom->height(), 120);
}

} // namespace
