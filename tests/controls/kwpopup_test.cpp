/*
 * Checks the notes a TKWPopUp opens at the edge of the work area, first as plain geometry and then
 * as live windows. The PopUpEdges cases pass rectangles and colours to the placing, stacking,
 * sliding and blending code and open no window. The PopUpNotes cases open a note through ShowNote
 * and call its timer handlers directly, so sliding and time-out need no real waiting. A closed
 * note is freed by a deferred delete, so cases that check this send that event themselves before
 * they look at their QPointer.
 */
#include "controls/kwpopup.h"
#include "tests/controls/formfixture.h"
#include "tests/support/notes.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace {

const QRect kScreen(0, 0, 1024, 768);

// Shows a note of `popUp`: the note that opened (the application's list of windows has no order,
// so an older note is never taken for it), or null.
TfrmKWPopUp *ShowNote(TKWPopUp &popUp)
{
    // Taken before ShowPopUp; afterwards the new note would be in this list too and none would
    // count as new.
    const QList<TfrmKWPopUp *> before = OpenNotes();
    if (!popUp.ShowPopUp())
        return nullptr;
    for (TfrmKWPopUp *note : OpenNotes())
        if (!before.contains(note))
            return note;
    return nullptr;
}

} // namespace

TEST(PopUpEdges, PanelEdgeFromScreenAndWorkArea)
{
    // The edge is the side where the available area falls short of the screen: a height of 728 out
    // of 768 leaves 40 pixels at the bottom, or at the top when the area starts at y = 40.
    const struct {
        QRect available;
        int edge;
    } cases[] = {
        {QRect(0, 0, 1024, 728), kEdgeBottom},
        {QRect(0, 40, 1024, 728), kEdgeTop},
        {QRect(60, 0, 964, 768), kEdgeLeft},
        {QRect(0, 0, 964, 768), kEdgeRight},
        {kScreen, kEdgeBottom}, // no panel: notes still open at the bottom corner
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaskbarEdge(kScreen, c.available), c.edge) << c.edge;
    EXPECT_EQ(TaskbarEdge(QRect(), QRect()), kEdgeUnknown);
}

TEST(PopUpEdges, NotesStackAboveEachOtherUntilTheWorkAreaIsFull)
{
    TNoteGeometry g;
    g.Height = 120;
    // The fourth note needs the bottom at 366 + 120 + 2 = 488 at least.
    for (const int bottom : {488, 487}) {
        const QRect workArea(0, 0, 1024, bottom);
        TNoteStack stack;
        QList<int> offsets;
        for (int i = 0; i < 4; ++i) {
            const std::optional<int> offset = stack.Place(kEdgeBottom, workArea, g);
            if (!offset)
                break;
            offsets << *offset;
            // For the fourth note the top is 488 - 2 - 120 - 366 = 0, which just fits. With a
            // bottom of 487 it would be -1, so Place returns nothing and the loop stops at three.
            EXPECT_EQ(NoteRect(kEdgeBottom, workArea, *offset, g),
                      QRect(1024 - 148 - 16, bottom - 2 - 120 - *offset, 148, 120));
            // The next offset grows by the height and the margin, 120 + 2 = 122.
            stack.Advance(kEdgeBottom, true, g.Height, g.Marge);
        }
        EXPECT_EQ(offsets, (bottom == 488 ? QList<int>{0, 122, 244, 366} : QList<int>{0, 122, 244}));
    }
}

TEST(PopUpEdges, WithoutCascadingEveryNoteOpensAtTheEdge)
{
    TNoteStack stack;
    TNoteGeometry g;
    for (int i = 0; i < 3; ++i) {
        // An empty optional never equals 0, so a note that finds no place fails here as well.
        EXPECT_EQ(stack.Place(kEdgeBottom, kScreen, g), 0);
        stack.Advance(kEdgeBottom, false, g.Height, g.Marge);
    }
    EXPECT_EQ(stack.Count(), 3);
}

TEST(PopUpEdges, AMovedPanelStartsTheStackAgain)
{
    TNoteStack stack;
    TNoteGeometry g;
    stack.Place(kEdgeBottom, kScreen, g);
    stack.Advance(kEdgeBottom, true, g.Height, g.Marge);
    // The first note moved the offset on to 121 + 2 = 123 at the bottom edge; a different edge
    // brings it back to 0.
    EXPECT_EQ(stack.Place(kEdgeTop, kScreen, g), 0);
    EXPECT_EQ(stack.Count(), 1);
    stack.NoteClosed();
    stack.NoteClosed(); // never below none
    EXPECT_EQ(stack.Count(), 0);
}

TEST(PopUpEdges, PlacesByEdge)
{
    const QRect workArea(60, 40, 900, 700); // right 960, bottom 740
    TNoteGeometry g;
    // A default note is 148 x 121, kept 16 pixels from the side and 2 from the top or bottom of
    // the work area. The offset of 10 pushes it down from a top panel and up for the other three
    // edges, so the left case has its top at 740 - 2 - 121 - 10 = 607.
    const struct {
        int edge;
        QRect rect;
    } cases[] = {
        {kEdgeLeft, QRect(76, 740 - 2 - 121 - 10, 148, 121)},
        {kEdgeTop, QRect(960 - 148 - 16, 40 + 2 + 10, 148, 121)},
        {kEdgeRight, QRect(960 - 148 - 16, 740 - 2 - 121 - 10, 148, 121)},
        {kEdgeBottom, QRect(960 - 148 - 16, 740 - 2 - 121 - 10, 148, 121)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteRect(c.edge, workArea, 10, g), c.rect) << c.edge;
}

TEST(PopUpEdges, SlidesInByTheSpeedAndOutAgain)
{
    const QRect full(800, 600, 148, 120);
    QRect r = CollapsedNoteRect(kEdgeBottom, full);
    EXPECT_EQ(r, QRect(800, 720, 148, 1));
    QList<int> heights;
    while (r != full) {
        // The speed is added to the one-pixel strip, 1 to 41 to 81; the next sum, 121, would pass
        // the full 120, so the step returns the full rectangle.
        r = ScrollInStep(kEdgeBottom, r, full, 40);
        heights << r.height();
        // QRect::bottom() is y + height - 1, so the full note ends on row 719 while the collapsed
        // strip lies on row 720. The note stays one row low until its last step.
        EXPECT_EQ(r.bottom(), full.bottom() + (r == full ? 0 : 1)) << "grows upwards";
    }
    EXPECT_EQ(heights, (QList<int>{41, 81, 120})); // three steps, the last to the full size

    // Sliding out: 80, 40, then nothing is left.
    std::optional<QRect> out = full;
    QList<int> shrinking;
    // An empty result ends the loop, so *out is read only while a rectangle is left.
    while ((out = ScrollOutStep(kEdgeBottom, *out, 40)))
        shrinking << out->height();
    EXPECT_EQ(shrinking, (QList<int>{80, 40}));

    // A right-hand panel: the note grows leftwards.
    QRect side = CollapsedNoteRect(kEdgeRight, full);
    side = ScrollInStep(kEdgeRight, side, full, 50);
    // The left edge moves to 948 - 50 = 898 and the width is 1 + 50 = 51, which leaves the right
    // edge on column 948, one past the full note.
    EXPECT_EQ(side, QRect(full.x() + 148 - 50, 600, 51, 120));
}

TEST(PopUpEdges, GradientBlendsFromTheFirstColourToTheSecond)
{
    const QColor c1(0x99, 0xCC, 0xFF), c2(Qt::white);
    EXPECT_EQ(BlendColor(c1, c2, 1, 11), c1);
    EXPECT_EQ(BlendColor(c1, c2, 11, 11), c2);
    // Steps count from 1, so step 6 of 11 is (6 - 1) / (11 - 1), one half. Red goes from 153 to
    // 255 and gives 204 (0xCC); green goes from 204 to 255 and gives 229.5, rounded up to 230
    // (0xE6).
    EXPECT_EQ(BlendColor(c1, c2, 6, 11), QColor(0xCC, 0xE6, 0xFF)); // halfway, rounded
}

class PopUpNotes : public FormTest {
protected:
    PopUpNotes()
    {
        popUp.Text = QStringLiteral("3号桌催菜");
        popUp.Title = QStringLiteral("系统提示");
        popUp.TimeOut = 3;
        popUp.ScrollSpeed = 40;
        // A height of 120 at a speed of 40 makes the slide exactly three steps, which the cases
        // count on.
        popUp.Geometry.Height = 120;
        popUp.Options &= ~KWAutoOpenURL; // no browser in tests
        QScreen *screen = QGuiApplication::primaryScreen();
        // Taken from the real screen, so the expected rectangles hold whatever size the platform
        // reports.
        workArea = screen->availableGeometry();
        edge = TaskbarEdge(screen->geometry(), workArea);
    }
    // A note a case leaves open (one that failed half-way) is closed and freed with its case.
    ~PopUpNotes() override { CloseNotes(); }

    // Members are destroyed after the destructor body, so CloseNotes runs while the component its
    // notes belong to still exists.
    TKWPopUp popUp;
    QRect workArea;
    int edge = kEdgeUnknown;
};

TEST_F(PopUpNotes, NoteSlidesInStaysForItsTimeAndSlidesOut)
{
    QPointer<TfrmKWPopUp> note = ShowNote(popUp);
    ASSERT_TRUE(note);
    const QRect full = NoteRect(edge, workArea, 0, popUp.Geometry);
    EXPECT_EQ(note->FullRect(), full);
    EXPECT_EQ(note->geometry(), CollapsedNoteRect(edge, full));
    EXPECT_TRUE(note->tmrScroll->isActive());
    EXPECT_EQ(note->tmrScroll->interval(), 25);

    int steps = 0;
    // The limit of 10 turns a slide that never finishes into a failed count instead of a hang.
    while (note->tmrScroll->isActive() && steps < 10) {
        note->tmrScrollTimer();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(note->geometry(), full);
    EXPECT_TRUE(note->tmrExit->isActive());
    EXPECT_EQ(note->tmrExit->interval(), 3000); // fully open for the time-out

    note->tmrExitTimer();
    EXPECT_FALSE(note->tmrExit->isActive());
    EXPECT_TRUE(note->tmrScrollDown->isActive());
    // The QPointer is tested on every round because the note may go away during its last step.
    while (note && note->tmrScrollDown->isActive())
        note->tmrScrollDownTimer();
    // No event loop is running here to carry out the deferred delete, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(note); // freed itself
    EXPECT_EQ(popUp.Stack().Count(), 0);
}

// The hints that keep the person's window and focus; that a desktop keeps them is
// PopUpDesktop.NoteNeverTakesTheFocus (controls_desktop_tests, on its own Xvfb): offscreen,
// every window shown is activated whatever it asks.
TEST_F(PopUpNotes, NoteAsksNeverToBeActivated)
{
    TfrmKWPopUp *note = ShowNote(popUp);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(note->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Compares the whole window type; testFlag(Qt::Tool) would also accept a splash screen, whose
    // bits include those of Qt::Tool.
    EXPECT_EQ(note->windowType(), Qt::Tool);
    EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
}

TEST_F(PopUpNotes, ClickOnTheTextFiresTheEventAndCloses)
{
    // None means the signal must not fire; the other two say which object it has to pass as its
    // sender.
    enum Sender { None, Note, Component };
    struct Case {
        bool hyperlink;
        Qt::MouseButton button;
        Sender click;
        Sender urlClick;
    } cases[] = {
        {false, Qt::LeftButton, Note, None},
        {true, Qt::LeftButton, None, Note},
        {true, Qt::RightButton, Component, None},
    };
    popUp.URL = QStringLiteral("http://127.0.0.1/kitchen");
    for (const Case &c : cases) {
        popUp.Options.setFlag(KWAllowHyperlink, c.hyperlink);
        QPointer<TfrmKWPopUp> note = ShowNote(popUp);
        ASSERT_TRUE(note);
        // Slid fully open first, so the label is on screen to take the click.
        while (note->tmrScroll->isActive())
            note->tmrScrollTimer();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
        const auto expected = [&](Sender s) -> QObject * {
            if (s == Note)
                return note.data();
            return s == Component ? &popUp : nullptr;
        };
        // Resolved before the click, because the QPointer is null once the note is freed. Later
        // only the addresses are compared.
        const QObject *wantClick = expected(c.click), *wantUrl = expected(c.urlClick);
        QObject *clickSender = nullptr, *urlSender = nullptr;
        QString url;
        auto clicks = QObject::connect(&popUp, &TKWPopUp::OnClick, [&](QObject *sender) {
            clickSender = sender;
            note->CloseNote(); // inside the handler this only hides the note
            EXPECT_TRUE(note);
        });
        auto urls = QObject::connect(&popUp, &TKWPopUp::OnURLClick, [&](QObject *sender, const QString &u) {
            urlSender = sender;
            url = u;
        });
        QTest::mouseClick(note->lblText, c.button);
        // The handlers hold references to locals of this round while popUp lives on, so they must
        // be gone before the next round.
        QObject::disconnect(clicks);
        QObject::disconnect(urls);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(note) << "closed after the click";
        EXPECT_EQ(clickSender, wantClick);
        EXPECT_EQ(urlSender, wantUrl);
        EXPECT_EQ(url, c.urlClick == None ? QString() : popUp.URL);
        EXPECT_EQ(popUp.Stack().Count(), 0); // counted off once
    }
}

TEST_F(PopUpNotes, NoteTakesItsConfiguredSize)
{
    TKWPopUp msn;
    msn.Geometry.Width = 200;
    msn.Geometry.Height = 100;
    msn.Options.setFlag(KWSystemFont); // changes nothing
    TfrmKWPopUp *note = ShowNote(msn);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->FullRect().size(), QSize(200, 100));
    // msn is a local that ends before the fixture's destructor runs, so its note is closed here
    // while the component still exists.
    note->CloseNote();
}
