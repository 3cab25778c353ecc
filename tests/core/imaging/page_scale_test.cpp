/*
 * Checks the shrinking and enlarging of page images, from the size arithmetic up to finished
 * pixels. Lengths are fixed point with 4096 as one output pixel, and a step is the length one
 * source pixel covers, so 2048 halves a page and 8192 doubles it. The fit tests check only the
 * geometry; the fixture tests send whole records through one scaler and read single pixels of the
 * result back. The last test feeds bare rows to ScaleRows and compares every byte with
 * PlainScaler, a slow model that averages down the columns first and then along the row.
 */
#include "core/imaging/page_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "tests/core/imaging/xform_test_support.h"

using namespace xform_test;

namespace {

// One fit: a source of sw x sh pixels and a box of tw x th, then the size and steps expected. Both
// steps are equal in each row because the fit uses one factor for both axes.
struct FitCase {
    int sw, sh, tw, th;
    int wantW, wantH, wantStepX, wantStepY;
    const char* why;
};

TEST(ScaleFitBox, KeepsProportionsInsideTheBox) {
    const FitCase cases[] = {
        {1728, 2200, 864, 2000, 864, 1100, 2048, 2048,
         "fax page: 1728/2200 >= 864/2000, the width binds, 0.5"},
        {2200, 1728, 2000, 864, 1100, 864, 2048, 2048, "landscape page: the height binds, 0.5"},
        {100, 100, 100, 100, 100, 100, 4096, 4096, "exact size: one source pixel is one output pixel"},
        {2, 2, 4, 4, 4, 4, 8192, 8192, "enlarging 2x: each source pixel covers two output pixels"},
        {3, 1, 10, 10, 10, 4, 13653, 13653, "3 x 1 into 10 x 10: 1 x 10/3 rounds up to 4 rows"},
        {100, 200, 50, 50, 25, 50, 1024, 1024, "tall page in a square: the height binds, a quarter"},
        {100, 5000, 100, 1, 1, 1, 1, 1, "5000 rows a pixel high: 4096/5000 truncates to 0, kept at 1"},
        {10000, 5, 1, 1000, 1, 1, 1, 1, "long strip: its short side would round to 0 rows"},
        {1, 1, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX,
         "a box of billions of pixels stays a number for the size check to refuse"},
    };
    // The steps are truncated, not rounded: 10/3 x 4096 = 13653.33 gives 13653. Code that walks
    // the pixels must therefore cope with steps that add up to slightly less than the output size.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.why);
        ScaleGeometry g;
        ASSERT_EQ(ScaleFitBox(c.sw, c.sh, c.tw, c.th, &g), 0);
        EXPECT_EQ(g.width, c.wantW);
        EXPECT_EQ(g.height, c.wantH);
        EXPECT_EQ(g.stepX, c.wantStepX);
        EXPECT_EQ(g.stepY, c.wantStepY);
    }
}

// A zero on the source side, a zero in the box and a negative box side all give the same code.
TEST(ScaleFitBox, RefusesEmptySizes) {
    ScaleGeometry g;
    EXPECT_EQ(ScaleFitBox(0, 10, 10, 10, &g), kDibErrSizeEmpty);
    EXPECT_EQ(ScaleFitBox(10, 10, 0, 10, &g), kDibErrSizeEmpty);
    EXPECT_EQ(ScaleFitBox(10, 10, 10, -1, &g), kDibErrSizeEmpty);
}

// The scaler keeps its buffers between calls, but GoogleTest builds a new fixture for each test,
// so only calls within one test share them.
class PageScaleTest : public OutRecordTest {
protected:
    CPageScaler scaler;
};

// One output pixel per depth: a 4 x 1 source scaled to its own size is only expanded.
TEST_F(PageScaleTest, ExpandsEveryDepthToTheDocumentedColours) {
    struct Case {
        int bpp;
        uint32_t first, second;  // source pixels 0 and 1
        uint32_t want0, want1;   // output pixels as B | G << 8 | R << 16
        const char* why;
    };
    const Case cases[] = {
        {2, 1, 2, Bgr(40, 50, 60), Bgr(70, 80, 90),
         "2 bits: the first pixel is bits 7-6, through the palette"},
        {4, 2, 3, Bgr(70, 80, 90), Bgr(100, 110, 120), "4 bits: the high nibble first, through the palette"},
        {8, 1, 3, Bgr(40, 50, 60), Bgr(100, 110, 120), "8 bits through the palette"},
        {16, 31 << 10 | 15 << 5 | 3, 0x001F, Bgr(248, 120, 24), Bgr(0, 0, 248), "5-5-5: each channel x 8"},
        {24, Bgr(1, 2, 3), Bgr(250, 251, 252), Bgr(1, 2, 3), Bgr(250, 251, 252), "24 bits are copied"},
        {32, 0x00000000u, 0x64'00'00'C8u, Bgr(255, 255, 255), Bgr(0, 155, 155),
         "C M Y K: no ink is white; C 200 + K 100 clamps red at 0 instead of wrapping to 211"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage src(c.bpp, 4, 1);
        ASSERT_EQ(src.rc, 0);
        // Palette entry i: red 30i + 10, green 30i + 20, blue 30i + 30.
        for (int i = 0; i < src.rec.paletteEntries; ++i)
            src.rec.palette[i] = RgbQuad{uint8_t(30 * i + 30), uint8_t(30 * i + 20), uint8_t(30 * i + 10), 0};
        SetPixel(src.rec, 0, 0, c.first);
        SetPixel(src.rec, 1, 0, c.second);
        ASSERT_EQ(scaler.Scale(&src.rec, &out, 4, 1, 0), 0);
        // Each depth in the table comes out as 24 bits; only bilevel pages give an 8-bit result,
        // as the next test shows.
        EXPECT_EQ(out.bitsPerPixel, 24);
        EXPECT_EQ(GetPixel(out, 0, 0), c.want0);
        // In the 32-bit case the low byte is C = 200 and the high byte K = 100. Red is 255 - 200 -
        // 100 = -45, which clamps to 0 and as a bare byte would be 211; green and blue are 255 -
        // 100 = 155.
        EXPECT_EQ(GetPixel(out, 1, 0), c.want1);
        DibFree(&out);
    }
}

// A set bit becomes 255 and a clear bit 0, so the result's bytes are indexes into a 256-entry ramp
// rather than the source's 0 and 1.
TEST_F(PageScaleTest, BilevelAtItsOwnSizeBecomesBlackAndWhiteGrey) {
    TestImage src(1, 9, 2);
    src.rec.palette[1] = RgbQuad{255, 255, 255, 0};  // black is zero
    SetPixel(src.rec, 0, 0, 1);
    SetPixel(src.rec, 8, 1, 1);
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 9, 2, 0), 0);
    EXPECT_EQ(out.bitsPerPixel, 8);
    EXPECT_EQ(GetPixel(out, 0, 0), 255u);
    EXPECT_EQ(GetPixel(out, 1, 0), 0u);
    EXPECT_EQ(GetPixel(out, 8, 1), 255u);
    EXPECT_EQ(GetPixel(out, 8, 0), 0u) << "rows keep their order";
    EXPECT_EQ(out.palette[0].red, 0);
    EXPECT_EQ(out.palette[255].red, 255);
}

// The result's index measures how much of a pixel is set bits, whichever colour they stand for.
// The polarity lives only in the palette, whose ramp runs backwards here: entry 100 is 255 - 100 =
// 155.
TEST_F(PageScaleTest, WhiteIsZeroPageGetsTheInvertedRamp) {
    TestImage src(1, 8, 8);
    src.rec.palette[0] = RgbQuad{255, 255, 255, 0};  // entry 0 white, entry 1 black
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 8, 8, 0), 0);
    EXPECT_EQ(out.palette[0].red, 255) << "index 0 (no bits set) shows white";
    EXPECT_EQ(out.palette[255].red, 0) << "index 255 (all bits set) shows black";
    EXPECT_EQ(out.palette[100].green, 155);
}

// A thin black line on a white fax page must survive a reduction as grey, not vanish.
TEST_F(PageScaleTest, ShrinkingKeepsThinLinesAsGrey) {
    TestImage src(1, 64, 64);
    src.rec.palette[0] = RgbQuad{255, 255, 255, 0};
    // The reduction is 4:1, a step of 1024, so column 21 falls in output column 21 / 4 = 5 and row
    // 42 in output row 42 / 4 = 10.
    for (int y = 0; y < 64; ++y) SetPixel(src.rec, 21, y, 1);  // one pixel wide, black
    for (int x = 0; x < 64; ++x) SetPixel(src.rec, x, 42, 1);
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 16, 16, 0), 0);
    ASSERT_EQ(out.width, 16);
    // Column 21 lies in output column 5 and covers a quarter of it: (2048 + 255 x 1024) / 4096.
    EXPECT_EQ(GetPixel(out, 5, 0), 64u);
    EXPECT_EQ(GetPixel(out, 0, 10), 64u) << "row 42 lies in output row 10";
    // Output column 4 covers source columns 16 to 19 and output row 0 covers rows 0 to 3, so
    // neither line touches this pixel.
    EXPECT_EQ(GetPixel(out, 4, 0), 0u) << "white stays white";
}

TEST_F(PageScaleTest, FaxPageIntoHalfWidthBoxGivesGreyWhereBlackAndWhiteMix) {
    TestImage src(1, 1728, 2200);
    src.rec.palette[1] = RgbQuad{255, 255, 255, 0};
    for (int y = 0; y < 2200; ++y)
        for (int x = 0; x < 1728; x += 2) SetPixel(src.rec, x, y, 1);  // every other column set
    // Only row 0 differs from the rest, which makes the top output row the one place where
    // averaging down the columns changes a value.
    for (int x = 0; x < 1728; ++x) SetPixel(src.rec, x, 0, 1);         // top row all set
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 864, 2000, 0), 0);
    EXPECT_EQ(out.width, 864);
    EXPECT_EQ(out.height, 1100);
    EXPECT_EQ(out.bitsPerPixel, 8);
    // Output column 100 covers source columns 200 (set) and 201 (clear). The 2048 is half of 4096
    // and makes the shift round half up: 127.5 becomes 128.
    EXPECT_EQ(GetPixel(out, 100, 500), 128u) << "half set: (2048 + 255 x 2048) / 4096";
    // Top output row, source rows 0 (all set) and 1: column 200 averages to 255, column 201 to
    // 128 (127.5 rounded half up); then (255 + 128) / 2 = 191.5 -> 192.
    EXPECT_EQ(GetPixel(out, 100, 0), 192u);
}

// At exactly 2x the step is 8192, two whole output pixels, so no output pixel straddles two source
// pixels. With a step that is not a multiple of 4096 the pixels on a border do mix their
// neighbours.
TEST_F(PageScaleTest, EnlargingRepeatsSamplesWithoutBlending) {
    TestImage src(24, 2, 2);
    SetPixel(src.rec, 0, 0, Bgr(10, 20, 30));
    SetPixel(src.rec, 1, 0, Bgr(40, 50, 60));
    SetPixel(src.rec, 0, 1, Bgr(70, 80, 90));
    SetPixel(src.rec, 1, 1, Bgr(200, 210, 220));
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 4, 4, 0), 0);
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(::testing::Message() << "x " << x << " y " << y);
            EXPECT_EQ(GetPixel(out, x, y), GetPixel(src.rec, x / 2, y / 2));
        }
}

// A fax page of 2 x 1 pixels at 200 x 100 dpi is square when each row shows twice.
TEST_F(PageScaleTest, ExactBoxScalesEachAxisByItsOwnFactor) {
    TestImage src(24, 2, 1);
    SetPixel(src.rec, 0, 0, Bgr(10, 20, 30));
    SetPixel(src.rec, 1, 0, Bgr(40, 50, 60));
    // The exact-box flag drops the common factor: the step is 4096 across and 8192 down, so the
    // single row fills both output rows.
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 2, 2, kScaleExactBox), 0);
    ASSERT_EQ(out.width, 2) << "fitted into 2 x 2 it would stay 2 x 1";
    ASSERT_EQ(out.height, 2);
    for (int y = 0; y < 2; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(GetPixel(out, 0, y), Bgr(10, 20, 30));
        EXPECT_EQ(GetPixel(out, 1, y), Bgr(40, 50, 60));
    }
    ScaleGeometry g;
    ASSERT_EQ(ScaleExactBox(1728, 1100, 864, 1100, &g), 0);
    EXPECT_EQ(g.stepX, 2048) << "halved across";
    EXPECT_EQ(g.stepY, 4096) << "rows kept";
    // The exact box refuses an empty side with the same code as the fitted one.
    EXPECT_EQ(ScaleExactBox(10, 10, 0, 10, &g), kDibErrSizeEmpty);
}

// The expected values depend on rounding twice, once per axis. The top left block sums to 101, and
// 101 / 4 = 25.25 would give 25 in a single step, while the two steps give 26.
TEST_F(PageScaleTest, ReducingAveragesEachBlockRoundingHalfUp) {
    TestImage src(8, 4, 4);
    SetGreyRamp(src.rec);
    const uint8_t grey[4][4] = {{10, 20, 0, 0}, {31, 40, 0, 255}, {0, 0, 1, 2}, {0, 0, 3, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(src.rec, x, y, grey[y][x]);
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 2, 2, 0), 0);
    // Columns first: (10 + 31) / 2 -> 21 and (20 + 40) / 2 -> 30 (30.5 rounds half up from 30),
    // then (21 + 30) / 2 = 25.5 -> 26.
    EXPECT_EQ(GetPixel(out, 0, 0), Bgr(26, 26, 26));
    EXPECT_EQ(GetPixel(out, 1, 0), Bgr(64, 64, 64)) << "0 and 128 (255 / 2 rounded), then 64";
    EXPECT_EQ(GetPixel(out, 1, 1), Bgr(3, 3, 3)) << "columns 2 and 3, then (2 + 3) / 2 rounded up";
}

// A bilevel page goes the one-channel road, the same page as 8-bit black and white the
// three-channel road: both must average the same samples, at every size.
TEST_F(PageScaleTest, BilevelAndColourRoadsAgree) {
    TestImage bilevel(1, 37, 23);
    bilevel.rec.palette[1] = RgbQuad{255, 255, 255, 0};
    FillRandom(bilevel.rec, 11);
    TestImage colour(8, 37, 23);
    colour.rec.palette[1] = RgbQuad{255, 255, 255, 0};
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) SetPixel(colour.rec, x, y, GetPixel(bilevel.rec, x, y));
    // The four boxes cover a strong reduction, an enlargement, the page's own size and a reduction
    // by a single column, where nearly every output column straddles two source columns.
    for (auto [tw, th] : {std::pair{11, 100}, std::pair{100, 50}, std::pair{37, 23}, std::pair{36, 100}}) {
        SCOPED_TRACE(::testing::Message() << "box " << tw << "x" << th);
        PageRecord grey;
        ASSERT_EQ(scaler.Scale(&bilevel.rec, &grey, tw, th, 0), 0);
        ASSERT_EQ(scaler.Scale(&colour.rec, &out, tw, th, 0), 0);
        ASSERT_EQ(grey.width, out.width);
        ASSERT_EQ(grey.height, out.height);
        int wrong = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const uint32_t v = GetPixel(grey, x, y);
                // The colour result must hold the bilevel result's index in all three channels,
                // which works because palette entry 1 is white and the bilevel ramp runs from
                // black up to white.
                wrong += GetPixel(out, x, y) != Bgr(uint8_t(v), uint8_t(v), uint8_t(v));
            }
        EXPECT_EQ(wrong, 0);
        DibFree(&grey);
        DibFree(&out);
    }
}

// The truncated factor must never leave columns or rows without a value: a single colour
// stays that colour at every size, including reductions that fall short of the last column.
TEST_F(PageScaleTest, SingleColourStaysSingleColourAtEverySize) {
    struct Case {
        int sw, sh, tw, th;
        const char* why;
    };
    const Case cases[] = {
        {4357, 3, 435, 1000, "10:1 with a truncated step falls short of the last column"},
        {1000, 7, 333, 1000, "1/3 reduction"},
        {7, 7, 100, 100, "enlargement by 100/7"},
        {3, 4000, 1000, 2, "4000 rows into 2"},
        {33, 9000, 1000, 1, "a step below 1/4096 of a row"},
    };
    // In the first case the step is 435 / 4357 x 4096 = 408.9, cut to 408. The 4357 columns then
    // cover 1,777,656 units, 8 short of 434 output columns, so column 433 is not quite full and
    // column 434 gets no source at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage src(24, c.sw, c.sh);
        FillColor(src.rec, Bgr(200, 100, 50));
        ASSERT_EQ(scaler.Scale(&src.rec, &out, c.tw, c.th, 0), 0);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (GetPixel(out, x, y) != Bgr(200, 100, 50)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " of " << out.width << "x" << out.height;
                    // The break leaves only the inner loop; moving y to the end stops the outer
                    // one too, so a bad case reports one pixel instead of thousands.
                    y = out.height;
                    break;
                }
        DibFree(&out);
    }
}

// Before the step was kept at 1 or more, this call never returned.
TEST_F(PageScaleTest, TallPageIntoAFewPixelsHighBoxEnds) {
    TestImage src(1, 100, 5000);
    src.rec.palette[1] = RgbQuad{255, 255, 255, 0};
    FillColor(src.rec, 1);
    // The true step, 4096 / 5000, truncates to 0, and a step of 0 never fills an output row. At 1,
    // 4096 of the 5000 rows fill the single output row.
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 100, 1, 0), 0);
    EXPECT_EQ(out.width, 1);
    EXPECT_EQ(out.height, 1);
    EXPECT_EQ(GetPixel(out, 0, 0), 255u);
}

// A 3 pixel row enlarged to 6146: the float factor rounds up, so the three pixels together
// cover one 1/4096 more than 6146 columns. That sliver is dropped, not reported as a failure.
TEST_F(PageScaleTest, RoundingOverrunOfTheLastColumnIsDropped) {
    TestImage src(8, 3, 1);
    SetGreyRamp(src.rec);
    SetPixel(src.rec, 0, 0, 10);
    SetPixel(src.rec, 1, 0, 20);
    SetPixel(src.rec, 2, 0, 30);
    // 6146 / 3 x 4096 is 8391338.67, which a float holds as 8391339. Three such steps make
    // 25,174,017 units, while 6146 columns hold 25,174,016.
    ASSERT_EQ(scaler.Scale(&src.rec, &out, 6146, 2049, 0), 0);
    ASSERT_EQ(out.width, 6146);
    EXPECT_EQ(GetPixel(out, 0, 0), Bgr(10, 10, 10));
    EXPECT_EQ(GetPixel(out, 3000, 0), Bgr(20, 20, 20));
    EXPECT_EQ(GetPixel(out, 6145, out.height - 1), Bgr(30, 30, 30));
}

TEST_F(PageScaleTest, RefusesWhatItCannotScale) {
    TestImage bilevel(1, 8, 8);
    PageRecord noPalette = bilevel.rec;
    noPalette.palette = nullptr;
    EXPECT_EQ(scaler.Scale(&noPalette, &out, 4, 4, 0), kScaleNoPalette);
    DibFree(&out);

    TestImage odd(8, 8, 8);
    PageRecord twelveBits = odd.rec;
    twelveBits.bitsPerPixel = 12;
    EXPECT_EQ(scaler.Scale(&twelveBits, &out, 4, 4, 0), kScaleFailed) << "no expansion for 12 bits";

    PageRecord noBits = odd.rec;
    noBits.bits = nullptr;
    EXPECT_EQ(scaler.Scale(&noBits, &out, 4, 4, 0), kScaleFailed);

    PageRecord shortRows = odd.rec;
    shortRows.rowBytes = 4;  // 8 pixels of 8 bits need 8 bytes a row: reading on would overrun
    EXPECT_EQ(scaler.Scale(&shortRows, &out, 4, 4, 0), kScaleFailed);
    DibFree(&out);

    // 50000 x 50000 x 3 bytes is far above 2^31: refused before anything is allocated.
    TestImage tiny(24, 1, 1);
    EXPECT_EQ(scaler.Scale(&tiny.rec, &out, 50000, 50000, 0), kDibErrTooLarge);
    // One row of INT_MAX pixels at 3 bytes is already past 32 bits, so the size check has to work
    // in a wider type.
    EXPECT_EQ(scaler.Scale(&tiny.rec, &out, INT_MAX, INT_MAX, 0), kDibErrTooLarge);
    EXPECT_EQ(scaler.Scale(&tiny.rec, &out, 0, 10, 0), kDibErrSizeEmpty);
}

// A record can claim a row far wider than any page; the row buffers (4 bytes a sample)
// would run to gigabytes. Only the record claims that width: nothing may be read first.
TEST_F(PageScaleTest, RowTooWideToBufferIsRefused) {
    PageRecord wide;
    wide.bitsPerPixel = 24;
    wide.width = 600'000'000;  // 1.8 GB a row: 7.2 GB of accumulators
    wide.height = 1;
    // This is exactly 3 bytes for each claimed pixel and still below 2^31, so the record is
    // consistent and the short-row check does not apply.
    wide.rowBytes = 1'800'000'000;
    uint8_t dummy[4] = {};
    wide.bits = dummy;
    wide.hdcOwner = GdiScreenDevice();
    // The 10 x 10 box keeps the output tiny, so the refusal has to come from the source's row
    // buffers and not from the size of the result.
    EXPECT_EQ(scaler.Scale(&wide, &out, 10, 10, 0), kDibErrTooLarge);
}

// Rows end in fill bits that a scanner or a decoder may leave set; they are not pixels and
// must not reach the last output column. Every pixel here is index 0, every fill bit set.
TEST_F(PageScaleTest, FillBitsOfPackedRowsNeverReachTheOutput) {
    struct Case {
        int bpp, width, tw;
        const char* why;
    };
    const Case cases[] = {
        {1, 9, 9, "bilevel, 7 fill bits, own size"},  {1, 9, 4, "bilevel, 7 fill bits, shrunk"},
        {2, 5, 2, "2 bits, 3 fill pixels, shrunk"},   {4, 3, 3, "4 bits, a fill nibble, own size"},
        {4, 3, 7, "4 bits, a fill nibble, enlarged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage src(c.bpp, c.width, 2);
        // Every entry but 0 is white, so a fill bit read as part of a pixel turns up as a value
        // above 0.
        for (int i = 1; i < src.rec.paletteEntries; ++i) src.rec.palette[i] = RgbQuad{255, 255, 255, 0};
        for (int y = 0; y < 2; ++y) {
            uint8_t* row = RowOf(src.rec, y);
            // The whole row is set first and the pixels cleared afterwards; the other way round
            // the pixels would be set as well.
            std::memset(row, 0xFF, size_t(src.rec.rowBytes));
            for (int x = 0; x < c.width; ++x) SetPixel(src.rec, x, y, 0);
        }
        // The box is 100 high so that the width decides the factor and the result is exactly tw
        // columns wide.
        ASSERT_EQ(scaler.Scale(&src.rec, &out, c.tw, 100, 0), 0);
        ASSERT_EQ(out.width, c.tw);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) ASSERT_EQ(GetPixel(out, x, y), 0u) << x << "," << y;
        DibFree(&out);
    }
}

// An 8-bit page without a palette is grey: each byte stands for blue, green and red alike.
TEST_F(PageScaleTest, EightBitsWithoutPaletteReadAsGrey) {
    TestImage src(8, 2, 1);
    SetPixel(src.rec, 0, 0, 7);
    SetPixel(src.rec, 1, 0, 200);
    PageRecord grey = src.rec;
    grey.palette = nullptr;
    grey.paletteEntries = 0;
    ASSERT_EQ(scaler.Scale(&grey, &out, 2, 1, 0), 0);
    EXPECT_EQ(out.bitsPerPixel, 24);
    EXPECT_EQ(GetPixel(out, 0, 0), Bgr(7, 7, 7));
    EXPECT_EQ(GetPixel(out, 1, 0), Bgr(200, 200, 200));
}

TEST_F(PageScaleTest, SectionFailureIsReportedAndReleased) {
    GdiDeviceContext* dc = static_cast<GdiDeviceContext*>(GdiCreateDevice(24));
    dc->sectionByteLimit = 100;
    TestImage src(24, 10, 10, GdiScreenDevice());
    // The image is made on the screen device and only then given the limited one. Its own 10 rows
    // of 32 bytes would exceed the limit of 100, and the test is about the output section failing.
    src.rec.hdcOwner = dc;
    EXPECT_EQ(scaler.Scale(&src.rec, &out, 20, 20, 0), kDibErrSection);
    DibFree(&out);
    GdiDeleteDevice(dc);
}

TEST_F(PageScaleTest, BuffersAreReusedAcrossCalls) {
    TestImage big(24, 300, 300);
    TestImage small(1, 16, 16);
    small.rec.palette[1] = RgbQuad{255, 255, 255, 0};
    FillColor(big.rec, Bgr(1, 2, 3));
    FillColor(small.rec, 1);
    ASSERT_EQ(scaler.Scale(&big.rec, &out, 100, 100, 0), 0);
    DibFree(&out);
    // The same scaler goes from a three-channel row of 900 samples to a one-channel row of 16, so
    // its buffers are larger than this call needs and still hold the earlier page's data.
    ASSERT_EQ(scaler.Scale(&small.rec, &out, 8, 8, 0), 0);
    EXPECT_EQ(GetPixel(out, 7, 7), 255u) << "stale accumulators of the larger call must not leak in";
}

}  // namespace

namespace {

// Area averaging written out pixel by pixel, every sample in 32 bits: what the scaler's
// byte tables, 16-bit bilevel sums and per-call column plans must reproduce byte for byte.
struct PlainScaler {
    // Both are references, so the source and the geometry must outlive this object. The row
    // position is never rewound, so Run gives the right result only once per object.
    const ScaleSource& s;
    const ScaleGeometry& g;
    // Samples per pixel. It has to be declared before the vectors, because members are initialised
    // in declaration order and their sizes are computed from it.
    int ch;
    std::vector<uint8_t> expanded, averaged;
    std::vector<int> acc;
    // rem is the part of the current source row not yet used, in 4096ths of an output row; need
    // says that the row must be replaced before it is used again.
    int rowsRead = 0, rem = 0;
    bool need = true;

    PlainScaler(const ScaleSource& src, const ScaleGeometry& geo)
        : s(src),
          g(geo),
          ch(src.bitsPerPixel == 1 ? 1 : 3),
          expanded(size_t(src.width) * ch),
          averaged(expanded.size()),
          acc(expanded.size(), 2048),
          rem(geo.stepY) {}

    // The weights of one output sample add up to 4096, so the largest sum is 255 x 4096 + 2048,
    // which shifts down to 255.
    static uint8_t Avg(int a) { return uint8_t(std::min(255, a >> 12)); }

    void ReadRow() {
        // Past the last row the buffer keeps that row, so output rows that a truncated step leaves
        // uncovered repeat it.
        if (rowsRead >= s.height) return;
        const uint8_t* row = s.bits + int64_t(rowsRead++) * s.rowBytes;
        for (int x = 0; x < s.width; ++x) {
            if (ch == 1) {
                // Bit 7 is the leftmost pixel: pixel 9 is bit 6 of byte 1.
                expanded[size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            } else if (s.bitsPerPixel == 8) {
                expanded[size_t(x) * 3] = expanded[size_t(x) * 3 + 1] = expanded[size_t(x) * 3 + 2] = row[x];
            } else {
                std::memcpy(&expanded[size_t(x) * 3], row + x * 3, 3);
            }
        }
    }

    // Builds one output row from 4096 units of source height. With stepY 3000, row 0 gives 3000
    // and row 1 gives 1096; the 1904 left of row 1 start the next output row. The reference
    // returned is good only until the next call.
    const std::vector<uint8_t>& NextRow() {
        // Equal heights pass the rows through unchanged, whatever stepY holds.
        if (g.height == s.height) {
            ReadRow();
            return expanded;
        }
        int w = 4096;
        // What is left of this source row fills a whole output row alone, so nothing is
        // accumulated. With stepY 8192 each source row passes here twice and is read only the
        // first time.
        if (rem >= 4096) {
            if (need) ReadRow();
        } else {
            int room = 4096;
            do {
                if (need) ReadRow();
                for (size_t i = 0; i < acc.size(); ++i) acc[i] += expanded[i] * rem;
                need = true;
                room -= rem;
                // Each further row starts with a full step. The loop stops once a row can fill the
                // remaining room, and that row is read below and used only in part.
                rem = g.stepY;
            } while (rem < room);
            ReadRow();
            w = room;
        }
        // The row just used may have height left for the next output row, so it must not be
        // replaced yet; need is set again when rem reaches 0.
        need = false;
        for (size_t i = 0; i < acc.size(); ++i) {
            averaged[i] = Avg(acc[i] + expanded[i] * w);
            acc[i] = 2048;
        }
        rem -= w;
        if (rem == 0) {
            rem = g.stepY;
            need = true;
        }
        return averaged;
    }

    // Spreads each source pixel's stepX units over the output columns. done means that column col
    // has been written, so the next share must open a new column with fresh sums.
    void Horizontal(const std::vector<uint8_t>& in, uint8_t* out) const {
        const int sw = g.srcWidth, tw = g.width;
        if (tw == sw) {
            std::memcpy(out, in.data(), in.size());
            return;
        }
        int a[3] = {2048, 2048, 2048}, room = 4096, col = 0;
        bool done = false;
        for (int x = 0; x < sw; ++x) {
            const uint8_t* p = &in[size_t(x) * ch];
            int c = g.stepX;
            while (c >= room) {
                if (done) {
                    // Steps rounded up can run past the last column. The excess is dropped here,
                    // and the loop at tail then has nothing to fill.
                    if (++col >= tw) goto tail;
                    a[0] = a[1] = a[2] = 2048;
                }
                for (int k = 0; k < ch; ++k) out[col * ch + k] = Avg(a[k] + p[k] * room);
                c -= room;
                done = true;
                room = 4096;
            }
            if (c > 0) {
                if (done) {
                    if (++col >= tw) goto tail;
                    a[0] = a[1] = a[2] = 2048;
                    done = false;
                }
                for (int k = 0; k < ch; ++k) a[k] += p[k] * c;
                room -= c;
            }
        }
        // Source pixels ran out inside a column, so the last one also takes the room left, which
        // keeps the weights at 4096 and a plain colour unchanged.
        if (!done)
            for (int k = 0; k < ch; ++k) out[col * ch + k] = Avg(a[k] + in[size_t(sw - 1) * ch + k] * room);
    tail:
        // Columns that no source pixel reached repeat the last pixel.
        for (int c = std::min(col, tw - 1) + 1; c < tw; ++c)
            for (int k = 0; k < ch; ++k) out[c * ch + k] = in[size_t(sw - 1) * ch + k];
    }

    std::vector<uint8_t> Run() {
        std::vector<uint8_t> out(size_t(g.width) * ch * g.height);
        for (int y = 0; y < g.height; ++y) Horizontal(NextRow(), &out[size_t(y) * g.width * ch]);
        return out;
    }
};

TEST(PageScaleRows, SameBytesAsPlainAreaAveraging) {
    // The fixed seed gives the same pages on every run, so a mismatch can be reproduced.
    std::mt19937 random(4096);
    struct Source {
        int bpp, width, height;
    };
    const Source sources[] = {{1, 2480, 97}, {1, 61, 53}, {1, 8, 300}, {8, 333, 71}, {24, 97, 61}, {1, 1, 1}};
    const std::pair<int, int> boxes[] = {{1000, 1400}, {100, 100}, {7, 500}, {500, 7}, {37, 23},
                                         {1, 1},       {3000, 40}, {61, 53}, {123, 45}};
    for (const Source& src : sources) {
        const int rowBytes = int(DibRowBytes(src.bpp, src.width));
        std::vector<uint8_t> bits(size_t(rowBytes) * src.height);
        // The noise also covers the fill at the end of each row, which PlainScaler never reads, so
        // a scaler that used it would differ.
        for (uint8_t& b : bits) b = uint8_t(random() % 3 == 0 ? 0xFF : random());  // runs of ink and noise
        ScaleSource s;
        s.bits = bits.data();
        s.width = src.width;
        s.height = src.height;
        s.rowBytes = rowBytes;
        s.bitsPerPixel = src.bpp;
        for (auto [tw, th] : boxes) {
            SCOPED_TRACE(::testing::Message() << src.bpp << " bits " << src.width << "x" << src.height
                                              << " into " << tw << "x" << th);
            ScaleGeometry g;
            ASSERT_EQ(ScaleFitBox(src.width, src.height, tw, th, &g), 0);
            const int ch = src.bpp == 1 ? 1 : 3;
            std::vector<uint8_t> out(size_t(g.width) * ch * g.height);
            CPageScaler scaler;
            // Output rows are packed without padding, so the whole vectors can be compared.
            ASSERT_EQ(scaler.ScaleRows(s, g, out.data(), int64_t(g.width) * ch), 0);
            EXPECT_EQ(out, PlainScaler(s, g).Run());
        }
    }
}

}  // namespace
