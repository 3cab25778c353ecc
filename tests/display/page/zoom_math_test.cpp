/*
 * Checks the zoom arithmetic: the factor, display size and client size for a zoom code, the limits
 * on a factor, and the two ways of stepping it. One way adds or takes 0.1; the other walks a
 * sorted list in which the window's fits stand among 24 fixed stops. A step through the list takes
 * three calls: ZoomStopList builds the list, NextZoomStop picks from it, and ZoomCommandOfStop
 * turns the pick into the code to apply. Many results are compared exactly, so the order of the
 * arithmetic and its rounding matter.
 */
#include "display/page/zoom_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// An 800 x 600 window whose bars are 16 pixels thick.
const ZoomWindow kWin = ZoomWindowOf(800, 600, 16, 16);

// The page is given as width, height, resolution unit and resolution, with 1 for no unit, 2 for
// inch and 3 for centimetre. A client width of 784 means a vertical bar took 16 of the 800 pixels,
// and a client height of 584 means a horizontal bar took 16 of the 600.
struct FitCase {
    const char* why;
    int code;
    float factor;
    ZoomPage page;
    float wantFactor;
    int64_t wantDw, wantDh;
    int wantCw, wantCh;
};

// A bar narrows the client, and a fit is then taken of what is left. For 1700 x 2200 at fit width,
// 784 / 1700 gives a height of 1014.6, cut to 1014. For 3000 x 500 at fit height, 584 / 500 =
// 1.168 gives a width of 3504. A page shaped like the window would fit at 0.5 both ways, but whole
// page takes 799 / 1600, so its height is 599.25, cut to 599.
TEST(ZoomFit, CodesOnAWindowOf800By600) {
    // Hand calculations: factors in double, sizes truncated.
    // One case a line.
    // clang-format off
    const FitCase cases[] = {
        {"fit height: 600/2200, 1700 x 0.2727 = 463.6", kZoomFitHeight, 0, {1700, 2200, 2, 200}, 600.0f / 2200, 463, 600, 800, 600},
        {"fit width: 2200 x 800/1700 = 1035 > 600, so 784/1700 beside a bar", kZoomFitWidth, 0, {1700, 2200, 2, 200}, 784.0f / 1700, 784, 1014, 784, 600},
        {"fit height of a wide page: 3000 x 1.2 > 800, so 584 high above a bar", kZoomFitHeight, 0, {3000, 500, 2, 200}, 3504.0f / 3000, 3504, 584, 800, 584},
        {"whole page of a tall page is fit height", kZoomWholePage, 0, {1700, 2200, 2, 200}, 600.0f / 2200, 463, 600, 800, 600},
        {"whole page of a page shaped like the window: neither fit leaves room, (800-1)/1600", kZoomWholePage, 0, {1600, 1200, 2, 200}, 799.0f / 1600, 799, 599, 800, 600},
        {"fit window picks fit width (no strip beside the image)", kZoomFitWindow, 0, {1700, 2200, 2, 200}, 784.0f / 1700, 784, 1014, 784, 600},
        {"actual size: 96 dpi screen over a 200 dpi page", kZoomActualSize, 0, {1000, 1000, 2, 200}, 0.48f, 480, 480, 800, 600},
        {"actual size: unit none is 1:1", kZoomActualSize, 0, {1000, 500, 1, 200}, 1.0f, 1000, 500, 800, 584},
        {"actual size: 20 dpi is not a resolution, 1:1", kZoomActualSize, 0, {100, 100, 2, 20}, 1.0f, 100, 100, 800, 600},
        {"actual size: 300/2.54 per cm is 300 dpi", kZoomActualSize, 0, {900, 900, 3, 300 / 2.54}, 96.0f / 300.0f, 288, 288, 800, 600},
        {"given factor that fits: no bars", kZoomFactor, 0.5f, {1000, 1000, 2, 200}, 0.5f, 500, 500, 800, 600},
        {"given factor taller than the window: a vertical bar only", kZoomFactor, 0.7f, {1000, 1000, 2, 200}, 0.7f, 700, 700, 784, 600},
        {"790 wide fits 800 but not the 784 beside the vertical bar: both bars", kZoomFactor, 0.79f, {1000, 1000, 2, 200}, 0.79f, 790, 790, 784, 584},
        {"fixed 400 %: wider than the window, a horizontal bar only", 1400, 0, {300, 100, 2, 200}, 4.0f, 1200, 400, 800, 584},
        {"fixed 12.5 %", 1125, 0, {1600, 800, 2, 200}, 0.125f, 200, 100, 800, 600},
        {"a given factor above the stops is taken: 100000 %", kZoomFactor, 1000.0f, {10, 10, 2, 200}, 1000.0f, 10000, 10000, 784, 584},
        {"a given factor below the stops is taken: 1 %", kZoomFactor, 0.01f, {1700, 2200, 2, 200}, 0.01f, 17, 22, 800, 600},
        {"a side below one pixel is one pixel: 0.01 % of 1700 x 2200", kZoomFactor, 0.0001f, {1700, 2200, 2, 200}, 0.0001f, 1, 1, 800, 600},
        {"12000 x 0.0001 is 1.2 pixels", kZoomFactor, 0.0001f, {12000, 100, 2, 200}, 0.0001f, 1, 1, 800, 600},
    };
    // clang-format on
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.why);
        ZoomFit fit;
        // 96 is the screen's resolution, which counts for actual size: 96 / 200 = 0.48. ASSERT
        // stops at a refused code, because fit would then hold no result to compare.
        ASSERT_EQ(ZoomFitOfCode(c.code, c.factor, c.page, kWin, 96, &fit), 0);
        // The expected factor is divided in float and may differ in the last bits, so this
        // comparison has a tolerance; the sizes below must match exactly.
        EXPECT_FLOAT_EQ(fit.factor, c.wantFactor);
        EXPECT_EQ(fit.displayWidth, c.wantDw);
        EXPECT_EQ(fit.displayHeight, c.wantDh);
        EXPECT_EQ(fit.clientWidth, c.wantCw);
        EXPECT_EQ(fit.clientHeight, c.wantCh);
    }
}

TEST(ZoomFit, UnknownCodesAndEmptyPagesAreRefused) {
    ZoomFit fit;
    // A marker value: if it is still there at the end, the refused calls wrote nothing to the
    // result.
    fit.factor = 7.0f;
    // 6 and 7 lie just above kZoomFactor, while 1000 and 1300 look like fixed codes but have no
    // entry in the table.
    for (int code : {6, 7, 1000, 1300, -1, -2}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ZoomFitOfCode(code, 1.0f, {100, 100, 2, 200}, kWin, 96, &fit), kZoomErrCode);
    }
    // A page without width is refused with the same error as an unknown code.
    EXPECT_EQ(ZoomFitOfCode(kZoomFitWidth, 1.0f, {0, 100, 2, 200}, kWin, 96, &fit), kZoomErrCode);
    EXPECT_EQ(fit.factor, 7.0f) << "a refused code leaves the result alone";
}

TEST(ZoomFit, DisplaySizesAreCountedIn64BitsAndLimited) {
    ZoomFit fit;
    // A 300000 x 2 strip at 6400 % is 19.2 million pixels wide: past the limit, not wrapped.
    ASSERT_EQ(ZoomFitOfCode(6400, 0, {300000, 2, 2, 200}, kWin, 96, &fit), 0);
    EXPECT_EQ(fit.displayWidth, 19200000);
    EXPECT_FALSE(ZoomDisplayFits(fit));
    // An A4 page at 300 dpi stays inside it even at 6400 %.
    ASSERT_EQ(ZoomFitOfCode(6400, 0, {2480, 3508, 2, 300}, kWin, 96, &fit), 0);
    // 3508 x 64 = 224512, so the limit on a side must stay at or above this.
    EXPECT_EQ(fit.displayHeight, 224512);
    EXPECT_TRUE(ZoomDisplayFits(fit));
    // The limit itself is still allowed and one more is not. At the other end a width of 0 does
    // not fit either. The height keeps its valid 224512, so the width alone decides.
    fit.displayWidth = kDisplaySideMax;
    EXPECT_TRUE(ZoomDisplayFits(fit));
    fit.displayWidth = kDisplaySideMax + 1;
    EXPECT_FALSE(ZoomDisplayFits(fit));
    fit.displayWidth = 0;
    EXPECT_FALSE(ZoomDisplayFits(fit));
}

TEST(ZoomCodes, FixedCodesAndTheirFactors) {
    // The codes follow no single formula: 1800 is 8 times but 1600 is 16 times, and 1125 is 12.5
    // %. The order of the codes is therefore not the order of the factors, and both directions
    // need a lookup.
    const FixedZoom table[] = {{1125, 0.125f}, {1025, 0.25f}, {1050, 0.5f},  {1075, 0.75f},
                               {1100, 1.0f},   {1200, 2.0f},  {1400, 4.0f},  {1800, 8.0f},
                               {1600, 16.0f},  {2400, 24.0f}, {3200, 32.0f}, {6400, 64.0f}};
    for (const FixedZoom& z : table) {
        SCOPED_TRACE(z.code);
        // All these factors are exact in float, so equality is the right test. The reverse lookup
        // matches exactly too and does not take the nearest entry.
        EXPECT_EQ(FixedZoomFactor(z.code), z.factor);
        EXPECT_EQ(FixedZoomCode(z.factor), z.code);
    }
    // 5 is kZoomFactor, which has no factor of its own; 0.0 marks a code that is not in the table.
    EXPECT_EQ(FixedZoomFactor(5), 0.0f);
    EXPECT_EQ(FixedZoomCode(5.0f), -1) << "5.0 is a stop but no menu percentage";
    EXPECT_EQ(FixedZoomCode(0.47f), -1);
}

// A finite rate has only a lower bound here; the smallest and largest stops do not limit it. A
// value that is not a number becomes 1.0, and infinity becomes the largest finite float.
TEST(ZoomFactor, AnyPositiveRateIsTaken) {
    const struct {
        float given;
        float want;
        const char* why;
    } cases[] = {
        {0.0001f, 0.0001f, "what the zoom dialog gives for 0 %"},
        {0.01f, 0.01f, "1 %, below the smallest stop"},
        {0.0499f, 0.0499f, "4.99 %"},
        {1.5f, 1.5f, "inside the stops"},
        {1000.0f, 1000.0f, "100000 %, above the largest stop"},
        {0.0f, kZoomFactorMin, "nothing is the least rate"},
        {-3.0f, kZoomFactorMin, "a negative rate is the least rate"},
        {0.00001f, kZoomFactorMin, "below the least rate"},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, "not a number"},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), "infinite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(BoundZoomFactor(c.given), c.want);
    }
    // The product is formed in double and rounded to float once, so the constant has to be
    // computed the same way to be equal.
    EXPECT_EQ(kZoomFactorMin, float(double(0.01f) * double(0.01f))) << "the zoom dialog's 0.01 %";
}

// The limits 0.02 and 1000 are applied to the result of the step, not to the starting rate. From
// 0.125 a step down gives 0.025 and is taken; from 0.11 it gives 0.01 and is not. From 1000.5 even
// a step down is refused, as 1000.4 is still above 1000.
TEST(ZoomFactor, OneTenthSteps) {
    const struct {
        int direction;
        float from;
        bool moved;
        float to;
        const char* why;
    } cases[] = {
        {kZoomStepIn, 1.0f, true, 1.0f + 0.1f, "up"},
        {kZoomStepOut, 1.0f, true, 1.0f - 0.1f, "down"},
        {kZoomStepOut, 0.1f, false, 0.1f, "0.0 is below 0.02: nothing happens"},
        {kZoomStepOut, 0.125f, true, 0.125f - 0.1f, "0.025 is at least 0.02"},
        {kZoomStepOut, 0.11f, false, 0.11f, "0.01 is below 0.02"},
        {kZoomStepIn, 63.95f, true, 63.95f + 0.1f, "past the largest stop"},
        {kZoomStepIn, 999.85f, true, 999.85f + 0.1f, "999.95 is at most 1000"},
        {kZoomStepIn, 999.95f, false, 999.95f, "1000.05 is above 1000"},
        {kZoomStepOut, 1000.5f, false, 1000.5f, "a rate given above 1000 does not step"},
        {7, 2.0f, false, 2.0f, "no such direction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        float f = c.from;
        EXPECT_EQ(StepZoomFactor(c.direction, &f), c.moved);
        // The expected values are written as sums in float, so that they round as the step does. A
        // refused step must leave the rate exactly as it was.
        EXPECT_EQ(f, c.to);
    }
}

// want and wantApply differ because a fixed stop stands in the list with code 5 and only its
// factor. Applying it turns {5, 0.75} into {1075, 0.75}, while {5, 5.0} keeps its code, since 500
// % is no fixed code.
struct StopCase {
    const char* why;
    float h, w, p;
    int direction;
    ZoomStop current;
    ZoomStop want;       // the window's stop
    ZoomStop wantApply;  // what the command applies
};

TEST(ZoomStops, StepInAndOut) {
    const StopCase cases[] = {
        {"in from 0.5 past fit width 0.47: 0.75, applied as 75 %",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepIn,
         {5, 0.5f},
         {5, 0.75f},
         {1075, 0.75f}},
        {"in from fit width 0.47 leaves it: 0.5 is 50 %",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepIn,
         {1, 0.47f},
         {5, 0.5f},
         {1050, 0.5f}},
        {"out from fit width: whole page below it (fit height equals whole page, one stop)",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepOut,
         {1, 0.47f},
         {3, 0.3f},
         {3, 0.3f}},
        {"in from 400 % is 500 % (the stops hold, not 800 %)",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepIn,
         {1400, 4.0f},
         {5, 5.0f},
         {5, 5.0f}},
        {"in from 1400 % reaches 1600 %",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepIn,
         {5, 14.0f},
         {5, 16.0f},
         {1600, 16.0f}},
        {"in from 6400 % stays", 0.3f, 0.47f, 0.3f, kZoomStepIn, {6400, 64.0f}, {5, 64.0f}, {6400, 64.0f}},
        {"out from 100.0 is 6400 %", 0.3f, 0.47f, 0.3f, kZoomStepOut, {5, 100.0f}, {5, 64.0f}, {6400, 64.0f}},
        {"in from a given rate above every stop is the last stop",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepIn,
         {5, 100.0f},
         {5, 64.0f},
         {6400, 64.0f}},
        {"out from the first stop changes nothing",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepOut,
         {5, 0.05f},
         {5, 0.05f},
         {5, 0.05f}},
        {"out from below the first stop changes nothing",
         0.3f,
         0.47f,
         0.3f,
         kZoomStepOut,
         {1, 0.04f},
         {1, 0.04f},
         {1, 0.04f}},
        {"a fit that equals a fixed stop replaces it: in from 0.25 is fit width",
         0.1f,
         0.5f,
         0.1f,
         kZoomStepIn,
         {1025, 0.25f},
         {1, 0.5f},
         {1050, 0.5f}},
        {"out from 200 % when fit height is 1.8",
         1.8f,
         2.4f,
         1.8f,
         kZoomStepOut,
         {1200, 2.0f},
         {3, 1.8f},
         {3, 1.8f}},
        {"unknown direction", 0.3f, 0.47f, 0.3f, 3, {5, 1.0f}, {-1, 0.0f}, {1, 0.0f}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The search goes by the current factor and not by its code: {1400, 4.0} stepped in finds
        // 5.0, the next larger stop. Where there is no stop further out, the current one comes
        // back unchanged, code included.
        const ZoomStop got = NextZoomStop(c.direction, c.current, ZoomStopList(c.h, c.w, c.p));
        EXPECT_EQ(got.code, c.want.code);
        EXPECT_EQ(got.factor, c.want.factor);
        // A fit whose factor is also a fixed percentage is applied as that percentage: {1, 0.5}
        // becomes {1050, 0.5}. A fit at 0.47 has no such code and keeps its own.
        const ZoomStop applied = ZoomCommandOfStop(got);
        EXPECT_EQ(applied.code, c.wantApply.code);
        EXPECT_EQ(applied.factor, c.wantApply.factor);
    }
}

TEST(ZoomStops, ListIsSortedAndHoldsEachFitOnce) {
    const std::vector<ZoomStop> stops = ZoomStopList(0.3f, 0.47f, 0.3f);
    // The fits 0.3, 0.47 and 0.3 add two stops, because the two equal ones are held once.
    ASSERT_EQ(stops.size(), 24u + 2u) << "24 fixed stops, whole page and fit width";
    for (size_t i = 1; i < stops.size(); ++i) EXPECT_LE(stops[i - 1].factor, stops[i].factor);
    const std::vector<ZoomStop> same = ZoomStopList(0.5f, 0.5f, 0.5f);
    // All three fits are 0.5 here. They merge into one stop, which takes the place of the fixed
    // 0.5, so the count is 24 - 1 + 1.
    ASSERT_EQ(same.size(), 24u) << "0.5 is the whole page stop instead of the fixed one";
    // Four fixed stops lie below 0.5, so the merged stop is at index 4. Among equal fits, whole
    // page is the one kept.
    EXPECT_EQ(same[4].code, kZoomWholePage);
}

}  // namespace
