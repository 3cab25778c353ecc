// Selection by clicks, per selection mode, and the message each click sends to the frame.
#include "display/thumbs/thumb_selection.h"

#include <gtest/gtest.h>

#include "display/window_messages.h"

namespace {

// Entries in their default state, with nothing selected.
std::vector<ThumbIndexEntry> Entries(int n) {
    return std::vector<ThumbIndexEntry>(static_cast<size_t>(n));
}

// Gives the selected indexes in ascending order, whatever the order of the clicks, so tests can
// compare them with a plain list.
std::vector<int> Selected(const std::vector<ThumbIndexEntry>& e) {
    std::vector<int> out;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].selected) out.push_back(int(i));
    return out;
}

TEST(ThumbSelection, ShiftClickWithoutAnchorSelectsFromTheFirstItem) {
    for (int mode : {kThumbSelectMultiple, kThumbSelectDrag}) {
        SCOPED_TRACE(mode);
        auto e = Entries(6);
        ThumbClickState s;
        ASSERT_EQ(s.anchor, -1);
        const ThumbReport r = ThumbLeftDown(s, e, mode, false, 3, true, false, 0, 0);
        EXPECT_EQ(Selected(e), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(r.msg, UM_THUMB_CHECK);
        // The report names the clicked item, not item 0 where the range began.
        EXPECT_EQ(r.item, 3);
    }
}

TEST(ThumbSelection, ShiftClickSelectsFromTheAnchorEitherWay) {
    auto e = Entries(8);
    ThumbClickState s;
    EXPECT_EQ(ThumbLeftDown(s, e, kThumbSelectMultiple, false, 5, false, false, 0, 0).msg, UM_THUMB_SELECT);
    EXPECT_EQ(s.anchor, 5);
    // A Shift click extends from the anchor without moving it: 2 to 5 here, and 5 to 7 for the
    // next click, not 2 to 7.
    ThumbLeftDown(s, e, kThumbSelectMultiple, false, 2, true, false, 0, 0);
    EXPECT_EQ(Selected(e), (std::vector<int>{2, 3, 4, 5}));
    ThumbLeftDown(s, e, kThumbSelectMultiple, false, 7, true, false, 0, 0);
    EXPECT_EQ(Selected(e), (std::vector<int>{5, 6, 7})) << "the anchor stays; others deselected";
}

TEST(ThumbSelection, CtrlClickOnASelectedItemDeselectsItOnRelease) {
    auto e = Entries(4);
    ThumbClickState s;
    e[1].selected = e[2].selected = 1;
    // The press only leaves a note in `s` that ThumbLeftUp acts on, so both calls need the same
    // state object.
    ThumbReport r = ThumbLeftDown(s, e, kThumbSelectMultiple, false, 2, false, true, 0, 0);
    EXPECT_EQ(r.msg, 0) << "nothing until the button is released";
    EXPECT_EQ(Selected(e), (std::vector<int>{1, 2}));
    r = ThumbLeftUp(s, e, kThumbSelectMultiple, false);
    EXPECT_EQ(Selected(e), (std::vector<int>{1}));
    EXPECT_EQ(r.msg, UM_THUMB_SELECT);
    EXPECT_EQ(r.item, 2);
    EXPECT_EQ(s.anchor, 2);
    // Mode 3 reports the same release as a check change.
    ThumbLeftDown(s, e, kThumbSelectDrag, false, 0, false, true, 0, 0);
    r = ThumbLeftUp(s, e, kThumbSelectDrag, false);
    EXPECT_EQ(r.msg, UM_THUMB_CHECK);
    EXPECT_EQ(Selected(e), (std::vector<int>{0, 1}));
}

TEST(ThumbSelection, SingleModeClickSelectsOnlyTheItem) {
    auto e = Entries(3);
    e[0].selected = 1;
    ThumbClickState s;
    const ThumbReport r = ThumbLeftDown(s, e, kThumbSelectSingle, false, 2, true, true, 0, 0);
    EXPECT_EQ(r.msg, UM_THUMB_CLICK) << "keys make no difference";
    EXPECT_EQ(Selected(e), (std::vector<int>{2}));
}

TEST(ThumbSelection, NoSelectionModeIgnoresClicks) {
    auto e = Entries(3);
    ThumbClickState s;
    // A message of 0 means that there is nothing to send to the frame.
    EXPECT_EQ(ThumbLeftDown(s, e, kThumbSelectNone, false, 1, false, false, 0, 0).msg, 0);
    EXPECT_TRUE(Selected(e).empty());
}

TEST(ThumbSelection, ClickOnEmptySpaceClearsOnReleaseWithTheNotifyFlag) {
    auto e = Entries(3);
    e[0].selected = e[2].selected = 1;
    ThumbClickState s;
    // Set so that the reset to -1 after the release can be seen; a stale anchor would give the
    // next Shift click a wrong starting point.
    s.anchor = 2;
    // Item -1 is a press on no item. The press changes nothing yet; the release clears the
    // selection and reports kThumbCheckAll in place of an item index.
    EXPECT_EQ(ThumbLeftDown(s, e, kThumbSelectDrag, true, -1, false, false, 0, 0).msg, 0);
    const ThumbReport r = ThumbLeftUp(s, e, kThumbSelectDrag, true);
    EXPECT_EQ(r.msg, UM_THUMB_CHECK);
    EXPECT_EQ(r.item, kThumbCheckAll);
    EXPECT_TRUE(Selected(e).empty());
    EXPECT_EQ(s.anchor, -1);

    // Without the flag the selection stays.
    e[1].selected = 1;
    ThumbLeftDown(s, e, kThumbSelectDrag, false, -1, false, false, 0, 0);
    EXPECT_EQ(ThumbLeftUp(s, e, kThumbSelectDrag, false).msg, 0);
    EXPECT_EQ(Selected(e), (std::vector<int>{1}));
}

TEST(ThumbSelection, DragStartsThreePixelsAwayOverASelectedItem) {
    auto e = Entries(3);
    ThumbClickState s;
    // The plain click selects item 1 and keeps (100, 100) as the point from which the distance is
    // measured.
    ThumbLeftDown(s, e, kThumbSelectDrag, false, 1, false, false, 100, 100);
    // Moves along x and y are not added up: 2 + 2 would already pass the limit of 3.
    EXPECT_FALSE(ThumbStartsDrag(s, e, kThumbSelectDrag, 1, 102, 102)) << "2 pixels";
    // Three pixels along one axis are enough, in the negative direction too.
    EXPECT_TRUE(ThumbStartsDrag(s, e, kThumbSelectDrag, 1, 100, 97));
    EXPECT_FALSE(ThumbStartsDrag(s, e, kThumbSelectDrag, 0, 110, 100)) << "item 0 is not selected";
    EXPECT_FALSE(ThumbStartsDrag(s, e, kThumbSelectMultiple, 1, 110, 100)) << "mode 1 does not drag";
}

}  // namespace
