// Resizing bilevel pages for the printer: the result stays 1-bit, enlarging repeats each
// pixel, shrinking never loses a one-pixel stroke, and either palette polarity works.
#include "core/imaging/bilevel_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"
#include "platform/gdi.h"
#include "tests/core/imaging/bilevel_fixture.h"

namespace {

using imaging_test::Bilevel;

// True where the output pixel (y from the top) shows the darker palette entry.
bool Black(const PageRecord& r, int x, int y) {
    const int bit = (r.bits[int64_t(r.height - 1 - y) * r.rowBytes + x / 8] >> (7 - x % 8)) & 1;
    const RgbQuad& q = r.palette[bit];
    const RgbQuad& o = r.palette[1 - bit];
    return q.red + q.green + q.blue < o.red + o.green + o.blue;
}

int CountBlack(const PageRecord& r) {
    int n = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) n += Black(r, x, y);
    return n;
}

TEST(BilevelScale, DoublingRepeatsEachPixelTwiceEachWay) {
    for (int ink : {1, 0}) {
        SCOPED_TRACE(ink ? "black is 1" : "black is 0");
        Bilevel src(13, 7, ink);
        src.Ink(0, 0);
        src.Ink(12, 6);
        src.Ink(5, 3);
        PageRecord out;
        ASSERT_EQ(BilevelScale(&src.rec, &out, 26, 14), 0);
        EXPECT_EQ(out.bitsPerPixel, 1);
        EXPECT_EQ(out.width, 26);
        EXPECT_EQ(out.height, 14);
        EXPECT_EQ(CountBlack(out), 12) << "three pixels, four each";
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                EXPECT_TRUE(Black(out, dx, dy));
                EXPECT_TRUE(Black(out, 24 + dx, 12 + dy));
                EXPECT_TRUE(Black(out, 10 + dx, 6 + dy));
            }
        DibFree(&out);
    }
}

TEST(BilevelScale, ShrinkingKeepsOnePixelStrokes) {
    Bilevel src(300, 300, 1);
    for (int i = 0; i < 300; ++i) {
        src.Ink(101, i);  // a vertical line one pixel wide
        src.Ink(i, 203);  // a horizontal one
    }
    PageRecord out;
    ASSERT_EQ(BilevelScale(&src.rec, &out, 100, 100), 0);
    // Each output pixel covers 3 x 3 source pixels: column 101 falls in 33, row 203 in 67.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(Black(out, 33, i)) << i;
        EXPECT_TRUE(Black(out, i, 67)) << i;
    }
    EXPECT_EQ(CountBlack(out), 199);
    DibFree(&out);
}

TEST(BilevelScale, WhitePageStaysWhiteAtOddSizes) {
    Bilevel src(37, 11, 0);
    PageRecord out;
    ASSERT_EQ(BilevelScale(&src.rec, &out, 91, 29), 0);
    EXPECT_EQ(CountBlack(out), 0);
    DibFree(&out);
}

TEST(BilevelScaleRows, TopDownLeastBitFirstForAMask) {
    // Black is 0 in the source; the mask wants black as 1, the first pixel in bit 0 and the
    // top row first. Tripled: a whole-number factor through the byte table.
    Bilevel src(5, 2, 0);
    src.Ink(0, 0);
    src.Ink(4, 1);
    std::vector<uint8_t> mask(size_t(4) * 6, 0xAA);
    BilevelOut out;
    out.bits = mask.data();
    out.width = 15;
    out.height = 6;
    out.rowBytes = 4;
    out.topDown = true;
    out.lsbFirst = true;
    BilevelScaleRows(src.bits.data(), 5, 2, src.rowBytes, false, out);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(mask[size_t(y) * 4], 0x07) << "row " << y << ": pixels 0-2";
        EXPECT_EQ(mask[size_t(y) * 4 + 1], 0x00) << "row " << y;
    }
    for (int y = 3; y < 6; ++y) {
        EXPECT_EQ(mask[size_t(y) * 4], 0x00) << "row " << y;
        EXPECT_EQ(mask[size_t(y) * 4 + 1], 0x70) << "row " << y << ": pixels 12-14, padding clear";
    }
}

// Output pixel i of d covers source pixels [i * s / d, (i + 1) * s / d), at least one.
int SpanStart(int i, int s, int d) {
    return std::min(int(int64_t(i) * s / d), s - 1);
}

int SpanEnd(int i, int s, int d) {
    return std::max(SpanStart(i, s, d) + 1, int(int64_t(i + 1) * s / d));
}

// Sizes that are not whole multiples go pixel by pixel: every output pixel is black exactly
// where a source pixel under it is, for a page of scattered dots and strokes, whichever bit
// value is black, shrunk a little (a page fitted to the printer) or a lot, or enlarged.
TEST(BilevelScale, EveryOutputPixelIsBlackExactlyWhereASourcePixelUnderItIs) {
    struct Case {
        int sw, sh, dw, dh;
        const char* why;
    };
    const Case cases[] = {
        {250, 40, 249, 39, "shrunk by half a percent, as an A4 page fitted to a 300-dpi printer"},
        {250, 40, 183, 29, "shrunk to three quarters"},
        {250, 40, 84, 14, "shrunk to a third"},
        {250, 40, 17, 5, "shrunk to a fifteenth: many source bytes a pixel"},
        {250, 40, 377, 61, "enlarged by one and a half"},
        {7, 3, 23, 5, "narrower than a byte"},
    };
    for (const Case& c : cases) {
        for (int ink : {1, 0}) {
            SCOPED_TRACE(std::string(c.why) + (ink ? ", black is 1" : ", black is 0"));
            Bilevel src(c.sw, c.sh, ink);
            std::vector<std::vector<bool>> black(size_t(c.sh), std::vector<bool>(size_t(c.sw)));
            uint32_t seed = 12345;
            for (int y = 0; y < c.sh; ++y)
                for (int x = 0; x < c.sw; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    // Sparse dots, a one-pixel column and the last column, one-pixel rows.
                    if ((seed >> 16) % 23 == 0 || x == c.sw / 3 || x == c.sw - 1 || y == c.sh / 2) {
                        src.Ink(x, y);
                        black[size_t(y)][size_t(x)] = true;
                    }
                }
            PageRecord out;
            ASSERT_EQ(BilevelScale(&src.rec, &out, c.dw, c.dh), 0);
            int wrong = 0;
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x) {
                    bool any = false;
                    for (int sy = SpanStart(y, c.sh, c.dh); sy < SpanEnd(y, c.sh, c.dh); ++sy)
                        for (int sx = SpanStart(x, c.sw, c.dw); sx < SpanEnd(x, c.sw, c.dw); ++sx)
                            any = any || black[size_t(sy)][size_t(sx)];
                    wrong += Black(out, x, y) != any;
                }
            EXPECT_EQ(wrong, 0) << "output pixels that differ";
            // The bits past the last column stay the paper's.
            const int extra = out.rowBytes * 8 - c.dw;
            const uint8_t white = BilevelBlackIsOne(out) ? 0 : 0xFF;
            for (int y = 0; y < c.dh && extra > 0 && extra < 8; ++y) {
                const uint8_t last = out.bits[size_t(y) * out.rowBytes + size_t((c.dw - 1) / 8)];
                EXPECT_EQ(last & (0xFFu >> (8 - extra)), white & (0xFFu >> (8 - extra))) << "row " << y;
            }
            DibFree(&out);
        }
    }
}

TEST(BilevelScale, RefusesWhatItCannotScale) {
    Bilevel src(8, 8, 1);
    PageRecord out;
    EXPECT_EQ(BilevelScale(&src.rec, &out, 0, 5), kDibErrSizeEmpty);
    src.rec.palette = nullptr;
    EXPECT_EQ(BilevelScale(&src.rec, &out, 5, 5), kScaleNoPalette);
    src.rec.palette = src.palette;
    src.rec.bitsPerPixel = 8;
    EXPECT_EQ(BilevelScale(&src.rec, &out, 5, 5), kScaleFailed);
    DibFree(&out);
}

}  // namespace
