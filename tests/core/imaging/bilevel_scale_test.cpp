// Resizing bilevel pages for the printer: the result stays 1-bit, enlarging repeats each
// pixel, shrinking never loses a one-pixel stroke, and either palette polarity works.
#include "core/imaging/bilevel_scale.h"

#include <gtest/gtest.h>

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
