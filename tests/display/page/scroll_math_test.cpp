/*
 * Checks the arithmetic that turns a stored alignment, a scroll bar code or a drag of the image
 * into a scroll position along one axis. Nearly all cases use an image of 1000 pixels in a client
 * of 400, so positions run from 0 to 1000 - 400 = 600. The way back is covered too: a position the
 * user moved to becomes an alignment, which must give the same position again.
 */
#include "display/page/scroll_math.h"

#include <gtest/gtest.h>

#include <limits>

#include "display/page/page_view_state.h"

namespace {

// The function under test answers twice: wantPos is its return value and want is the alignment it
// leaves behind. A ratio of 0.9 asks for 900, past the end at 600, so it comes back as kAlignEnd
// with 600 / 1000 = 0.6.
struct AlignCase {
    const char* why;
    int64_t d, c;
    AxisAlign in;
    int wantPos;
    AxisAlign want;
};

TEST(ScrollPositions, FromAlignment) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const AlignCase cases[] = {
        {"start", 1000, 400, {kAlignStart, 0.7f}, 0, {kAlignStart, 0.0f}},
        {"centre: (1000 - 400) / 2", 1000, 400, {kAlignCentre, 0.0f}, 300, {kAlignCentre, 0.3f}},
        {"end: 1000 - 400", 1000, 400, {kAlignEnd, 0.0f}, 600, {kAlignEnd, 0.6f}},
        {"ratio 0.5 of 1000", 1000, 400, {kAlignRatio, 0.5f}, 500, {kAlignRatio, 0.5f}},
        {"ratio past the end becomes the end", 1000, 400, {kAlignRatio, 0.9f}, 600, {kAlignEnd, 0.6f}},
        {"image inside the client starts at 0", 300, 400, {kAlignEnd, 0.9f}, 0, {kAlignStart, 0.0f}},
        {"a negative stored ratio counts as 0", 1000, 400, {kAlignRatio, -2.0f}, 0, {kAlignRatio, 0.0f}},
        {"a stored ratio that is not a number counts as 0",
         1000,
         400,
         {kAlignRatio, nan},
         0,
         {kAlignRatio, 0.0f}},
        {"an unknown mode is the start", 1000, 400, {7, 0.5f}, 0, {kAlignStart, 0.0f}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The call rewrites the alignment through the pointer, so it gets a copy of the const
        // case.
        AxisAlign a = c.in;
        EXPECT_EQ(ScrollPositionFromAlign(c.d, c.c, &a), c.wantPos);
        EXPECT_EQ(a.mode, c.want.mode);
        EXPECT_FLOAT_EQ(a.ratio, c.want.ratio);
    }
}

struct StepCase {
    const char* why;
    int code, pos, line, thumb;
    int want;
};

TEST(ScrollPositions, BarCodesOnADisplayOf1000InAClientOf400) {
    const int max = 600, page = 400;
    const StepCase cases[] = {
        {"an arrow click moves one pixel", kScrollLineDown, 0, 1, 0, 1},
        {"a wheel notch moves 80 pixels", kScrollLineDown, 100, kWheelLinePixels, 0, 180},
        {"a wheel notch stops at the end", kScrollLineDown, 590, kWheelLinePixels, 0, 600},
        {"nothing below the end", kScrollLineDown, 600, 1, 0, -1},
        {"line up from 0 does not move", kScrollLineUp, 0, 1, 0, -1},
        {"line up by at most the position", kScrollLineUp, 50, kWheelLinePixels, 0, 0},
        {"page down by the client size", kScrollPageDown, 100, 1, 0, 500},
        {"page down stops at the end", kScrollPageDown, 500, 1, 0, 600},
        {"page up stops at 0", kScrollPageUp, 100, 1, 0, 0},
        {"thumb to its position", kScrollThumbTrack, 0, 1, 321, 321},
        {"a thumb past the end is held at the end", kScrollThumbPosition, 0, 1, 900, 600},
        {"other codes do nothing", 6, 100, 1, 0, -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.why);
        // -1 means no move, while 0 is a real position: a line up of 80 gives 0 from 50 but -1
        // from 0.
        EXPECT_EQ(ScrollStepPosition(c.code, c.pos, max, page, c.line, c.thumb), c.want);
    }
}

TEST(ScrollPositions, AUserMoveIsRememberedAsAnAlignment) {
    AxisAlign a = AlignOfPosition(0, 600, 1000);
    EXPECT_EQ(a.mode, kAlignStart);
    a = AlignOfPosition(600, 600, 1000);
    EXPECT_EQ(a.mode, kAlignEnd);
    a = AlignOfPosition(250, 600, 1000);
    EXPECT_EQ(a.mode, kAlignRatio);
    // The ratio is taken of the whole display, 250 / 1000, not of the scroll range of 600.
    EXPECT_FLOAT_EQ(a.ratio, 0.25f);
    // The alignment gives the same position back.
    EXPECT_EQ(ScrollPositionFromAlign(1000, 400, &a), 250);
}

// A drag beyond the range is refused, not clamped as a bar step is: 595 + 10 = 605 gives -1, while
// a wheel notch from 590 stops at 600.
TEST(ScrollPositions, DragWithinTheRange) {
    EXPECT_EQ(DragPosition(100, -10, 600), 90) << "dragging the image down 10 pixels scrolls up 10";
    EXPECT_EQ(DragPosition(5, -10, 600), -1) << "past the start: this axis does not move";
    EXPECT_EQ(DragPosition(595, 10, 600), -1);
    EXPECT_EQ(DragPosition(590, 10, 600), 600);
}

}  // namespace
