// Scrolling a page image in its window, without a window: where each alignment mode puts the
// scroll position, how a scroll-bar code moves it, and how a move is remembered as an
// alignment. Per axis: d is the display size, c the client size the zoom gave.
#pragma once

#include <cstdint>

// Scroll-bar request codes, as the Windows bars number them.
inline constexpr int kScrollLineUp = 0;
inline constexpr int kScrollLineDown = 1;
inline constexpr int kScrollPageUp = 2;
inline constexpr int kScrollPageDown = 3;
inline constexpr int kScrollThumbPosition = 4;
inline constexpr int kScrollThumbTrack = 5;

// One wheel notch scrolls this many pixels; an arrow click one.
inline constexpr int kWheelLinePixels = 80;

// One axis's alignment: a mode of page_view_state.h and the ratio of mode kAlignRatio.
struct AxisAlign {
    int32_t mode = 0;
    float ratio = 0.0f;
};

// The position the alignment gives, with the alignment brought in line: a ratio that would
// show past the end becomes the end; an image inside the client goes back to the start.
// Ratios that are not numbers or negative count as 0.
int ScrollPositionFromAlign(int64_t d, int64_t c, AxisAlign* align);

// The new position for a bar code from position pos (max = d - c, page = c, line = 1 or
// the wheel's 80); -1 when nothing moves. A line or page back from position 0 is no move.
int ScrollStepPosition(int code, int pos, int max, int page, int line, int thumb);

// The alignment a position chosen by the user means: the start below 1, the end at max,
// else the ratio position / d.
AxisAlign AlignOfPosition(int pos, int max, int64_t d);

// The position after dragging by delta (the mouse moved -delta), or -1 when it would leave
// 0..max (a drag that runs off one axis still scrolls the other).
int DragPosition(int pos, int delta, int max);
