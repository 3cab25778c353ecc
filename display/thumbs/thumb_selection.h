// What mouse clicks do to the selection of a thumbnail window, by selection mode (0 none,
// 1 multiple, 2 single, 3 multiple with drag), and which message the frame gets. No window
// code: the window passes the item under the pointer and the keys held.
#pragma once

#include <cstdint>
#include <vector>

#include "display/thumbs/thumb_db.h"

inline constexpr int kThumbSelectNone = 0;
inline constexpr int kThumbSelectMultiple = 1;
inline constexpr int kThumbSelectSingle = 2;
inline constexpr int kThumbSelectDrag = 3;

// Pixels the pointer must move, in x or in y, before a press over a selected item drags.
inline constexpr int kThumbDragDistance = 3;

struct ThumbClickState {
    int anchor = -1;       // last clicked item
    int pendingCtrl = -1;  // item of a Ctrl-click, toggled when the button is released
    bool clearOnUp = false;
    int pressX = 0;
    int pressY = 0;
};

// A message for the frame: msg 0 means none.
struct ThumbReport {
    int32_t msg = 0;
    int32_t item = 0;
};

// Left button down at (x, y) over `item` (-1: outside the grid or past the last item).
ThumbReport ThumbLeftDown(ThumbClickState& s, std::vector<ThumbIndexEntry>& entries, int mode, bool notify,
                          int item, bool shift, bool ctrl, int x, int y);
// Left button up.
ThumbReport ThumbLeftUp(ThumbClickState& s, std::vector<ThumbIndexEntry>& entries, int mode, bool notify);
// True when a move to (x, y) with the left button down over `item` starts a drag.
bool ThumbStartsDrag(const ThumbClickState& s, const std::vector<ThumbIndexEntry>& entries, int mode,
                     int item, int x, int y);
