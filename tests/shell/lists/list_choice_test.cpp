/*
 * Checks that a choice of rows survives a change of row order. TakeChoice turns row numbers into
 * identities while the old rows still stand, and PlaceChoice looks those identities up among the
 * new rows. CChoiceCarrier joins the two steps and counts nested holds, so that only the outermost
 * pair does the work.
 */
#include "shell/lists/list_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ids = std::vector<RowIdentity>;

// Index -1 stands for the file as a whole, while a page carries its own index. Both parts count:
// page 1 of a.tif is not page 1 of b.tif.
RowIdentity File(const std::string& path) {
    return RowIdentity{path, -1};
}
RowIdentity PageOf(const std::string& path, int64_t index) {
    return RowIdentity{path, index};
}

// Keeps a reference, so the vector must outlive the callback and later changes to it show through.
// The row is not checked against the size, so callers must ask only for rows that exist.
RowIdentityOf Over(const Ids& rows) {
    return [&rows](int row) { return rows[static_cast<size_t>(row)]; };
}

TEST(ListChoiceTest, AChoiceFollowsItsItemsToTheirNewRows) {
    const RowIdentity a = File("/s/a.tif");
    const RowIdentity b = File("/s/b.tif");
    const RowIdentity c = File("/s/c.tif");
    const RowIdentity total = TotalsRowIdentity();
    struct Case {
        const char* why;
        Ids before;
        std::vector<int> selected;
        int focused;
        Ids after;
        std::vector<int> rows;
        int focus;
        int current;
    };
    // In the second case rows 0, 2 and 3 stand for a, c and the totals row. Afterwards a is at 2,
    // c at 0 and the totals row at 3, reported in ascending order as 0, 2, 3, with the focus on c
    // at 0.
    const Case cases[] = {
        {"one file moved by a sort", {a, b, c, total}, {1}, 1, {c, a, b, total}, {2}, 2, 2},
        {"several files and the totals row",
         {a, b, c, total},
         {0, 2, 3},
         2,
         {c, b, a, total},
         {0, 2, 3},
         0,
         0},
        {"a chosen file gone from the new listing", {a, b, c}, {1}, 1, {a, c}, {}, -1, -1},
        {"the focus on a row not chosen", {a, b, c}, {0}, 2, {c, b, a}, {2}, 0, 2},
        {"a focus without a choice", {a, b, c}, {}, 1, {b, c, a}, {}, 0, -1},
        {"rows past the list's end are no choice", {a, b}, {1, 5}, 7, {b, a}, {0}, -1, 0},
        {"pages of two files with the same positions",
         {PageOf("/s/a.tif", 0), PageOf("/s/a.tif", 1), PageOf("/s/b.tif", 1)},
         {1},
         1,
         {PageOf("/s/b.tif", 1), PageOf("/s/a.tif", 0), PageOf("/s/a.tif", 1)},
         {2},
         2,
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const ListChoice choice =
            TakeChoice(k.selected, k.focused, static_cast<int>(k.before.size()), Over(k.before));
        const PlacedChoice placed = PlaceChoice(choice, static_cast<int>(k.after.size()), Over(k.after));
        // True even when the chosen file is gone or only a focus was taken: it tells that there
        // was something to place, not that it was found.
        EXPECT_TRUE(placed.held);
        EXPECT_EQ(placed.rows, k.rows);
        EXPECT_EQ(placed.focus, k.focus);
        // The current row is the focus if that row is chosen, otherwise a chosen row, and -1 if no
        // row is chosen.
        EXPECT_EQ(placed.Current(), k.current);
    }
}

TEST(ListChoiceTest, NothingChosenPlacesNothing) {
    const Ids rows = {File("/s/a.tif"), File("/s/b.tif")};
    const ListChoice none = TakeChoice({}, -1, 2, Over(rows));
    EXPECT_TRUE(none.Empty());
    const PlacedChoice placed = PlaceChoice(none, 2, Over(rows));
    EXPECT_FALSE(placed.held) << "a list with nothing chosen is left as it is";
    EXPECT_TRUE(placed.rows.empty());
    EXPECT_EQ(placed.Current(), -1);
}

// A sort inside a listing again holds once: the inner hold would take the choice from rows
// that the outer change already emptied.
TEST(ListChoiceTest, OnlyTheOutermostHoldTakesAndPlacesTheChoice) {
    Ids rows = {File("/s/a.tif"), File("/s/b.tif"), File("/s/c.tif")};
    CChoiceCarrier carrier;
    EXPECT_TRUE(carrier.Hold({1}, 1, 3, Over(rows)));
    const Ids empty;
    // The inner hold returns false but still counts, so it needs a Release of its own.
    EXPECT_FALSE(carrier.Hold({}, -1, 0, Over(empty)));
    EXPECT_TRUE(carrier.Holding());
    // The new order is c, a, b, which moves the held b.tif from row 1 to row 2.
    rows = {rows[2], rows[0], rows[1]};
    PlacedChoice placed;
    // Ends the inner hold only; the choice is placed by the next call.
    EXPECT_FALSE(carrier.Release(3, Over(rows), placed));
    EXPECT_TRUE(carrier.Holding());
    ASSERT_TRUE(carrier.Release(3, Over(rows), placed));
    EXPECT_FALSE(carrier.Holding());
    EXPECT_EQ(placed.rows, std::vector<int>{2});
    EXPECT_EQ(placed.focus, 2);
    EXPECT_FALSE(carrier.Release(3, Over(rows), placed)) << "no hold left to end";
}

}  // namespace
