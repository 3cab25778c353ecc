// Grid, hit tests, rows in view, image placement, captions and caption colours of the
// thumbnail window, worked out by hand from the cell rules (pitch = box + 12 across, box +
// caption band + 12 down).
#include "display/thumbs/thumb_layout.h"

#include <gtest/gtest.h>

namespace {

// Checks the thumbnail window's arithmetic without a window. ThumbCellFor turns box and text
// height into pitches, ComputeThumbGrid turns pitches and client size into columns, rows and
// scroll bars, and the hit test, rows in view and scrolling read both. Those later tests fill in a
// ThumbGrid by hand, so an error in ComputeThumbGrid does not spread to them. Image placement,
// captions and colours depend on neither.
TEST(ThumbLayout, CellOfABoxAndACaption) {
    const ThumbCellGeometry g = ThumbCellFor(160, 120, 14);
    // The caption band is the text height plus 2, and this band, not the bare 14, goes into the
    // vertical pitch.
    EXPECT_EQ(g.captionHeight, 16);
    EXPECT_EQ(g.pitchX, 172);
    EXPECT_EQ(g.pitchY, 120 + 16 + 12);
}

TEST(ThumbLayout, GridAndScrollBars) {
    struct Case {
        const char* why;
        int width, height, count;
        int columns, rows;
        ThumbScrollCase scroll;
    } cases[] = {
        {"all fits", 400, 400, 4, 4, 1, kThumbScrollNone},
        {"taller than the client", 420, 200, 9, 4, 3, kThumbScrollVertical},
        {"narrower than one pitch: one column and a horizontal bar", 90, 400, 2, 1, 2,
         kThumbScrollHorizontal},
        {"narrower and taller: both bars", 90, 200, 3, 1, 3, kThumbScrollBoth},
        {"the vertical bar leaves too little width", 400, 150, 12, 4, 3, kThumbScrollBoth},
        {"empty list", 400, 400, 0, 4, 0, kThumbScrollNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ThumbGridInput in;
        in.clientWidth = c.width;
        in.clientHeight = c.height;
        in.vbarWidth = 15;
        in.hbarHeight = 15;
        in.count = c.count;
        in.pitchX = 100;  // 4 columns in 400 pixels, none in 90
        in.pitchY = 100;
        // A bar takes room from the other direction. With 12 items in 400 x 150, three rows need a
        // vertical bar, which leaves 385 pixels for 400 of columns, so a horizontal bar follows.
        // The columns stay at 4. At a width of 420, 405 remain and one bar is enough.
        const ThumbGrid g = ComputeThumbGrid(in);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        // The width is that of the columns even where the client is narrower: 100 in a client of
        // 90.
        EXPECT_EQ(g.gridWidth, c.columns * 100);
        EXPECT_EQ(g.totalHeight, c.rows * 100);
        EXPECT_EQ(g.scrollCase, c.scroll);
    }
}

TEST(ThumbLayout, ItemUnderAPoint) {
    ThumbCellGeometry cell = ThumbCellFor(88, 76, 10);  // pitch 100 x 100
    ThumbGrid grid;
    grid.columns = 3;
    grid.rows = 3;
    grid.gridWidth = 300;
    struct Case {
        int x, y, scrollY, expected;
        const char* why;
    } cases[] = {
        {0, 0, 0, 0, "first cell"},
        {250, 150, 0, 5, "row 1, column 2"},
        {300, 10, 0, -1, "right of the grid"},
        {50, 50, 150, 6, "scrolled down by one and a half rows"},
        {150, 250, 0, 7, "last row"},
        {250, 250, 0, -1, "past the last of 8 items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The scroll offset is added before dividing: (50 + 150) / 100 is row 2, and 2 x 3 + 0 is
        // item 6. A point at x = 300 must be refused, or column 3 would name the first item of the
        // next row. Row 2, column 2 gives 8, one past the last item.
        EXPECT_EQ(ThumbItemAt(grid, cell, 8, c.x, c.y, 0, c.scrollY), c.expected);
    }
}

TEST(ThumbLayout, RowsInViewIncludeRowsCutByTheEdges) {
    ThumbCellGeometry cell = ThumbCellFor(88, 76, 10);  // pitch 100 x 100
    ThumbGrid grid;
    grid.columns = 4;
    grid.rows = 25;  // 99 items
    ThumbRowRange r = VisibleThumbRows(grid, cell, 99, 250, 0);
    EXPECT_EQ(r.firstRow, 0);
    EXPECT_EQ(r.rowCount, 3) << "two whole rows and half of the third";
    EXPECT_EQ(r.lastItem, 11);
    // The view runs from 1230 to 1480, so it touches rows 12 to 14, and the first item is 12 x 4 =
    // 48.
    r = VisibleThumbRows(grid, cell, 99, 250, 1230);
    EXPECT_EQ(r.firstRow, 12);
    EXPECT_EQ(r.rowCount, 3) << "rows 12 (from 30 px in), 13 and 14 (its top 80 px)";
    EXPECT_EQ(r.firstItem, 48);
    // Only row 24 is left at this offset. It starts at item 96, and its end is cut from 99 to the
    // last item, 98.
    r = VisibleThumbRows(grid, cell, 99, 250, 2400);
    EXPECT_EQ(r.rowCount, 1);
    EXPECT_EQ(r.lastItem, 98) << "the last row is short";
}

TEST(ThumbLayout, ScrollToItemOnlyMovesWhenTheRowIsNotWhole) {
    ThumbCellGeometry cell = ThumbCellFor(88, 76, 10);
    ThumbGrid grid;
    grid.columns = 2;
    grid.rows = 10;
    // Sets the furthest scroll position: 1000 less a client height of 300 is 700.
    grid.totalHeight = 1000;
    EXPECT_EQ(ThumbScrollToItem(grid, cell, 3, 300, 0), 0) << "row 1 shows whole";
    // Item 9 is in row 4, from 400 to 500, below a view that ends at 300. Item 19 would ask for
    // 900 and is held at 700.
    EXPECT_EQ(ThumbScrollToItem(grid, cell, 9, 300, 0), 400) << "row 4 brought to the top";
    EXPECT_EQ(ThumbScrollToItem(grid, cell, 19, 300, 0), 700) << "never past the end";
}

TEST(ThumbLayout, ImagePlacement) {
    struct Case {
        int w, h;
        ThumbImagePlace expected;
        const char* why;
    } cases[] = {
        {40, 20, {8 + 30, 8 + 40, 40, 20, false}, "smaller: 1:1, centred"},
        {100, 50, {8, 8 + 25, 100, 50, false}, "as wide as the box: no change"},
        {200, 100, {8, 8 + 25, 100, 50, true}, "twice the box: halved"},
        {300, 1000, {8 + 35, 8, 30, 100, true}, "tall: the height fills the box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The box starts 8 pixels into the cell and the image is centred in it: 8 + (100 - 40) / 2
        // = 38. An image larger than the box is reduced by its tighter side, 1000 to 100 and so
        // 300 to 30. A smaller one is never enlarged.
        const ThumbImagePlace p = PlaceThumbImage(100, 100, c.w, c.h);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_EQ(p.stretched, c.expected.stretched);
    }
}

TEST(ThumbLayout, Captions) {
    struct Case {
        int mode;
        const char* path;
        const char* expected;
    } cases[] = {
        {0, "/scan/box 1/letter.tif", "letter"},
        {1, "/scan/a.tif", "3"},
        {2, "/scan/a.tif", "6"},
        {3, "/scan/a.b.tif", "a.b(3)"},
        {4, "/scan/a.tif", "3 / 10"},
        {5, "/scan/a.tif", "3 / 7"},
        {6, "/scan/a.tif", "a.tif"},
        {7, "/scan/a.tif", "a-3"},
        {0, "", ""},
        {3, "", ""},
        {6, "", ""},
        {7, "", ""},
        {1, "", "3"},
        {8, "/scan/a.tif", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.path);
        ThumbCaptionInput in;
        in.mode = c.mode;
        in.path = c.path;
        // Page and position count from 0 and are shown from 1. The four numbers all differ, so a
        // mode that used the wrong one would show it.
        in.pageNumber = 2;
        in.position = 5;
        in.listCount = 10;
        in.shownCount = 7;
        // Without a path the modes that show a name give nothing at all, not even the page number
        // of modes 3 and 7. An unknown mode also gives an empty caption.
        EXPECT_EQ(FormatThumbCaption(in), c.expected);
    }
}

TEST(ThumbLayout, CaptionColourFollowsTheBackground) {
    // 128 x 59 / 100 + 128 x 11 / 100 + 128 x 30 / 100 = 75 + 14 + 38 = 127: white text.
    EXPECT_EQ(ThumbCaptionColor(0x808080), 0xFFFFFFu);
    // 192 x 59 / 100 + 192 x 11 / 100 + 192 x 30 / 100 = 113 + 21 + 57 = 191: black text.
    EXPECT_EQ(ThumbCaptionColor(0xC0C0C0), 0x000000u);
    // The lowest byte is red and the third is blue, so 0xFF0000 counts with the smallest weight:
    // 255 x 11 / 100 = 28.
    EXPECT_EQ(ThumbCaptionColor(0xFF0000), 0xFFFFFFu) << "blue: 28";
    EXPECT_EQ(ThumbCaptionColor(0x00FF00), 0x000000u) << "green: 150";
}

TEST(ThumbLayout, BackgroundBySelectionMode) {
    // The arguments 1 to 4 stand for four colours, so the result names the one picked: mode 0
    // takes the last, 1 the second, 2 the first and 3 the third.
    EXPECT_EQ(ThumbBackground(0, 1, 2, 3, 4), 4u);
    EXPECT_EQ(ThumbBackground(1, 1, 2, 3, 4), 2u);
    EXPECT_EQ(ThumbBackground(2, 1, 2, 3, 4), 1u);
    EXPECT_EQ(ThumbBackground(3, 1, 2, 3, 4), 3u);
}

}  // namespace
