/*
 * Checks the row order of the page list and the ways a sort is started: a state that is set and
 * then applied by SortPages, a header click, a change of natural name order, and a reload. The
 * state is a column and a direction, 1 up and -1 down, and it stays in the model when another
 * folder is listed. Records are listed in subfolder mode, where a column's index equals its item
 * number, and the order is read back from the name or page number column. The last test follows
 * chosen rows and the focus through such sorts by file and page, since row numbers change.
 */
#include "tests/shell/lists/page_list_test_support.h"

#include "tests/shell/lists/choosing_display.h"

#include <algorithm>
#include <functional>

namespace {

using Texts = std::vector<std::string>;

class PageListSortTest : public PageListFixture {
protected:
    // Sorts by the column (subfolder numbering) in the direction and gives the name column.
    Texts SortedNames(int column, int direction) {
        // The state comes first, because SortPages takes its column and direction from it.
        model.SetSortState(column, direction);
        model.SortPages(kResortKept);
        return ColumnTexts(kPageItemName);
    }
};

TEST_F(PageListSortTest, EveryColumnHasItsOrder) {
    // One page per file, so that the name column shows the order; each column's key differs.
    PageRecord a = Page("/r/sub/a.tif", 0, 1654, 2339);  // A4 portrait, 200 dpi, G4
    a.bitsPerPixel = 24;
    a.dataBytes = 4294967295u;
    PageRecord b = Page("/r/b.tif", 2, 2339, 1654);  // A4 across
    b.compression = 5;
    b.bitsPerPixel = 8;
    b.dataBytes = 1;
    b.resUnit = 3;  // 78.74 per cm is 199.99 dpi
    b.xRes = 78.74;
    b.yRes = 78.74;
    PageRecord c = Page("/r/c.tif", 1, 800, 1000);  // 101.6 x 127 mm: no form
    c.compression = 32773;
    c.dataBytes = 4096;
    // Unit 1 is sized at fixed pixels per mm, 800 / 9.4 = 85.1 wide and 1000 / 4.7 = 212.8 high;
    // the width and height cases below count on these.
    c.resUnit = 1;                                   // no unit: 0 dpi, before every page with one
    PageRecord d = Page("/r/d.tif", 3, 2100, 5000);  // the continuous user form
    d.resUnit = 4;
    // 10 pixels per mm are 254 dpi, and 2100 x 5000 pixels measure 210 x 500 mm.
    d.xRes = 10;
    d.yRes = 10;
    d.compression = 1;
    d.bitsPerPixel = 4;
    ASSERT_EQ(ListRecords("/r", {a, b, c, d}), 0);
    struct Case {
        int column;
        Texts ascending;
        const char* why;
    };
    // In the folder case b.tif (page 2) stands before c.tif (page 1), so page numbers do not
    // decide within a folder. Compression sorts by the shown text: by tag number d.tif with 1
    // would come first, not last.
    const Case cases[] = {
        {kPageItemFolder, {"b.tif", "c.tif", "d.tif", "a.tif"}, "the root's own files before a subfolder's"},
        {kPageItemName, {"b.tif", "c.tif", "d.tif", "a.tif"}, "by folder, then by path"},
        {kPageItemNo, {"a.tif", "c.tif", "b.tif", "d.tif"}, "page numbers 0, 1, 2, 3"},
        {kPageItemComp,
         {"a.tif", "b.tif", "c.tif", "d.tif"},
         "CCITT G4, LZW, PackBits, 圧縮なし as UTF-8 bytes"},
        {kPageItemColors, {"c.tif", "d.tif", "b.tif", "a.tif"}, "bits per pixel 1, 4, 8, 24"},
        {kPageItemSize, {"b.tif", "c.tif", "d.tif", "a.tif"}, "1 byte first, 4 GB last: no overflow"},
        {kPageItemDotX, {"c.tif", "a.tif", "d.tif", "b.tif"}, "800, 1654, 2100, 2339"},
        {kPageItemDotY, {"c.tif", "b.tif", "a.tif", "d.tif"}, "1000, 1654, 2339, 5000"},
        {kPageItemResX, {"c.tif", "b.tif", "a.tif", "d.tif"}, "0, 199.99, 200 and 254 dpi"},
        {kPageItemWidth, {"c.tif", "d.tif", "a.tif", "b.tif"}, "85.1, 210.0, 210.06, 297.05 mm"},
        {kPageItemHeight, {"b.tif", "c.tif", "a.tif", "d.tif"}, "210.06, 212.77, 297.05, 500 mm"},
        {kPageItemForm, {"c.tif", "a.tif", "b.tif", "d.tif"}, "no form first, then A4 (page order), 長尺"},
        {kPageItemLonger, {"c.tif", "a.tif", "b.tif", "d.tif"}, "-1 without form, 0, 0, 2"},
        {kPageItemOrient, {"a.tif", "c.tif", "d.tif", "b.tif"}, "portrait pages in page order, then across"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SortedNames(c.column, 1), c.ascending);
    }
}

TEST_F(PageListSortTest, EqualValuesKeepPageOrderReversedWhenDescending) {
    // All three share one compression, so only the tie rule orders them. Descending is the exact
    // reverse of ascending, ties included.
    ASSERT_EQ(ListRecords("/r", {Page("/r/f.tif", 2), Page("/r/f.tif", 0), Page("/r/f.tif", 1)}), 0);
    model.SetSortState(kPageItemComp, 1);
    model.SortPages(kResortKept);
    EXPECT_EQ(ColumnTexts(kPageItemNo), (Texts{"1", "2", "3"}));
    model.SetSortState(kPageItemComp, -1);
    model.SortPages(kResortKept);
    EXPECT_EQ(ColumnTexts(kPageItemNo), (Texts{"3", "2", "1"}));
    model.SetSortState(-1, 1);
    model.SortPages(kResortKept);
    EXPECT_EQ(ColumnTexts(kPageItemNo), (Texts{"1", "2", "3"})) << "no sort column: page order";
    EXPECT_EQ(display.arrowColumn, -1);
}

TEST_F(PageListSortTest, HeaderClicksFlipOrMoveTheArrow) {
    // a.tif is narrower but taller, so X and Y give opposite orders: a, b by width (100, 200) and
    // b, a by height (100, 300).
    ASSERT_EQ(ListRecords("/r", {Page("/r/a.tif", 0, 100, 300), Page("/r/b.tif", 1, 200, 100)}), 0);
    EXPECT_EQ(model.GetShownSortDirection(), 0) << "direction 0 shows no arrow";
    model.SetSortState(kPageItemDotX, 1);
    model.SortPages(kResortKept);
    EXPECT_EQ(display.arrowColumn, kPageItemDotX);
    EXPECT_EQ(display.arrowDir, 1);
    // Leaves just the reports of the three clicks to compare; the 7 in them is the Y column.
    frame.events.clear();

    model.OnColumnClick(kPageItemDotY);  // another column: the direction stays
    EXPECT_EQ(display.arrowColumn, kPageItemDotY);
    EXPECT_EQ(display.arrowDir, 1);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"b.tif", "a.tif"}));
    model.OnColumnClick(kPageItemDotY);  // the same column: flipped
    EXPECT_EQ(display.arrowDir, -1);
    EXPECT_EQ(model.GetShownSortDirection(), -1);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"a.tif", "b.tif"}));
    model.OnColumnClick(kPageItemDotY);
    EXPECT_EQ(display.arrowDir, 1);
    EXPECT_EQ(frame.events, (Texts{"sorted 7 1", "sorted 7 -1", "sorted 7 1"}));
    int column = 0;
    int direction = 0;
    model.GetSortState(&column, &direction);
    EXPECT_EQ(column, kPageItemDotY);
    EXPECT_EQ(direction, 1);
    EXPECT_EQ(model.GetSortDirection(kPageItemDotY), 1);
    EXPECT_EQ(model.GetSortDirection(kPageItemDotX), 0);

    // The order survives the next document.
    ASSERT_EQ(ListRecords("/q", {Page("/q/c.tif", 0, 100, 900), Page("/q/d.tif", 1, 100, 50)}), 0);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"d.tif", "c.tif"}));
    EXPECT_EQ(display.arrowColumn, kPageItemDotY);
}

TEST_F(PageListSortTest, ClicksWithoutADocumentDoNothing) {
    // With nothing listed the click sends no report, and the active column stays -1.
    model.OnColumnClick(3);
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(model.ActiveColumn(), -1);
}

TEST_F(PageListSortTest, NaturalNameOrderFollowsTheSetting) {
    ASSERT_EQ(ListRecords("/r", {Page("/r/p10.tif", 0), Page("/r/p2.tif", 0)}), 0);
    model.SetSortState(kPageItemName, 1);
    // By bytes "1" precedes "2", so p10 leads; natural order compares 10 with 2. The flag is
    // followed by SortPages here, while SetNameSortMode below sorts and reports by itself.
    model.SetNameSortFlag(0);
    model.SortPages(kResortKept);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"p10.tif", "p2.tif"}));
    model.SetNameSortFlag(1);
    model.SortPages(kResortKept);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"p2.tif", "p10.tif"}));
    // The setting changes while a later column is sorted: the first column becomes the
    // active one and is sorted with the direction flipped.
    model.SetNameSortMode(0);
    EXPECT_EQ(model.ActiveColumn(), 0);
    int column = -1;
    int direction = 0;
    model.GetSortState(&column, &direction);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(direction, -1);
    // Both files share a folder, so the name decides: p10, p2 by bytes, reversed by direction -1.
    // With natural order on, p2, p10 is reversed in the same way.
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"p2.tif", "p10.tif"}));
    // Sorted by the first column: sorted again as it is.
    model.SetNameSortMode(1);
    EXPECT_EQ(ColumnTexts(kPageItemName), (Texts{"p10.tif", "p2.tif"}));
    EXPECT_EQ(frame.events.back(), "sorted 0 -1");
}

}  // namespace

namespace {

// The chosen pages of two files whose pages share their positions stay chosen through header
// clicks, natural order switched on and the pages read again, and the focus stays on its page.
TEST_F(PageListSortTest, EverySortKeepsTheChosenPagesChosen) {
    ChoosingDisplay<CPageListModel> choosing{model};
    // Choice reports and the frame's sort reports share one log, so their order can be checked:
    // first the sort, then the choice.
    choosing.log = &frame.events;
    model.SetDisplay(&choosing);
    model.SetSortState(kPageItemFolder, 1);
    ASSERT_EQ(
        ListRecords("/r", {Page("/r/a.tif", 0, 1000), Page("/r/a.tif", 1, 3000), Page("/r/a.tif", 2, 2000),
                           Page("/r/b.tif", 0, 2500), Page("/r/b.tif", 1, 1500)}),
        0);
    const RowIdentity a2{"/r/a.tif", 2};
    const RowIdentity b1{"/r/b.tif", 1};
    // Finds the row anew after each sort; a page that got lost gives -1.
    const auto rowOf = [&](const RowIdentity& id) {
        for (int row = 0; row < model.GetRowCount(); ++row) {
            if (model.RowIdentityOf(row) == id) {
                return row;
            }
        }
        return -1;
    };
    choosing.Choose({rowOf(b1), rowOf(a2)}, rowOf(a2));
    // Sorted like the expected rows later, so that the comparison ignores the order of choosing.
    std::sort(choosing.chosen.begin(), choosing.chosen.end());
    struct Step {
        const char* why;
        // Returns void because ASSERT_EQ in the last step needs that; a failure there leaves the
        // lambda, not the test.
        std::function<void()> sort;
        const char* report;
    };
    // Going up, the widths 1000, 1500, 2000, 2500, 3000 put b1 in row 1 and a2 in row 2. Going
    // down, a2 stays in row 2 and b1 moves to row 3.
    const Step steps[] = {
        {"a click on the X header", [&] { model.OnColumnClick(kPageItemDotX); }, "sorted 6 1"},
        {"the same header again", [&] { model.OnColumnClick(kPageItemDotX); }, "sorted 6 -1"},
        {"natural order switched on", [&] { model.SetNameSortMode(1); }, "sorted 0 1"},
        {"the pages matched to the forms again", [&] { ASSERT_EQ(model.Reload(), 0); }, "sorted 0 1"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.why);
        const std::vector<int> before = choosing.chosen;
        frame.events.clear();
        s.sort();
        std::vector<int> expected = {rowOf(b1), rowOf(a2)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(choosing.chosen, expected);
        EXPECT_EQ(choosing.focus, rowOf(a2));
        EXPECT_EQ(frame.events, (Texts{s.report, "choice " + std::to_string(rowOf(a2))}));
        if (i == 0) {
            EXPECT_NE(choosing.chosen, before) << "the click moved the chosen pages";
        }
    }
}

}  // namespace
