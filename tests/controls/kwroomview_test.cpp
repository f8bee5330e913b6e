/*
 * Tests a scrolling view that leaves drawing and item ownership to its user. The fixture plays
 * that user: it lists raw pointers to its own records in the view, draws an item whenever the view
 * asks for one, and notes each request so tests can compare the exact sequence. Drawing goes to a
 * canvas and becomes visible once it is copied to the picture, which is what the pixel checks
 * read. Further tests cover clearing, scrolled mouse coordinates, keys and wheel, resizing, and
 * child widgets placed in the content.
 */
#include "controls/kwroomview.h"
#include "tests/controls/formfixture.h"
#include "tests/support/gtestqt.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

// A user of the item-map protocol: tiles 50 high, one per row, drawn blue or, selected, red.
class RoomView : public FormTest {
protected:
    // The handler is connected before any item exists, so every draw request of a test is
    // recorded. It paints item->Rect on the view's canvas in content coordinates.
    RoomView()
    {
        view->setGeometry(10, 10, 200, 100);
        QObject::connect(view, &TKWRoomView::OnDrawItem, [this](int index, bool selected) {
            drawn.push_back({index, selected});
            QPainter *canvas = view->GetCanvas();
            canvas->fillRect(view->Items()[index]->Rect, selected ? Qt::red : Qt::blue);
        });
    }

    // The view goes first: its OnClearItems handlers still reach this fixture's records.
    ~RoomView() override { delete view; }

    // Items are stacked without gaps: fill(3) gives rows at 0, 50 and 100 and a view height of
    // 150. Nothing is drawn until the test calls RedrawItems() or SelectItem().
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<TRoomItem>();
            item->Rect = QRect(0, i * 50, 100, 50);
            // The raw pointer goes to the view first, because item is empty once it has been moved
            // into records.
            view->Items().append(item.get());
            records.push_back(std::move(item));
        }
        view->SetViewHeight(count * 50);
    }

    // Reads the copied picture, not the canvas, so it shows what the last copy contained.
    QColor shown(int x, int y) const { return view->Image()->Picture().pixelColor(x, y); }

    TKWRoomView *view = new TKWRoomView(form.get());
    // Owns the items whose addresses the view lists, so a record must leave the view's list before
    // it is freed here.
    std::vector<std::unique_ptr<TRoomItem>> records;
    std::vector<std::pair<int, bool>> drawn;
};

using Draws = std::vector<std::pair<int, bool>>;

TEST_F(RoomView, StartsEmptyWithoutSelection)
{
    EXPECT_EQ(view->ItemIndex(), -1);
    EXPECT_TRUE(view->Items().isEmpty());
    EXPECT_EQ(view->Image()->height(), 0);
    EXPECT_EQ(view->BackColor(), 0u);
}

TEST_F(RoomView, SelectionRedrawsOnlyTheTwoItemsConcerned)
{
    fill(3);
    view->RedrawItems();
    EXPECT_EQ(drawn, (Draws{{0, false}, {1, false}, {2, false}}));

    struct Step {
        int select;
        Draws draws;
    };
    // The steps build on each other, as each one starts from the index the previous one left.
    // Going from 1 to 2 draws item 1 unselected and then item 2 selected; going from 2 to -1 only
    // undraws item 2.
    const Step steps[] = {
        {1, {{1, true}}},   {2, {{1, false}, {2, true}}},
        {-1, {{2, false}}}, {7, {}}, // beyond the list: stored, nothing drawn
        {0, {{0, true}}},            // and the stale index is not redrawn either
    };
    for (const Step &step : steps) {
        // Forget the draws of the previous step so that the comparison sees this step alone.
        drawn.clear();
        view->SelectItem(step.select);
        EXPECT_EQ(view->ItemIndex(), step.select);
        EXPECT_EQ(drawn, step.draws) << step.select;
    }
    EXPECT_EQ(shown(10, 10), QColor(Qt::red));
    // Item 2 covers rows 100 to 149 and was deselected two steps before the end, so it must be
    // blue again while item 0 is red.
    EXPECT_EQ(shown(10, 110), QColor(Qt::blue));
}

TEST_F(RoomView, ThePictureIsTheLastCopyAndUncoveredAreasKeepWhatTheyHad)
{
    view->SetBackColor(0x00FF00); // green
    fill(2);
    view->RedrawItems();
    EXPECT_EQ(view->Image()->height(), 100);
    // Items are 100 wide, so x = 150 lies beside them.
    EXPECT_EQ(shown(150, 10), QColor(Qt::green)); // no item covers it: the fresh brush colour

    // Drawing between copies is not shown until the next copy.
    view->GetCanvas()->fillRect(QRect(0, 0, 10, 10), Qt::yellow);
    EXPECT_EQ(shown(5, 5), QColor(Qt::blue));
    view->UpdateImage();
    EXPECT_EQ(shown(5, 5), QColor(Qt::yellow));
    view->RedrawItems();
    // Item 0 covers the yellow square, so redrawing it paints over the canvas and copies the
    // result.
    EXPECT_EQ(shown(5, 5), QColor(Qt::blue));
}

TEST_F(RoomView, ClearAsksTheUserToFreeItsRecordsAndEmptiesThePicture)
{
    fill(3);
    view->RedrawItems();
    view->SelectItem(1);
    // Clear() resets the height and the picture by itself, but the list is emptied by the
    // OnClearItems handler; the selected index of 1 survives as well.
    view->Clear(); // nobody frees the records: they stay listed
    EXPECT_EQ(view->Items().size(), 3);
    EXPECT_EQ(view->ViewHeight(), 0);
    EXPECT_EQ(view->Image()->height(), 0);
    EXPECT_EQ(view->ItemIndex(), 1);

    QObject::connect(view, &TKWRoomView::OnClearItems, [this] {
        // The list is emptied before the records are freed, so the view holds no pointers to
        // deleted items in between.
        view->Items().clear();
        records.clear();
    });
    view->Clear();
    EXPECT_TRUE(view->Items().isEmpty());
}

TEST_F(RoomView, MouseReportsContentCoordinatesAfterScrolling)
{
    fill(20);
    view->RedrawItems();
    showForm();
    // Twenty items make the content 1000 high in a view of 100, which leaves room to scroll by
    // 200.
    view->verticalScrollBar()->setValue(200);
    EXPECT_EQ(view->ViewTop(), 200);
    QSignalSpy downs(view, &TKWRoomView::OnMouseDown);
    QSignalSpy clicks(view, &TKWRoomView::OnClick);
    // The image moves with the content, so the viewport's point (30, 0) maps to (30, 200) on it
    // after scrolling.
    const QPoint topEdge = view->Image()->mapFrom(view->viewport(), QPoint(30, 0));
    QTest::mouseClick(view->Image(), Qt::LeftButton, {}, topEdge);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][2].toPoint(), QPoint(30, 200));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(view->hasFocus());
}

TEST_F(RoomView, ArrowAndPageKeysGoToTheUserWhileTheWheelScrolls)
{
    fill(20);
    view->RedrawItems();
    showForm();
    view->setFocus();
    QSignalSpy keys(view, &TKWRoomView::OnKeyDown);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right})
        QTest::keyClick(view, key);
    EXPECT_EQ(keys.count(), 4);
    EXPECT_EQ(keys[1][0].toInt(), int(Qt::Key_PageDown));
    // The keys were reported but did not scroll; moving is left to whoever handles OnKeyDown.
    EXPECT_EQ(view->ViewTop(), 0);

    const QPoint inside(50, 50);
    // An angle delta of -120 is one notch of a usual wheel, turned towards the user, which scrolls
    // down.
    QWheelEvent wheel(inside, view->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(view->ViewTop(), 0);
}

TEST_F(RoomView, ResizingRaisesOnResizeAndKeepsThePictureUntilRedrawn)
{
    fill(2);
    view->RedrawItems();
    showForm();
    const int oldWidth = view->Image()->Picture().width();
    QSignalSpy resized(view, &TKWRoomView::OnResize);
    view->resize(300, 100);
    EXPECT_EQ(resized.count(), 1);
    // The drawing size follows the viewport at once, but the picture is still the last copy, and
    // only the redraw brings it to the new width.
    EXPECT_EQ(view->Image()->Picture().width(), oldWidth);
    EXPECT_EQ(view->BitmapSize().width(), view->viewport()->width());
    view->RedrawItems();
    EXPECT_EQ(view->Image()->Picture().width(), view->viewport()->width());
}

TEST_F(RoomView, WidgetsPutIntoTheContentScrollWithIt)
{
    showForm();
    auto *tile = new QLabel("A01", view->Content());
    tile->setGeometry(0, 400, 80, 40);
    tile->show();
    // The tile ends at 400 + 40 = 440, so the content has to grow to at least that for the scroll
    // bar to reach it.
    EXPECT_GE(view->Content()->height(), 440);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // The tile starts at 400, far below the 100-pixel view, so its top can be inside the viewport
    // only if it scrolled along.
    EXPECT_LT(tile->mapTo(view->viewport(), QPoint(0, 0)).y(), view->viewport()->height());
}

} // namespace

namespace {

TEST_F(RoomView, AViewSizedBeforeItIsShownDrawsAcrossItsClientWidth)
{
    fill(1); // the form is not shown: Qt has not delivered the view's resize yet
    EXPECT_EQ(view->BitmapSize().width(), view->viewport()->width());
    // Of the view's 200 pixels at most 14 may be lost to its frame, so a narrower size left from
    // before setGeometry() would be noticed.
    EXPECT_GT(view->BitmapSize().width(), 185);
}

} // namespace
