/*
 * Turns button presses, releases and moves into changes of the entries' selected flags, and hands
 * back at most one report per press or release. A ThumbClickState carries the work from press to
 * release: plain and Shift clicks act at once, while a Ctrl toggle and the clearing of the
 * selection wait for the release. Because of that wait, a Ctrl press over a selected item leaves
 * it selected and can still begin a drag.
 */
#include "display/thumbs/thumb_selection.h"

#include <algorithm>
#include <cstdlib>

#include "display/window_messages.h"

namespace {

// Rewrites the flag of every entry, so items outside the range lose their selection; 7 to 3
// selects 3 through 7.
void SelectRange(std::vector<ThumbIndexEntry>& entries, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int i = 0; i < int(entries.size()); ++i)
        entries[size_t(i)].selected = (i >= from && i <= to) ? 1 : 0;
}

void SelectOnlyEntry(std::vector<ThumbIndexEntry>& entries, int item) {
    for (int i = 0; i < int(entries.size()); ++i) entries[size_t(i)].selected = i == item ? 1 : 0;
}

bool Valid(const std::vector<ThumbIndexEntry>& entries, int item) {
    return item >= 0 && item < int(entries.size());
}

}  // namespace

ThumbReport ThumbLeftDown(ThumbClickState& s, std::vector<ThumbIndexEntry>& entries, int mode, bool notify,
                          int item, bool shift, bool ctrl, int x, int y) {
    s.pressX = x;
    s.pressY = y;
    s.clearOnUp = false;
    if (!Valid(entries, item)) {
        if (notify) {
            s.clearOnUp = true;
            s.pendingCtrl = -1;
        }
        return {};
    }
    if (mode == kThumbSelectSingle) {
        SelectOnlyEntry(entries, item);
        s.anchor = item;
        return {UM_THUMB_CLICK, item};
    }
    if (mode != kThumbSelectMultiple && mode != kThumbSelectDrag) return {};
    // The anchor stays put, so with anchor 4 a Shift-click on 9 selects 4 to 9 and a next one on 2
    // selects 2 to 4.
    if (shift) {
        // Without an anchor the range starts at the first item.
        const int from = Valid(entries, s.anchor) ? s.anchor : 0;
        SelectRange(entries, from, item);
        return {UM_THUMB_CHECK, item};
    }
    if (ctrl) {
        s.pendingCtrl = item;
        return {};
    }
    SelectOnlyEntry(entries, item);
    s.anchor = item;
    return {UM_THUMB_SELECT, item};
}

ThumbReport ThumbLeftUp(ThumbClickState& s, std::vector<ThumbIndexEntry>& entries, int mode, bool notify) {
    if (s.clearOnUp) {
        s.clearOnUp = false;
        for (auto& e : entries) e.selected = 0;
        s.anchor = -1;
        return notify ? ThumbReport{UM_THUMB_CHECK, kThumbCheckAll} : ThumbReport{};
    }
    const int item = s.pendingCtrl;
    s.pendingCtrl = -1;
    // After a plain press nothing is pending (-1), so the release ends here.
    if (!Valid(entries, item)) return {};
    entries[size_t(item)].selected = entries[size_t(item)].selected ? 0 : 1;
    s.anchor = item;
    if (mode == kThumbSelectMultiple) return {UM_THUMB_SELECT, item};
    if (mode == kThumbSelectDrag) return {UM_THUMB_CHECK, item};
    return {};
}

bool ThumbStartsDrag(const ThumbClickState& s, const std::vector<ThumbIndexEntry>& entries, int mode,
                     int item, int x, int y) {
    if (mode != kThumbSelectDrag || !Valid(entries, item) || !entries[size_t(item)].selected) return false;
    return std::abs(x - s.pressX) >= kThumbDragDistance || std::abs(y - s.pressY) >= kThumbDragDistance;
}
