/*
 * Checks how stored window geometry is loaded, repaired and written back. Text from an INI file
 * goes through LoadWindowSettings, which fills in defaults and rejects a left pane that is too
 * narrow. CheckedPlacement then judges the rectangle and the pane against a list of screens and
 * puts defaults in place of what cannot be shown. The tests are mostly tables of cases, with the
 * reason or the stored value traced so that a failure names its case. Where cases rewrite one INI
 * path, IniForget has to run between the write and the load.
 */
#include "shell/frame/window_settings.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Holds edges, not a size: {100, 100, 400, 300} is 300 wide and 200 high. The ScreenArea lists
// below give an origin followed by width and height, so the two kinds of braces read differently.
struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rect.
// Without it a failed comparison would not show the edges in this readable form.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

Rect RectOf(const WindowSettings& ws) {
    return {ws.nLeft, ws.nTop, ws.nRight, ws.nBottom};
}

// 768 wide and 528 high, the same four edges that DefaultsWithoutAFile expects from a load without
// a file.
constexpr Rect kDefaultRect{132, 132, 900, 660};
const std::vector<ScreenArea> kOneScreen{{0, 0, 1280, 1024}};
// A second screen to the right, larger, and one above the first at negative coordinates.
const std::vector<ScreenArea> kThreeScreens{{0, 0, 1280, 1024}, {1280, 0, 1920, 1200}, {0, -768, 1024, 768}};

// A stored rectangle is either kept whole or replaced whole; no edge is moved to make it fit. The
// smallest size is 300 by 200, both inclusive, and the largest is that of a single screen, so 3200
// by 1024 fails even where two screens together would hold it. One shared column is enough to
// count as visible: on a screen 1280 wide, left = 1279 passes and left = 1280 does not.
TEST(WindowPlacementTest, RectanglesThatCannotBeAWindowGiveTheDefault) {
    struct Case {
        Rect stored;
        const std::vector<ScreenArea>* screens;
        Rect expected;
        const char* why;
    };
    // The cases hold pointers to their screen lists, so this one must be declared before the table
    // and outlive the loop.
    const std::vector<ScreenArea> none;
    const Case cases[] = {
        {{150, 120, 750, 620}, &kOneScreen, {150, 120, 750, 620}, "an ordinary window"},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         &kOneScreen,
         kDefaultRect,
         "32-bit extremes: the size overflows int"},
        {{INT_MAX - 500, INT_MAX - 400, INT_MAX, INT_MAX},
         &kOneScreen,
         kDefaultRect,
         "near INT_MAX: right + 1 overflows"},
        {{INT_MIN, 0, INT_MIN + 600, 500}, &kOneScreen, kDefaultRect, "near INT_MIN: left - 1 overflows"},
        {{900, 660, 132, 132}, &kOneScreen, kDefaultRect, "inverted"},
        {{100, 100, 100, 400}, &kOneScreen, kDefaultRect, "no width"},
        {{100, 100, 399, 400}, &kOneScreen, kDefaultRect, "narrower than the frame's minimum"},
        {{100, 100, 400, 299}, &kOneScreen, kDefaultRect, "lower than the frame's minimum"},
        {{100, 100, 400, 300}, &kOneScreen, {100, 100, 400, 300}, "exactly the minimum"},
        {{0, 0, 1280, 1024}, &kOneScreen, {0, 0, 1280, 1024}, "exactly the screen"},
        {{0, 0, 1281, 1024}, &kOneScreen, kDefaultRect, "wider than the screen"},
        {{-200, -100, 400, 300}, &kOneScreen, {-200, -100, 400, 300}, "partly off the screen is still on it"},
        {{1279, 500, 1879, 900}, &kOneScreen, {1279, 500, 1879, 900}, "one column on the screen"},
        {{1280, 0, 1880, 500}, &kOneScreen, kDefaultRect, "right of the only screen, touching it"},
        {{100, -600, 700, 0}, &kOneScreen, kDefaultRect, "above the only screen"},
        {{1280, 0, 1880, 500}, &kThreeScreens, {1280, 0, 1880, 500}, "on the second screen"},
        {{100, -600, 700, -100}, &kThreeScreens, {100, -600, 700, -100}, "on a screen above the first"},
        {{0, 0, 1920, 1200}, &kThreeScreens, {0, 0, 1920, 1200}, "as large as the largest screen"},
        {{0, 0, 3200, 1024}, &kThreeScreens, kDefaultRect, "across two screens: larger than any one"},
        {{5000, 5000, 5600, 5500}, &kThreeScreens, kDefaultRect, "off every screen"},
        {{5000, 5000, 5600, 5500}, &none, {5000, 5000, 5600, 5500}, "no screen known: only the size counts"},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
         &none,
         kDefaultRect,
         "no screen known: larger than any window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WindowSettings ws;
        ws.nLeft = c.stored.left;
        ws.nTop = c.stored.top;
        ws.nRight = c.stored.right;
        ws.nBottom = c.stored.bottom;
        // These differ from the 0 and 1 that a load without a file gives, so a fallback that reset
        // the whole structure instead of the four edges would be noticed below.
        ws.nShowMax = 1;
        ws.nShowLeft = 0;
        const WindowSettings out = CheckedPlacement(ws, *c.screens);
        EXPECT_EQ(RectOf(out), c.expected);
        EXPECT_EQ(out.nShowMax, 1) << "the other keys stay";
        EXPECT_EQ(out.nShowLeft, 0);
    }
}

// Both limits are inclusive and end in 160, not in the nearest allowed value: 1280 equals the
// screen width and stays, 1281 is replaced, and so is 19, one below the smallest width.
TEST(WindowPlacementTest, LeftPaneWiderThanAnyScreenStartsAt160) {
    struct Case {
        int stored;
        int expected;
    };
    for (const Case& c :
         {Case{1280, 1280}, Case{1281, 160}, Case{INT_MAX, 160}, Case{INT_MIN, 160}, Case{19, 160}}) {
        SCOPED_TRACE(c.stored);
        WindowSettings ws;
        ws.nPaneLeft = c.stored;
        EXPECT_EQ(CheckedPlacement(ws, kOneScreen).nPaneLeft, c.expected);
    }
}

// Follows the values from text to rectangle. In the wrap-around case 4294967396 is 2^32 + 100 and
// 4294967996 is 2^32 + 700; cut to 32 bits they would give (100,100)-(700,600), a plausible window
// that would be accepted instead of the default.
TEST(WindowPlacementTest, JunkAndOutOfRangeTextInTheFile) {
    TempDir dir("folvio-win-");
    struct Case {
        const char* window;
        Rect expected;
        const char* why;
    };
    const Case cases[] = {
        {"nLeft=-2147483648\nnTop=-2147483648\nnRight=2147483647\nnBottom=2147483647\n", kDefaultRect,
         "the 32-bit extremes"},
        {"nLeft=-99999999999999\nnTop=0\nnRight=99999999999999999999\nnBottom=500\n", kDefaultRect,
         "beyond 32 bits, which reads as the extremes"},
        {"nLeft=4294967396\nnTop=100\nnRight=4294967996\nnBottom=600\n", kDefaultRect,
         "2^32 + 100 must not wrap around to 100"},
        {"nLeft=x\nnTop=abc\nnRight=\nnBottom=-\n", kDefaultRect, "junk reads as 0 (or the default)"},
        {"nLeft= 150 \nnTop=+120\nnRight=750px\nnBottom=620\n",
         {150, 120, 750, 620},
         "blanks, a sign and a trailing unit read as atoi does"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string ini = dir.Write("Folvio.ini", std::string("[WINDOW]\n") + c.window);
        // Each case writes the same path, so this must come after the write and before the load
        // for the values to be those of this case.
        IniForget(ini);
        EXPECT_EQ(RectOf(CheckedPlacement(LoadWindowSettings(ini), kOneScreen)), c.expected);
    }
}

// The width is the sum of the titles, one padding for each title and one margin for the bar, but
// at least kFrameMinWidth. The nine titles add up to 470. A negative title adds no width, yet its
// padding still counts, hence two paddings beside the 400. Sums beyond int stop at INT_MAX.
TEST(WindowPlacementTest, TheWindowIsNeverNarrowerThanItsMenuTitles) {
    struct Case {
        std::vector<int> titles;
        int width;
        const char* why;
    };
    const Case cases[] = {
        {{}, kFrameMinWidth, "no menu"},
        {{28, 49, 21, 28}, kFrameMinWidth, "four short titles fit in the smallest window"},
        {{46, 63, 45, 53, 45, 84, 47, 39, 48},
         470 + 9 * kMenuTitlePadding + kMenuBarMargin,
         "nine titles with their mnemonics are wider than the smallest window"},
        {{INT_MAX, INT_MAX}, INT_MAX, "a width no window can have stays the largest int"},
        {{-5, 400}, 400 + 2 * kMenuTitlePadding + kMenuBarMargin, "a negative measure counts as nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FrameMinWidth(c.titles), c.width);
    }
}

TEST(WindowSettingsTest, DefaultsWithoutAFile) {
    TempDir dir("folvio-win-");
    const WindowSettings ws = LoadWindowSettings(dir.File("Folvio.ini"));
    EXPECT_EQ(ws.nShowMax, 0);
    EXPECT_EQ(ws.nLeft, 132);
    EXPECT_EQ(ws.nTop, 132);
    EXPECT_EQ(ws.nRight, 900);
    EXPECT_EQ(ws.nBottom, 660);
    EXPECT_EQ(ws.nPaneLeft, 160);
    EXPECT_EQ(ws.nShowLeft, 1);
    const ImageOptions io = LoadImageOptions(dir.File("Folvio.ini"));
    EXPECT_EQ(io.nViewNo, 0);
    EXPECT_EQ(io.nViewWin, 4);
    EXPECT_EQ(io.nPageSize, 0);
    EXPECT_FALSE(ReadShowMaximised(dir.File("Folvio.ini")));
}

// The lower limit already applies on loading, where no screen list is at hand: 20 is kept and 19
// becomes 160.
TEST(WindowSettingsTest, NarrowLeftPaneStartsAt160) {
    TempDir dir("folvio-win-");
    struct Case {
        const char* stored;
        int expected;
    };
    const Case cases[] = {{"19", 160}, {"20", 20}, {"0", 160}, {"-5", 160}, {"400", 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string ini =
            dir.Write("Folvio.ini", std::string("[WINDOW]\nnPaneLeft=") + c.stored + "\n");
        IniForget(ini);
        EXPECT_EQ(LoadWindowSettings(ini).nPaneLeft, c.expected);
    }
}

// Each value differs from its default, so a key lost in writing or reading cannot pass by falling
// back. Both structures are saved to the one file before either is read, which shows that the
// second save keeps the first one's keys. The rectangle is 1320 wide, and loading returns it
// unjudged, since only CheckedPlacement compares it with screens.
TEST(WindowSettingsTest, WrittenAndReadBackEqual) {
    TempDir dir("folvio-win-");
    const std::string ini = dir.File("Folvio.ini");
    WindowSettings ws;
    ws.nShowMax = 1;
    ws.nLeft = -20;  // a window partly left of the screen
    ws.nTop = 40;
    ws.nRight = 1300;
    ws.nBottom = 1000;
    ws.nPaneLeft = 333;
    // Comes back as 7, so the number is kept as it is and not folded into 0 or 1.
    ws.nShowLeft = 7;
    ASSERT_TRUE(SaveWindowSettings(ws, ini));
    ImageOptions io{3, 9, 1};
    ASSERT_TRUE(SaveImageOptions(io, ini));
    const WindowSettings back = LoadWindowSettings(ini);
    EXPECT_EQ(back.nShowMax, 1);
    EXPECT_EQ(back.nLeft, -20);
    EXPECT_EQ(back.nTop, 40);
    EXPECT_EQ(back.nRight, 1300);
    EXPECT_EQ(back.nBottom, 1000);
    EXPECT_EQ(back.nPaneLeft, 333);
    EXPECT_EQ(back.nShowLeft, 7);
    EXPECT_TRUE(ReadShowMaximised(ini));
    const ImageOptions ioBack = LoadImageOptions(ini);
    EXPECT_EQ(ioBack.nViewNo, 3);
    EXPECT_EQ(ioBack.nViewWin, 9);
    EXPECT_EQ(ioBack.nPageSize, 1);
    // Reads the raw key, because a round trip alone would still pass if the section or key name
    // changed on both sides.
    EXPECT_EQ(IniGetString("WINDOW", "nLeft", "", ini), "-20");
}

}  // namespace
