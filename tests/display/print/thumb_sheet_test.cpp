// The contact-sheet grid of a thumbnail print, worked by hand from the printer's pixels:
// cells of an inch and a half, five across, centred; the sheet order for copies; captions.
#include "display/print/thumb_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Works through the print arithmetic in the order a print uses it. ThumbSetupPrintGrid turns the
// device's pixels and the item count into a grid, and ThumbSheetItems and ThumbPrintCell with
// ThumbPrintImagePos then read that grid to share out items and place images. Sheet order, caption
// text and caption placement need no grid and are checked alone. The expected numbers are worked
// by hand, so a change of rounding or cell size shows up here.
TEST(ThumbSetupPrintGrid, CellsMarginsRowsAndSheets) {
    struct Case {
        int ppi, horzRes, vertRes, items;
        int rc, cell, margin, rows, sheets;
        const char* why;
    };
    // In the first case 600 x 1.5 gives 900, five cells take 4500 and half of the 300 left is the
    // margin. The margin comes off the height as well: 1000 pixels would hold one 900-pixel cell,
    // yet no row is expected.
    const Case cases[] = {
        {600, 4800, 6000, 23, 0, 900, 150, 6, 1, "600 dpi on 8 inches: 900-pixel cells, 150 margin, 6 rows"},
        {600, 4800, 3900, 23, 0, 900, 150, 4, 2, "4 rows hold 20: 23 items need 2 sheets"},
        {600, 4800, 3900, 20, 0, 900, 150, 4, 1, "exactly one full sheet"},
        {300, 2380, 3390, 1, 0, 450, 65, 7, 1, "A4 less 5 mm borders at 300 dpi"},
        {600, 4800, 1000, 5, kThumbPrintNoRoom, 900, 150, 0, 0,
         "no row fits: an error, not a division by zero"},
        {600, 4000, 6000, 5, kThumbPrintNoRoom, 900, -250, 0, 0, "five cells wider than the paper"},
        {0, 0, 0, 5, kThumbPrintNoRoom, 0, 0, 0, 0, "a device that tells nothing"},
        {600, 4800, 6000, 0, kThumbPrintNoItems, 900, 150, 6, 0, "no items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ThumbPrintGrid g;
        EXPECT_EQ(ThumbSetupPrintGrid(c.ppi, c.ppi, c.horzRes, c.vertRes, c.items, &g), c.rc);
        EXPECT_EQ(g.cellWidth, c.cell);
        EXPECT_EQ(g.cellHeight, c.cell);
        // A refused grid still has its cell and margin filled in: (4000 - 4500) / 2 gives the -250
        // expected for paper that is too narrow.
        EXPECT_EQ(g.margin, c.margin);
        // The rows are compared only where they were worked out. For kThumbPrintNoRoom the table's
        // 0 is not checked.
        if (c.rc == 0 || c.rc == kThumbPrintNoItems) {
            EXPECT_EQ(g.rows, c.rows);
        }
        EXPECT_EQ(g.sheets, c.sheets);
    }
}

TEST(ThumbSheetItems, TwentyThreeItemsOnSheetsOfTwenty) {
    ThumbPrintGrid g;
    ASSERT_EQ(ThumbSetupPrintGrid(600, 600, 4800, 3900, 23, &g), 0);
    int first = -1, last = -1;
    // Sheets count from 1 and last is one past the end, so sheet 1 is items 0 to 19. Sheet 2 would
    // run to 40 and is cut to the 23 items there are.
    ThumbSheetItems(g, 1, 23, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 20);
    ThumbSheetItems(g, 2, 23, &first, &last);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 23);
}

TEST(ThumbPrintImagePos, TheMarginIsAddedOnce) {
    struct Case {
        int ppi, horzRes, w, h, n, x, y;
        const char* why;
    };
    const Case cases[] = {
        // Cell 900, margin 150, the inch box a quarter inch (150) into the cell.
        {600, 4800, 600, 400, 0, 300, 400, "first cell: 150 + 150, 150 + 150 + 100"},
        {600, 4800, 400, 600, 6, 150 + 900 + 150 + 100, 150 + 900 + 150, "second row, second column"},
        // A4 printable width at 600 dpi: margin 130, not the quarter inch of the box.
        {600, 4760, 600, 600, 0, 130 + 150, 130 + 150, "margin and box offset differ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ThumbPrintGrid g;
        ASSERT_EQ(ThumbSetupPrintGrid(c.ppi, c.ppi, c.horzRes, 7000, 10, &g), 0);
        int x = 0, y = 0;
        // The cell comes from the item number: item 6 is column 6 % 5 = 1, row 6 / 5 = 1. The
        // image is then centred in the 600-pixel box, so a width of 400 adds (600 - 400) / 2 =
        // 100.
        ThumbPrintImagePos(g, ThumbPrintCell(g, c.n), c.w, c.h, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(ThumbSheetOrder, CopiesCollatedOrInARow) {
    EXPECT_EQ(ThumbSheetOrder(2, 3, true), (std::vector<int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(ThumbSheetOrder(2, 3, false), (std::vector<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(ThumbSheetOrder(3, 1, true), (std::vector<int>{1, 2, 3}));
    // No copies means an empty list, so nothing would be printed.
    EXPECT_TRUE(ThumbSheetOrder(2, 0, true).empty());
}

TEST(ThumbPrintCaption, TextByCaptionMode) {
    struct Case {
        int mode;
        const char* path;
        int pageIndex, pageNumber;
        bool shown;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {0, "/scan/2005/a.b.tif", 0, 0, true, "a.b", "name without folder and last extension"},
        {0, "", 0, 0, true, "", "no path: no caption"},
        {0, "/scan/\x8c\xa9\x90\xcf\x8f\x91_\xb6\xc5.tif", 0, 0, true, "見積書_ｶﾅ",
         "a Shift-JIS name decoded as the thumbnail shows it"},
        {0, "/スキャン/見積書_ｶﾅ.tif", 0, 0, true, "見積書_ｶﾅ", "a UTF-8 name as it is"},
        {0, "/s/a\xff.b.tif", 0, 0, true, "a\xef\xbf\xbd.b", "a byte of neither marked, never dropped"},
        {1, "/s/a.tif", 4, 9, true, "5", "page index + 1"},
        {2, "/s/a.tif", 4, 9, true, "10", "page number + 1"},
        {5, "/s/a.tif", 4, 9, false, "", "mode 5 has no print caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts as something no case expects, so a caption that should be empty passes only if
        // the call clears the text.
        std::string text = "x";
        EXPECT_EQ(ThumbPrintCaption(c.mode, c.path, c.pageIndex, c.pageNumber, &text), c.shown);
        EXPECT_EQ(text, c.text);
    }
}

TEST(ThumbPrintCaptionPlace, CentredOrClippedFromEightPixelsIn) {
    const ThumbCellRect cell{150, 150, 1050, 1050};
    // The cell is 900 wide, so a text of 300 starts (900 - 300) / 2 = 300 in. It sits on the
    // cell's bottom edge: 1050 - 40 = 1010.
    ThumbCaptionPlace p = ThumbPrintCaptionPlace(cell, 300, 40);
    EXPECT_EQ(p.x, 150 + 300);
    EXPECT_EQ(p.y, 1010);
    EXPECT_FALSE(p.clip);
    // A text as wide as the cell leaves no room to centre, so it starts at 150 + 8 and is clipped.
    p = ThumbPrintCaptionPlace(cell, 900, 40);
    EXPECT_EQ(p.x, 158);
    EXPECT_TRUE(p.clip);
}

}  // namespace
