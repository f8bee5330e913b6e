/*
 * Exercises the touch grid TKWTouchView and the caption wrapper WrapTouchCaption through public
 * calls, simulated mouse and key input, and pixels read back from a grab. Most tests build a View,
 * whose fixed size makes page sizes and cell rectangles exact numbers. Paging cells go through the
 * same ItemRect call as items, with -2 for prior and -3 for next. Clicks are posted, not raised at
 * once, so a test must run processEvents before it reads them. The signal spies are not cleared,
 * so the counts expected within one test add up from step to step.
 */
#include "touchcontrols/kwtouchview.h"
#include "tests/touchcontrols/pixels.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown view of 2 rows × 3 columns whose inside is 300 × 200 (a 3-pixel border all round),
// so a cell is 100 × 100 unless paging bars take their room.
struct View {
    // Owns the view: `view` is a child of this widget and is deleted with it, which is why the raw
    // pointer below needs no delete.
    QWidget form;
    TKWTouchView *view;
    View(TUpDownButtonStyle style, int items, TUpDownStyle arrows = usUpDown)
    {
        form.resize(400, 300);
        view = new TKWTouchView(&form);
        // The size must be set before the counts, because writing a column or row count fits it to
        // the size at that moment. With the inside at 300 × 200, 3 columns and 2 rows give cells
        // of 100 × 100 and are kept as asked.
        view->resize(306, 206);
        view->SetUpDownButtonStyle(style);
        view->SetUpDownStyle(arrows);
        view->SetColCount(3);
        view->SetRowCount(2);
        for (int i = 0; i < items; ++i)
            view->Items().Add(QStringLiteral("菜%1").arg(i));
        form.show();
    }
    // Asks for the rectangle at the time of the call, so the result holds only for the page now
    // shown. It takes -2 and -3 as well, for the paging cells.
    QPoint centre(int index) const { return view->ItemRect(index).center(); }
    // The item counts of the pages, read by showing each page.
    std::vector<int> pageSizes()
    {
        // Walks forward through the pages and leaves the view on the last one, so a caller that
        // needs another page must set it again. With no items there are no pages and the result is
        // empty.
        std::vector<int> sizes;
        for (int p = 0; p < view->GetPageCount(); ++p) {
            view->SetPageIndex(p);
            EXPECT_EQ(view->GetPageIndex(), p);
            // Both ends are inclusive, hence the + 1: a page showing items 5 to 8 counts 4.
            sizes.push_back(view->LastShownIndex() - view->TopIndex() + 1);
        }
        return sizes;
    }
};

const char *Name(TUpDownButtonStyle style)
{
    // The last branch catches whatever is neither ubBar nor ubTwoButton, so a further style would
    // be reported as ubOneButton until it gets a branch here.
    return style == ubBar ? "ubBar" : style == ubTwoButton ? "ubTwoButton" : "ubOneButton";
}

} // namespace

TEST(TouchViewPages, PageCountsAndItemsPerPageUnderEachPagingStyle)
{
    struct Case {
        TUpDownButtonStyle style;
        int items;
        std::vector<int> pages;
    };
    // Bars take room from the cells but not their number, so a ubBar page holds 6. Buttons take
    // whole cells, and only once the items exceed 6. With ubTwoButton an end page gives up one
    // cell and a middle page two: 15 items split into 5, 4, 4 and 2. With ubOneButton prior and
    // next share one cell, so a middle page still holds 5: 11 items split into 5, 5 and 1.
    const Case cases[] = {
        {ubBar, 0, {}},
        {ubBar, 6, {6}},
        {ubBar, 7, {6, 1}},
        {ubBar, 10, {6, 4}},
        {ubBar, 11, {6, 5}},
        {ubBar, 13, {6, 6, 1}},
        {ubTwoButton, 6, {6}},
        {ubTwoButton, 7, {5, 2}},
        {ubTwoButton, 10, {5, 5}},
        {ubTwoButton, 11, {5, 4, 2}},
        {ubTwoButton, 15, {5, 4, 4, 2}},
        {ubOneButton, 6, {6}},
        {ubOneButton, 7, {5, 2}},
        {ubOneButton, 10, {5, 5}},
        {ubOneButton, 11, {5, 5, 1}},
    };
    for (const Case &c : cases) {
        View v(c.style, c.items);
        EXPECT_EQ(v.view->GetPageCount(), int(c.pages.size())) << Name(c.style) << " " << c.items;
        const std::vector<int> sizes = v.pageSizes();
        EXPECT_EQ(sizes, c.pages) << Name(c.style) << " " << c.items;
        // The pages follow each other without a gap or an overlap.
        int next = 0;
        // Sizes alone would not show which items a page holds, so the first index is checked too.
        // For 11 items under ubTwoButton the pages must start at 0, 5 and 9.
        for (int p = 0; p < v.view->GetPageCount(); ++p) {
            v.view->SetPageIndex(p);
            EXPECT_EQ(v.view->TopIndex(), next) << Name(c.style) << " " << c.items << " page " << p;
            next = v.view->LastShownIndex() + 1;
        }
    }
}

TEST(TouchViewPages, CellsAndPagingItemsOfAPage)
{
    struct Case {
        const char *name;
        TUpDownButtonStyle style;
        TUpDownStyle arrows;
        int items;
        int page;
        std::vector<std::pair<int, QRect>> cells; // item (or -2 prior, -3 next) → rectangle
    };
    // A null rectangle in the table means "not shown on this page"; the loop below then accepts
    // whatever empty rectangle the view returns, not just this one.
    const QRect none;
    // The numbers follow from the 300 × 200 inside starting at (3, 3). Half buttons are 49 with a
    // gap of 2: 103 + 49 + 2 = 154. A bar is 32 thick, so one bar leaves rows of (200 - 32) / 2 =
    // 84 and two leave (200 - 64) / 2 = 68. Upright bars leave (300 - 64) / 3 = 78 for a column,
    // and the 2 pixels left over stay between the last column, ending at 269, and the next bar at
    // 271.
    const Case cases[] = {
        {"two buttons, 6 items: no paging items",
         ubTwoButton,
         usUpDown,
         6,
         0,
         {{0, {3, 3, 100, 100}}, {5, {203, 103, 100, 100}}, {-2, none}, {-3, none}}},
        {"two buttons, 7 items, first page: next in the last cell",
         ubTwoButton,
         usUpDown,
         7,
         0,
         {{4, {103, 103, 100, 100}}, {-3, {203, 103, 100, 100}}, {-2, none}, {5, none}}},
        {"two buttons, 7 items, second page: prior in the last row's first cell",
         ubTwoButton,
         usUpDown,
         7,
         1,
         {{5, {3, 3, 100, 100}}, {6, {103, 3, 100, 100}}, {-2, {3, 103, 100, 100}}, {-3, none}, {4, none}}},
        {"two buttons, 10 items, second page: the last row moves right",
         ubTwoButton,
         usUpDown,
         10,
         1,
         {{7, {203, 3, 100, 100}}, {8, {103, 103, 100, 100}}, {9, {203, 103, 100, 100}}, {-2, {3, 103, 100, 100}}}},
        {"two buttons, 11 items, middle page",
         ubTwoButton,
         usUpDown,
         11,
         1,
         {{8, {103, 103, 100, 100}}, {-2, {3, 103, 100, 100}}, {-3, {203, 103, 100, 100}}, {9, none}}},
        {"one button, 7 items, first page: next in the lower half",
         ubOneButton,
         usUpDown,
         7,
         0,
         {{4, {103, 103, 100, 100}}, {-3, {203, 154, 100, 49}}, {-2, none}}},
        {"one button, 10 items, second page: prior in the upper half",
         ubOneButton,
         usUpDown,
         10,
         1,
         {{5, {3, 3, 100, 100}}, {9, {103, 103, 100, 100}}, {-2, {203, 103, 100, 49}}, {-3, none}}},
        {"one button, 11 items, middle page: both halves",
         ubOneButton,
         usUpDown,
         11,
         1,
         {{-2, {203, 103, 100, 49}}, {-3, {203, 154, 100, 49}}}},
        {"one button left-right, 11 items, middle page",
         ubOneButton,
         usLeftRight,
         11,
         1,
         {{-2, {203, 103, 49, 100}}, {-3, {254, 103, 49, 100}}}},
        {"bar, 6 items: no bar, full cells",
         ubBar,
         usUpDown,
         6,
         0,
         {{0, {3, 3, 100, 100}}, {5, {203, 103, 100, 100}}, {-2, none}, {-3, none}}},
        {"bar, 7 items, first page: one bar below",
         ubBar,
         usUpDown,
         7,
         0,
         {{0, {3, 3, 100, 84}}, {3, {3, 87, 100, 84}}, {-3, {3, 171, 300, 32}}, {-2, none}}},
        {"bar, 7 items, last page: one bar above, cells below it",
         ubBar,
         usUpDown,
         7,
         1,
         {{6, {3, 35, 100, 84}}, {-2, {3, 3, 300, 32}}, {-3, none}}},
        {"bar, 13 items, middle page: two bars",
         ubBar,
         usUpDown,
         13,
         1,
         {{6, {3, 35, 100, 68}}, {9, {3, 103, 100, 68}}, {-2, {3, 3, 300, 32}}, {-3, {3, 171, 300, 32}}}},
        {"bar left-right, 13 items, middle page",
         ubBar,
         usLeftRight,
         13,
         1,
         {{6, {35, 3, 78, 100}}, {7, {113, 3, 78, 100}}, {-2, {3, 3, 32, 200}}, {-3, {271, 3, 32, 200}}}},
    };
    for (const Case &c : cases) {
        View v(c.style, c.items, c.arrows);
        // The page has to be set before the rectangles are read, since ItemRect answers for the
        // shown page: item 4 has a cell on the first page of 7 and an empty rectangle on the
        // second.
        v.view->SetPageIndex(c.page);
        for (const auto &[index, rect] : c.cells) {
            const QRect got = v.view->ItemRect(index);
            if (rect.isNull())
                EXPECT_TRUE(got.isEmpty()) << c.name << ": item " << index << " is not shown";
            else
                EXPECT_EQ(got, rect) << c.name << ": item " << index;
        }
    }
}

TEST(TouchViewPages, PagingAndTopIndexEdges)
{
    // Thirteen items make pages starting at 0, 6 and 12, the last with a single item, so the last
    // page and the last item have the same top index.
    View v(ubBar, 13);
    QSignalSpy pageChanges(v.view, &TKWTouchView::OnPageChange);
    v.view->SetPageIndex(2);
    v.view->NextPage();
    EXPECT_EQ(v.view->TopIndex(), 12) << "NextPage on the last page changes nothing";
    EXPECT_EQ(pageChanges.count(), 1) << "but still raises OnPageChange";
    v.view->SetPageIndex(99);
    EXPECT_EQ(v.view->GetPageIndex(), 2) << "pages beyond are clamped to the last";
    v.view->SetPageIndex(-5);
    EXPECT_EQ(v.view->TopIndex(), 0);
    v.view->PriorPage();
    EXPECT_EQ(v.view->TopIndex(), 0);
    // Two in all: one from NextPage and one from PriorPage, both at an end where nothing moved.
    // The three SetPageIndex writes in between raised none, although two of them changed the page.
    EXPECT_EQ(pageChanges.count(), 2);
    // From here a step moves the top by one item instead of a page, so the top index need no
    // longer be the start of a page.
    v.view->SetUpDownInterval(udOne);
    v.view->NextPage();
    EXPECT_EQ(v.view->TopIndex(), 1) << "one item per step";
    v.view->SetTopIndex(500);
    EXPECT_EQ(v.view->TopIndex(), 12) << "clamped to the last item";
    v.view->Clear();
    EXPECT_EQ(v.view->TopIndex(), 0);
    EXPECT_EQ(v.view->GetPageCount(), 0);
}

TEST(TouchViewFitting, ColumnsAndRowsShrinkUntilACellReachesMinLengthOnWritesOnly)
{
    struct Case {
        int minLength, columns, rows;
        int expectedColumns, expectedRows;
    };
    // Inside 300 × 200: 6 columns of 50, 4 rows of 50.
    const Case cases[] = {{50, 10, 10, 6, 4}, {50, 6, 4, 6, 4},  {51, 6, 4, 5, 3},
                          {500, 5, 5, 1, 1},  {0, 40, 3, 40, 3}, {50, 0, -3, 1, 1}};
    for (const Case &c : cases) {
        TKWTouchView view;
        view.resize(306, 206);
        // Set ahead of the counts so that both writes below are fitted against this minimum and
        // not the default one.
        view.SetMinLength(c.minLength);
        view.SetColCount(c.columns);
        view.SetRowCount(c.rows);
        EXPECT_EQ(view.ColCount(), c.expectedColumns) << c.minLength << " " << c.columns;
        EXPECT_EQ(view.RowCount(), c.expectedRows) << c.minLength << " " << c.rows;
    }
    TKWTouchView view;
    view.resize(306, 206);
    view.SetColCount(6);
    // The inside is now 114 wide, so six columns would be 19 each, far below the minimum. The
    // count stays at 6 until a write triggers the fitting.
    view.resize(120, 120);
    EXPECT_EQ(view.ColCount(), 6) << "a later resize does not refit";
    view.SetHorizonMargin(5);
    EXPECT_EQ(view.ColCount(), 2) << "a margin write refits: (120 - 6 - 10) div 2 = 52";
    view.SetHorizonButtonSpace(10);
    EXPECT_EQ(view.ColCount(), 1) << "(104 - 10) div 2 = 47 is below 50";
}

TEST(TouchViewMouse, AClickIsAPressEndingOverTheItemItStartedOn)
{
    View v(ubTwoButton, 6);
    QSignalSpy clicks(v.view, &TKWTouchView::OnItemClick);
    // Reads the item index, the second argument of OnItemClick, from all clicks since the start of
    // the test, so later expectations repeat the earlier clicks.
    auto clickedIndexes = [&] {
        std::vector<int> indexes;
        for (const QList<QVariant> &call : clicks)
            indexes.push_back(call.at(1).toInt());
        return indexes;
    };

    // Drag off and release elsewhere: no click.
    QTest::mousePress(v.view, Qt::LeftButton, {}, v.centre(1));
    EXPECT_TRUE(v.view->Items()[1]->Down);
    QTest::mouseMove(v.view, v.centre(4));
    EXPECT_FALSE(v.view->Items()[1]->Down) << "pressed look ends when the pointer leaves";
    EXPECT_FALSE(v.view->Items()[4]->Down) << "another item is not pressed by passing over it";
    QTest::mouseRelease(v.view, Qt::LeftButton, {}, v.centre(4));
    // Delivers a click if one was posted; without this the empty spy below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(v.view->Items()[1]->Tracking);

    // Drag off and back before the release: a click, posted, so it runs after the release.
    QTest::mousePress(v.view, Qt::LeftButton, {}, v.centre(1));
    QTest::mouseMove(v.view, v.centre(4));
    // Returns to a different point of the same cell, 10 pixels off its centre: what counts is the
    // item under the pointer, not the exact position.
    QTest::mouseMove(v.view, v.centre(1) + QPoint(10, 10));
    EXPECT_TRUE(v.view->Items()[1]->Down);
    QTest::mouseRelease(v.view, Qt::LeftButton, {}, v.centre(1) + QPoint(10, 10));
    EXPECT_TRUE(clicks.isEmpty()) << "not yet: the click is posted";
    QCoreApplication::processEvents();
    EXPECT_EQ(clickedIndexes(), std::vector<int>{1});
    EXPECT_EQ(v.view->GetItemIndex(), 1) << "the click selects the item";

    // A double click counts as a further press: two taps, two clicks.
    QTest::mouseClick(v.view, Qt::LeftButton, {}, v.centre(2));
    // The double-click event takes the place of the second press, so it needs the release on the
    // next line to complete the second click.
    QTest::mouseDClick(v.view, Qt::LeftButton, {}, v.centre(2));
    QTest::mouseRelease(v.view, Qt::LeftButton, {}, v.centre(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(clickedIndexes(), (std::vector<int>{1, 2, 2}));

    // Disabled items cannot be pressed; the view still takes the mouse.
    v.view->SetEnabled(false);
    QTest::mouseClick(v.view, Qt::LeftButton, {}, v.centre(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.count(), 3);
}

TEST(TouchViewMouse, PagingItemsTurnThePageAndDeletedItemsRenumber)
{
    View v(ubTwoButton, 11);
    QSignalSpy pageChanges(v.view, &TKWTouchView::OnPageChange);
    // The next cell is looked up on the first page and the prior cell, further down, on the
    // second, after the turn. On the middle page of 11 items prior sits at the left of the last
    // row and next at the right.
    QTest::mouseClick(v.view, Qt::LeftButton, {}, v.centre(-3));
    QCoreApplication::processEvents();
    EXPECT_EQ(v.view->GetPageIndex(), 1);
    EXPECT_EQ(pageChanges.count(), 1);
    QTest::mouseClick(v.view, Qt::LeftButton, {}, v.centre(-2));
    QCoreApplication::processEvents();
    EXPECT_EQ(v.view->GetPageIndex(), 0);

    View three(ubBar, 3);
    three.view->Items().Delete(0);
    // Stops the test here if the count is off, because the lines below index into the items.
    ASSERT_EQ(three.view->Items().Count(), 2);
    EXPECT_EQ(three.view->Items()[0]->Index(), 0);
    EXPECT_EQ(three.view->Items()[1]->Index(), 1);
    EXPECT_EQ(three.view->Items()[1]->Caption(), QStringLiteral("菜2"));
    QSignalSpy clicks(three.view, &TKWTouchView::OnItemClick);
    QTest::mouseClick(three.view, Qt::LeftButton, {}, three.centre(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 1);
    // Index and pointer must agree after the deletion: the click on the second cell hands over the
    // very item now at index 1, the one that was added third.
    EXPECT_EQ(clicks.at(0).at(2).value<TTouchItem *>(), three.view->Items()[1]);
}

TEST(TouchViewKeys, ArrowsSelectPagesTurnAndEnterClicksTheSelectedItem)
{
    View v(ubBar, 13);
    auto *other = new QWidget(&v.form); // somewhere Tab could take the focus to
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(320, 10, 40, 20);
    v.form.activateWindow();
    // A widget only gets the keyboard focus while its window is active, and the hasFocus check at
    // the end depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v.form));
    v.view->SetTabStop(true);
    v.view->setFocus();
    QSignalSpy clicks(v.view, &TKWTouchView::OnItemClick);
    QSignalSpy pageChanges(v.view, &TKWTouchView::OnPageChange);
    struct Step {
        Qt::Key key;
        int selected;
        int top;
    };
    // The steps run on one view and each starts from the state the one before left, so their order
    // matters. Paging keys move the top but not the selection. After the two PageDown steps the
    // top is 12 while item 6 is selected; Right then selects 7, which is not on that page, so 7
    // becomes the top.
    const Step steps[] = {
        {Qt::Key_Up, -1, 0},                          // nothing selected, nothing above
        {Qt::Key_Right, 0, 0},                        // Right with nothing selected: the first
        {Qt::Key_Right, 1, 0},  {Qt::Key_Down, 4, 0}, // a row down: index + ColCount
        {Qt::Key_Left, 3, 0},   {Qt::Key_Up, 0, 0},       {Qt::Key_Left, 0, 0}, // nothing left of the first
        {Qt::Key_Down, 3, 0},   {Qt::Key_Down, 6, 6}, // off the page: the item becomes the first shown
        {Qt::Key_PageUp, 6, 0}, {Qt::Key_PageDown, 6, 6}, {Qt::Key_PageDown, 6, 12},
        {Qt::Key_Right, 7, 7},  {Qt::Key_Tab, 7, 7}, // other keys do nothing, Tab included
    };
    for (const Step &s : steps) {
        QTest::keyClick(v.view, s.key);
        EXPECT_EQ(v.view->GetItemIndex(), s.selected) << "key " << s.key;
        EXPECT_EQ(v.view->TopIndex(), s.top) << "key " << s.key;
    }
    EXPECT_TRUE(v.view->hasFocus());
    // One for each of the PageUp and PageDown steps. The arrow steps that moved the top to 6 and
    // to 7 raised none.
    EXPECT_EQ(pageChanges.count(), 3);
    QTest::keyClick(v.view, Qt::Key_Return);
    EXPECT_TRUE(clicks.isEmpty()) << "Enter posts the click";
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 7);
}

TEST(TouchViewWrapping, LongCaptionsUseTheWholeWidthAndNeverHalfACharacter)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const QString captions[] = {
        QStringLiteral("宫保鸡丁鱼香肉丝麻婆豆腐水煮牛肉回锅肉清炒时蔬"),
        QStringLiteral("Kung Pao 鸡丁 with ¥18.00 and 𠮷野家 牛肉饭 extra"),
        QStringLiteral("𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"),
    };
    for (const QString &caption : captions) {
        // The captions hold no line breaks, and the height of 1000 leaves room for all lines, so
        // the width alone decides where a line ends.
        for (int width : {40, 57, 90, 133}) {
            bool complete = false;
            const QStringList lines = WrapTouchCaption(caption, metrics, width, 1000, complete);
            EXPECT_TRUE(complete);
            EXPECT_EQ(lines.join(QString()), caption) << "nothing lost, nothing doubled at " << width;
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines.at(i);
                // Must stop the test on an empty line, since back() and front() below may not be
                // called on an empty string.
                ASSERT_FALSE(line.isEmpty());
                EXPECT_FALSE(line.back().isHighSurrogate()) << "half of a character at " << width;
                EXPECT_FALSE(line.front().isLowSurrogate());
                // The limit is strict: text exactly as wide as the area counts as not fitting,
                // which is why the check for the next character below accepts equality.
                EXPECT_LT(metrics.horizontalAdvance(line), width);
                if (i + 1 < lines.size()) {
                    // The line is as long as it can be: the next character would not fit.
                    const QString next = lines.at(i + 1);
                    // A character outside the basic plane, such as 𠮷, takes two UTF-16 units;
                    // taking just one would measure half of it.
                    const int length = next.front().isHighSurrogate() ? 2 : 1;
                    EXPECT_GE(metrics.horizontalAdvance(line + next.left(length)), width)
                        << line.toStdString() << " at " << width;
                }
            }
        }
    }
}

TEST(TouchViewWrapping, LineBreaksNarrowAreasAndHeight)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    // Heights in the table are multiples of the measured line height, so the cases hold for
    // whatever font the metrics come from. Two lines fit in exactly 2 × lineHeight, and one spare
    // pixel is not enough for a third.
    const int lineHeight = metrics.height();
    const int wide = 1000;
    struct Case {
        const char *name;
        QString caption;
        int width, height;
        QStringList lines;
        bool complete;
    };
    // `complete` speaks only of the height: it stays true where characters are dropped for lack of
    // width, and turns false only where a further line finds no room below.
    const Case cases[] = {
        {"breaks start lines, empty lines give none",
         QStringLiteral("回锅肉\r\n\n¥28.00\r份"),
         wide,
         1000,
         {QStringLiteral("回锅肉"), QStringLiteral("¥28.00"), QStringLiteral("份")},
         true},
        {"no room for one character: an empty line, the rest dropped",
         QStringLiteral("回锅肉\nab"),
         3,
         1000,
         {QString(), QString()},
         true},
        {"no width at all: no text", QStringLiteral("回锅肉"), 0, 1000, {}, true},
        {"lines stop where the height ends",
         QStringLiteral("一\n二\n三"),
         wide,
         2 * lineHeight + 1,
         {QStringLiteral("一"), QStringLiteral("二")},
         false},
        {"exactly the height",
         QStringLiteral("一\n二"),
         wide,
         2 * lineHeight,
         {QStringLiteral("一"), QStringLiteral("二")},
         true},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // it unwritten.
        bool complete = !c.complete;
        EXPECT_EQ(WrapTouchCaption(c.caption, metrics, c.width, c.height, complete), c.lines) << c.name;
        EXPECT_EQ(complete, c.complete) << c.name;
    }
}

TEST(TouchViewPainting, SelectedFramePressedColourAndBorder)
{
    View v(ubTwoButton, 6);
    v.view->Items()[0]->SetColor(QColor(200, 220, 240));
    v.view->SetItemIndex(0);
    // The samples run along the middle row of the cell, inward from its left edge: offset 0
    // outline, 1 border, 3 to 5 red ring, 6 white, 7 the item's own colour.
    const QImage frame = Shot(*v.view);
    const QRect cell = v.view->ItemRect(0); // (3, 3, 100, 100), ButtonBorder 2
    // qRgb sets the alpha bits while At drops them, so expected colours are masked to 24 bits
    // before comparing.
    const QRgb red = qRgb(255, 0, 0) & 0xFFFFFF;
    for (int inset : {3, 4, 5})
        EXPECT_EQ(At(frame, cell.left() + inset, cell.top() + 50), red) << "red ring at " << inset;
    EXPECT_EQ(At(frame, cell.left() + 6, cell.top() + 50), qRgb(255, 255, 255) & 0xFFFFFF) << "then white";
    EXPECT_EQ(At(frame, cell.left() + 7, cell.top() + 50), qRgb(200, 220, 240) & 0xFFFFFF);
    EXPECT_EQ(At(frame, cell.left() + 1, cell.top() + 50), qRgb(255, 255, 255) & 0xFFFFFF) << "white top-left border";
    // right() is the last pixel inside the rectangle and belongs to the outline, so the border
    // begins one pixel further in.
    EXPECT_EQ(At(frame, cell.right() - 1, cell.top() + 50), qRgb(128, 128, 128) & 0xFFFFFF) << "grey bottom-right";
    EXPECT_EQ(At(frame, cell.left(), cell.top() + 50), 0u) << "black outline";
    EXPECT_EQ(At(frame, cell.left(), cell.top()), KWColor(clWindow).rgb() & 0xFFFFFF) << "the corner is cut";

    v.view->SetButtonFocusStyle(bfColor);
    EXPECT_EQ(At(Shot(*v.view), cell.left() + 4, cell.top() + 50), qRgb(255, 255, 0) & 0xFFFFFF)
        << "yellow fill under bfColor";
    // The button stays down while the picture is taken, as the pressed look ends with the release.
    // Item 1 is not the selected one, so offset 4 shows its plain face, here inverted, and no
    // selection frame.
    QTest::mousePress(v.view, Qt::LeftButton, {}, v.centre(1));
    const QImage pressed = Shot(*v.view);
    const QRect second = v.view->ItemRect(1);
    EXPECT_EQ(At(pressed, second.left() + 4, second.top() + 50), (KWColor(clBtnFace).rgb() ^ 0xFFFFFF) & 0xFFFFFF)
        << "the pressed face is inverted";
    EXPECT_EQ(At(pressed, second.left() + 1, second.top() + 50), qRgb(128, 128, 128) & 0xFFFFFF)
        << "grey and white swap while pressed";
    QTest::mouseRelease(v.view, Qt::LeftButton, {}, v.centre(1));
}
