/*
 * Checks a touch grid through its geometry, paging, selection, row deletion, mouse and keyboard
 * handling, and painted pixels. Behaviour tests build a Grid, which fills and shows the widget and
 * logs the rows that OnSelectItem reports; clearing that log after the setup leaves just the
 * selections caused by the step under test. Expected positions follow from one layout: a border
 * pixel and a 24-pixel title put row 0 at y = 25, and each row adds 20. Painting tests render to
 * an image and compare single pixels, so the sampled points must stay clear of texts and frames.
 */
#include "touch/kwtouchgrid.h"
#include "tests/touchcontrols/pixels.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A form that counts the keys its children leave to it.
class Form : public QWidget {
public:
    // Qt offers a key event to the parent when the focused child ignores it, so this rises just
    // for keys the grid did not keep.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// A shown 400 × 350 grid, bordered, with a 24-pixel title: 16 rows of 20 per page.
struct Grid {
    // The form is the grid's parent and deletes it, so the raw pointer below needs no delete.
    Form form;
    TKWTouchGrid *grid;
    std::vector<int> selected; // the Index of each row OnSelectItem named, as it was named
    explicit Grid(int rows)
    {
        form.resize(500, 400);
        grid = new TKWTouchGrid(&form);
        for (const char *caption : {"菜品", "数量", "金额"})
            grid->Columns().Add()->SetCaption(QString::fromUtf8(caption));
        // The third column gets no width because the last column stretches to the right edge.
        // These two widths put the column starts at 0, 100 and 160, which the cell and pixel
        // checks rely on.
        grid->Columns()[0]->SetWidth(100);
        grid->Columns()[1]->SetWidth(60);
        for (int i = 0; i < rows; ++i)
            grid->Items().Add()->SetSubItems(
                {QStringLiteral("菜%1").arg(i), QStringLiteral("1"), QStringLiteral("8.00")});
        // The index is read during the signal, since deleting rows renumbers the later ones and a
        // stored row pointer could then report another index or be gone. The lambda holds this
        // Grid's address, so a Grid must stay where it was built.
        QObject::connect(grid, &TKWTouchGrid::OnSelectItem,
                         [this](TKWTouchGrid *, TKWGridItem *row) { selected.push_back(row->Index()); });
        form.show();
    }
    // RowRect depends on the current top row, so take the point after any paging; a row outside
    // the page gives a point outside the shown rows.
    QPoint rowPoint(int index) const { return grid->RowRect(index).center(); }
};

int Channel(QRgb c, int k)
{
    return k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c);
}

} // namespace

TEST(TouchGridAreas, RowsPerPageFromTheClientHeight)
{
    struct Case {
        int height, titleHeight;
        bool showTitle;
        TBorderStyle border;
        int itemHeight;
        int clientHeight, rows;
    };
    // The client height is the widget height less the title, if shown, and 2 pixels of border, if
    // any: 350 - 24 - 2 = 324. Whole rows count, so 324 / 20 gives 16, and 324 / 36 gives exactly
    // 9. In the last case just 4 pixels remain, less than one row, and the answer is still 1, so a
    // page never has zero rows.
    const Case cases[] = {
        {350, 24, true, bsSingle, 20, 324, 16}, {350, 24, false, bsSingle, 20, 348, 17},
        {350, 24, true, bsNone, 20, 326, 16},   {350, 40, true, bsSingle, 20, 308, 15},
        {350, 24, true, bsSingle, 36, 324, 9},  {30, 24, true, bsSingle, 20, 4, 1},
    };
    for (const Case &c : cases) {
        TKWTouchGrid grid;
        grid.resize(400, c.height);
        grid.SetTitleHeight(c.titleHeight);
        grid.SetShowTitle(c.showTitle);
        grid.SetBorderStyle(c.border);
        grid.SetItemHeight(c.itemHeight);
        EXPECT_EQ(grid.ClientRect().height(), c.clientHeight) << c.height << " " << c.titleHeight;
        EXPECT_EQ(grid.RowsPerPage(), c.rows) << c.height << " " << c.titleHeight;
    }
    TKWTouchGrid grid;
    EXPECT_EQ(grid.size(), QSize(400, 350));
    // A height below the minimum is raised to it and not refused, which would have left the former
    // height.
    grid.SetItemHeight(3);
    EXPECT_EQ(grid.ItemHeight(), 16) << "rows are at least 16 high";
}

TEST(TouchGridAreas, CellsRunFromTheColumnWidthsAndTheLastColumnToTheRightEdge)
{
    Grid g(3);
    const int top = 25; // border 1 + title 24
    struct Case {
        int row, column;
        QRect cell;
    };
    // An inner cell is one pixel narrower than its column: width 100 gives 99, and 60 gives 59.
    // The last cell starts at 160 and is 238 wide, which ends it just before x = 398. A row or
    // column that does not exist, on either side of the range, gives an empty rectangle.
    const Case cases[] = {{0, 0, {0, top, 99, 20}},
                          {0, 1, {100, top, 59, 20}},
                          {2, 2, {160, top + 40, 238, 20}},
                          {0, 3, {}},
                          {3, 0, {}},
                          {-1, 0, {}}};
    for (const Case &c : cases)
        EXPECT_EQ(g.grid->CellRect(c.row, c.column), c.cell) << c.row << "," << c.column;
    // Without the border the top moves up from 25 to 24, and the last cell takes the full 400 -
    // 160 = 240 pixels.
    g.grid->SetBorderStyle(bsNone);
    EXPECT_EQ(g.grid->CellRect(0, 2), QRect(160, 24, 240, 20)) << "no border: to the edge";
}

TEST(TouchGridPaging, PagesOfSixteenAndTheLastPageOfOneRow)
{
    Grid g(33);
    // The spy must exist before the first page call, or that change would be missing from the
    // count.
    QSignalSpy pageChanges(g.grid, &TKWTouchGrid::OnPageChange);
    EXPECT_EQ(g.grid->GetPageCount(), 3);
    // Pages count from 0, so with 33 rows the tops are 0, 16 and 32. Moving by SetPageIndex
    // selects nothing: after the NextPage below, the log holds 32 alone.
    g.grid->SetPageIndex(1);
    EXPECT_EQ(g.grid->TopIndex(), 16);
    g.grid->NextPage();
    EXPECT_EQ(g.grid->TopIndex(), 32);
    EXPECT_EQ(g.grid->LastShownRow(), 32) << "row 32 alone";
    EXPECT_EQ(g.grid->GetSelectedIndex(), 32);
    EXPECT_EQ(g.selected, std::vector<int>{32});
    g.grid->NextPage();
    EXPECT_EQ(g.grid->TopIndex(), 32) << "the last page stays";
    EXPECT_EQ(g.selected, (std::vector<int>{32, 32})) << "its first row is selected again";
    // Three calls but two changes, 0 to 16 and 16 to 32; the call that stayed on the last page
    // raised no OnPageChange although it selected a row.
    EXPECT_EQ(pageChanges.count(), 2);
    g.grid->SetPageIndex(3);
    EXPECT_EQ(g.grid->TopIndex(), 32) << "no page 3";
    g.grid->PriorPage();
    EXPECT_EQ(g.grid->TopIndex(), 16);
    EXPECT_EQ(g.grid->GetSelectedIndex(), 16);
    // SetTopIndex limits a number that is too large, whereas SetPageIndex above ignores one.
    g.grid->SetTopIndex(99);
    EXPECT_EQ(g.grid->TopIndex(), 32) << "clamped to the last row";
    // With udOne the same PriorPage call moves the top by a single row, 32 to 31, so the top need
    // no longer be a multiple of the page size.
    g.grid->SetUpDownInterval(udOne);
    g.grid->PriorPage();
    EXPECT_EQ(g.grid->TopIndex(), 31);
    EXPECT_EQ(g.grid->GetSelectedIndex(), 16) << "a step of one row selects nothing";
}

TEST(TouchGridPaging, SelectingARowTwoPagesAwayMovesOnePage)
{
    Grid g(50);
    // Fixes the start at the first page with row 0 selected; the log is then cleared so that it
    // shows what the jump alone raises.
    g.grid->SelectItem(0);
    g.selected.clear();
    // Row 35 belongs to the page starting at 32, but a single step goes from 0 to 16. That step
    // selects row 16 first, so a listener hears two selections for one call.
    g.grid->SelectItem(35);
    EXPECT_EQ(g.grid->TopIndex(), 16) << "one page step";
    EXPECT_EQ(g.selected, (std::vector<int>{16, 35})) << "the page's first row, then the row";
    EXPECT_EQ(g.grid->GetSelectedIndex(), 35);
    // With the top at 16, row 35 lies at 25 + (35 - 16) * 20 = 405, below the 350-pixel widget.
    EXPECT_TRUE(g.grid->RowRect(35).top() > g.grid->height()) << "the row stays off the page";
    // 50 is the row count and so the first index past the end; -1 is the first before the start.
    g.grid->SelectItem(50);
    g.grid->SelectItem(-1);
    EXPECT_EQ(g.grid->GetSelectedIndex(), 35) << "no such rows: nothing changes";
}

TEST(TouchGridRows, DeletingTheOnlyRowOfTheLastPageShowsThePageBefore)
{
    Grid g(33);
    g.grid->SetPageIndex(2);
    g.grid->SelectItem(32);
    g.selected.clear();
    // Row 32 was both the selection and the whole last page. Its removal has to move the top back
    // to 16 and pick a row that still exists, or both would point past the end.
    g.grid->Items().Delete(32);
    EXPECT_EQ(g.grid->Items().Count(), 32);
    EXPECT_EQ(g.grid->TopIndex(), 16);
    EXPECT_EQ(g.grid->GetSelectedIndex(), 31) << "the new last row is selected";
    EXPECT_EQ(g.selected, std::vector<int>{31});

    g.grid->Items().Delete(3);
    EXPECT_EQ(g.grid->TopIndex(), 16) << "an earlier row: the page stays";
    for (int i = 0; i < g.grid->Items().Count(); ++i)
        ASSERT_EQ(g.grid->Items()[i]->Index(), i) << "later rows renumbered";
    // The texts move with their rows: once row 3 is gone, the row created as number 4 answers to
    // index 3.
    EXPECT_EQ(g.grid->Items()[3]->SubItems().at(0), QStringLiteral("菜4"));
}

TEST(TouchGridRows, ClearEmptiesPageByPageRaisingOnSelectItem)
{
    Grid g(33);
    // Starting on the last page is what makes Clear raise the signal, as the second grid below
    // shows by contrast.
    g.grid->SetPageIndex(2);
    g.selected.clear();
    g.grid->Items().Clear();
    EXPECT_EQ(g.grid->Items().Count(), 0);
    EXPECT_EQ(g.grid->TopIndex(), 0);
    // Rows go from the end. Without row 32 the page at 16 shows and row 31 is selected; once rows
    // 31 down to 16 are gone the first page shows and row 15 is selected. Handlers of OnSelectItem
    // therefore run in the middle of a Clear.
    EXPECT_EQ(g.selected, (std::vector<int>{31, 15})) << "each time the last page became empty";

    Grid first(33); // on the first page nothing is selected while the rows go
    first.selected.clear();
    first.grid->Items().Clear();
    EXPECT_TRUE(first.selected.empty());
}

TEST(TouchGridMouse, APressSelectsTheRowUnderItADoubleClickNamesIt)
{
    Grid g(20);
    QSignalSpy doubleClicks(g.grid, &TKWTouchGrid::OnDblClick);
    QTest::mouseClick(g.grid, Qt::LeftButton, {}, g.rowPoint(3));
    EXPECT_EQ(g.grid->GetSelectedIndex(), 3);
    EXPECT_EQ(g.selected, std::vector<int>{3});
    // y = 10 lies inside the title, which ends where row 0 begins at 25.
    QTest::mouseClick(g.grid, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(g.grid->GetSelectedIndex(), 3) << "a press on the title selects nothing";
    QTest::mouseClick(g.grid, Qt::LeftButton, {}, g.rowPoint(5));
    QTest::mouseDClick(g.grid, Qt::LeftButton, {}, g.rowPoint(5));
    QTest::mouseRelease(g.grid, Qt::LeftButton, {}, g.rowPoint(5));
    ASSERT_EQ(doubleClicks.count(), 1);
    // The first index picks the emission and the second its argument: argument 0 is the grid,
    // argument 1 the row.
    EXPECT_EQ(doubleClicks.at(0).at(1).value<TKWGridItem *>(), g.grid->Items()[5]);
    QTest::mouseDClick(g.grid, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseRelease(g.grid, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(doubleClicks.count(), 1) << "not on a row";
    // Sixteen rows end at 25 + 16 * 20 = 345, so this is the first pixel after them. It is still
    // inside the grid, and row 16 exists, but the leftover strip belongs to no row.
    EXPECT_EQ(g.grid->RowAt(50, 345), -1) << "below the last row of a page of 16";
    Grid few(2);
    EXPECT_EQ(few.grid->RowAt(50, 25 + 2 * 20 + 3), -1) << "below the last row";
    EXPECT_EQ(few.grid->RowAt(50, 25 + 20 + 3), 1);
}

TEST(TouchGridKeys, KeysGoToTheFormAndTabNeverMovesTheFocus)
{
    Grid g(5);
    auto *other = new QWidget(&g.form);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(420, 10, 40, 20);
    g.form.activateWindow();
    // hasFocus is true just in the active window, so the focus checks below need the activation to
    // have happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.form));
    QTest::mouseClick(g.grid, Qt::LeftButton, {}, g.rowPoint(1));
    ASSERT_TRUE(g.grid->hasFocus()) << "a press takes the focus";
    QTest::keyClick(g.grid, Qt::Key_Down);
    EXPECT_EQ(g.form.keys, 1) << "the form's key handling sees the grid's keys";
    QTest::keyClick(g.grid, Qt::Key_Tab);
    EXPECT_TRUE(g.grid->hasFocus());
}

TEST(TouchGridPainting, GradientFillRectRunsFromColourToColour)
{
    struct Case {
        QColor start, end;
        bool vertical;
        QRect rect;
    };
    // The lengths along the gradient, 21, 11, 41 and 9, are odd, so a pixel lies exactly halfway.
    // For the first case that is row 4 + 10 = 14, where black to white should give about 127.
    const Case cases[] = {{QColor(0, 0, 0), QColor(255, 255, 255), true, {3, 4, 10, 21}},
                          {QColor(209, 174, 122), QColor(53, 136, 185), true, {0, 0, 5, 11}},
                          {QColor(255, 0, 40), QColor(0, 200, 41), false, {2, 2, 41, 3}},
                          {QColor(31, 135, 65), QColor(88, 159, 53), false, {0, 0, 9, 9}}};
    for (const Case &c : cases) {
        const QImage image =
            Painted(QSize(60, 40), [&](QPainter &p) { GradientFillRect(p, c.rect, c.start, c.vertical, c.end); });
        const QRect r = c.rect;
        const QPoint first = r.topLeft();
        const QPoint last = c.vertical ? QPoint(r.left(), r.bottom()) : QPoint(r.right(), r.top());
        // The middle is taken at the opposite side from the two end points, so the check also
        // shows that the colour spans the full width of the rectangle.
        const QPoint middle =
            c.vertical ? QPoint(r.right(), r.top() + r.height() / 2) : QPoint(r.left() + r.width() / 2, r.bottom());
        // QColor::rgb sets the alpha byte to 255; the mask leaves the three colour channels that
        // At is compared by.
        EXPECT_EQ(At(image, first.x(), first.y()), c.start.rgb() & 0xFFFFFF);
        EXPECT_EQ(At(image, last.x(), last.y()), c.end.rgb() & 0xFFFFFF);
        const QRgb mid = image.pixel(middle);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(Channel(mid, k) - (Channel(c.start.rgb(), k) + Channel(c.end.rgb(), k)) / 2), 1)
                << "channel " << k;
        EXPECT_EQ(At(image, r.right() + 1, r.bottom()), 0xFFFFFFu) << "nothing outside";
    }
}

TEST(TouchGridPainting, BandedTitleInEachStyle)
{
    struct Case {
        TTitleStyle style;
        TColor outer, inner, upperStart, upperEnd, lowerStart, lowerEnd;
    };
    const Case cases[] = {{tsBlue, 0x975F00, 0xE1D0AA, 0xD1AE7A, 0xB98835, 0x975F00, 0xC6A46A},
                          {tsGreen, 0x1F8741, 0xC4E3CF, 0xAED2BA, 0x67AD7D, 0x1F8741, 0x359F58},
                          {tsBlack, 0x000000, 0xAFAFAF, 0x7D7D7D, 0x353535, 0x000000, 0x71716A}};
    for (const Case &c : cases) {
        QWidget form;
        // No columns are added, so no caption can cover the pixels sampled in the title.
        auto *grid = new TKWTouchGrid(&form);
        grid->SetTitleStyle(c.style);
        EXPECT_EQ(grid->BorderColor(), KWColor(c.outer)) << "the style sets the border colour";
        form.show();
        const QImage image = Shot(*grid);
        auto rgb = [](TColor v) { return KWColor(v).rgb() & 0xFFFFFF; };
        // Title (0, 0, 400, 25): frames at rows 0/24 and 1/23, upper half rows 2–11, lower 12–22.
        const std::pair<int, TColor> rows[] = {{0, c.outer},     {1, c.inner},       {2, c.upperStart},
                                               {11, c.upperEnd}, {12, c.lowerStart}, {22, c.lowerEnd},
                                               {23, c.inner},    {24, c.outer}};
        for (const auto &[row, colour] : rows)
            EXPECT_EQ(At(image, 200, row), rgb(colour)) << c.style << " row " << row;
        EXPECT_EQ(At(image, 0, 200), rgb(c.outer)) << "the border";
    }
}

TEST(TouchGridPainting, OwnerDrawnRowsStillGetTheMarkAndTextsAndShortRowsShowEmptyCells)
{
    Grid g(4);
    // The texts are replaced as a whole, so columns 1 and 2 of this row have none. Row 3 keeps its
    // three texts and serves as the contrast.
    g.grid->Items()[2]->SetSubItems({QStringLiteral("汤")}); // one text for three columns
    g.grid->SetColor(QColor(255, 255, 255));
    // The handler answers through the reference: false stops the grid's own row background but not
    // the selection mark or the texts, which are painted afterwards.
    QObject::connect(g.grid, &TKWTouchGrid::OnDrawItem,
                     [](TKWTouchGrid *, QPainter *canvas, QRect rect, TKWGridItem *, bool &defaultDraw) {
                         canvas->fillRect(rect, QColor(0, 255, 0));
                         defaultDraw = false;
                     });
    g.grid->SelectItem(1);
    const QImage image = Shot(*g.grid);
    const QRect selected = g.grid->RowRect(1);
    EXPECT_EQ(At(image, selected.left() + 1, selected.center().y()), qRgb(255, 255, 0) & 0xFFFFFF)
        << "the yellow frame over the owner's drawing";
    // x = 90 is still in the first column but to the right of its short text, so it shows the
    // row's fill.
    EXPECT_EQ(At(image, 90, selected.center().y()), qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_FALSE(Bounds(image, g.grid->CellRect(1, 0), Dark).isEmpty()) << "the texts over it too";
    EXPECT_EQ(At(image, 300, g.grid->RowRect(3).center().y()), qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_FALSE(Bounds(image, g.grid->CellRect(2, 0), Dark).isEmpty());
    EXPECT_TRUE(Bounds(image, g.grid->CellRect(2, 1), Dark).isEmpty()) << "a missing text is an empty cell";
    EXPECT_TRUE(Bounds(image, g.grid->CellRect(2, 2), Dark).isEmpty());
    EXPECT_FALSE(Bounds(image, g.grid->CellRect(3, 2), Dark).isEmpty());

    struct Case {
        TFocusStyle style;
        QRgb edge, inside;
    };
    // The green handler is still connected, yet both styles show yellow inside the row: here the
    // mark fills the whole row over the owner's drawing, where the default style drew just a
    // frame.
    const Case cases[] = {{TFocusStyle::bfColor, qRgb(255, 255, 0), qRgb(255, 255, 0)},
                          {TFocusStyle::bfFrameColor, qRgb(255, 0, 0), qRgb(255, 255, 0)}};
    for (const Case &c : cases) {
        g.grid->SetFocusStyle(c.style);
        const QImage marked = Shot(*g.grid);
        EXPECT_EQ(At(marked, selected.left() + 1, selected.center().y()), c.edge & 0xFFFFFF);
        EXPECT_EQ(At(marked, 90, selected.center().y()), c.inside & 0xFFFFFF);
    }
}
