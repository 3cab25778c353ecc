#include "core/imaging/page_rotate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/imaging/xform_test_support.h"

using namespace xform_test;

namespace {

class PageRotateTest : public OutRecordTest {};

// The rows of a 3 x 2 image read top to bottom: a b c / d e f.
std::string Rows(const PageRecord& r) {
    std::string s;
    for (int y = 0; y < r.height; ++y) {
        if (y > 0) s += '/';
        for (int x = 0; x < r.width; ++x) s += char('a' + GetPixel(r, x, y));
    }
    return s;
}

TEST_F(PageRotateTest, TurnsASmallImageAnticlockwise) {
    struct Case {
        int degrees;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {90, "cf/be/ad", "a quarter turn anticlockwise: the top-right corner becomes the top left"},
        {270, "da/eb/fc", "a quarter turn clockwise"},
        {180, "fed/cba", "a half turn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage src(8, 3, 2);
        for (int i = 0; i < 6; ++i) SetPixel(src.rec, i % 3, i / 3, uint32_t(i));
        ASSERT_EQ(Rows(src.rec), "abc/def");
        ASSERT_EQ(PageRotate(&src.rec, &out, c.degrees), 0);
        EXPECT_EQ(Rows(out), c.want);
        DibFree(&out);
    }
}

// Every pixel of every depth lands where the angle puts it; odd sizes exercise the partial
// bytes of packed depths and the 8 x 8 blocks of the bilevel quarter turns.
TEST_F(PageRotateTest, EveryPixelOfEveryDepthLandsInItsPlace) {
    for (int bpp : {1, 2, 4, 8, 16, 24}) {
        for (auto [w, h] :
             {std::pair{13, 7}, std::pair{8, 16}, std::pair{1, 1}, std::pair{17, 30}, std::pair{5, 3}}) {
            TestImage src(bpp, w, h);
            FillRandom(src.rec, uint32_t(bpp * 1000 + w * 10 + h));
            for (int degrees : {90, 180, 270}) {
                SCOPED_TRACE(::testing::Message() << bpp << " bits " << w << "x" << h << " by " << degrees);
                ASSERT_EQ(PageRotate(&src.rec, &out, degrees), 0);
                const bool quarter = degrees != 180;
                ASSERT_EQ(out.width, quarter ? h : w);
                ASSERT_EQ(out.height, quarter ? w : h);
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        int nx = w - 1 - x, ny = h - 1 - y;
                        if (degrees == 90) nx = y, ny = w - 1 - x;
                        if (degrees == 270) nx = h - 1 - y, ny = x;
                        wrong += GetPixel(out, nx, ny) != GetPixel(src.rec, x, y);
                    }
                EXPECT_EQ(wrong, 0);
                DibFree(&out);
            }
        }
    }
}

TEST_F(PageRotateTest, FourQuarterTurnsGiveBackTheOriginal) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(::testing::Message() << bpp << " bits");
        TestImage src(bpp, 29, 11);
        FillRandom(src.rec, uint32_t(bpp));
        PageRecord a, b;
        ASSERT_EQ(PageRotate(&src.rec, &a, 90), 0);
        ASSERT_EQ(PageRotate(&a, &b, 90), 0);
        DibFree(&a);
        ASSERT_EQ(PageRotate(&b, &a, 90), 0);
        DibFree(&b);
        ASSERT_EQ(PageRotate(&a, &b, 90), 0);
        DibFree(&a);
        ASSERT_EQ(b.width, 29);
        ASSERT_EQ(b.rowBytes, src.rec.rowBytes);
        EXPECT_EQ(0, std::memcmp(b.bits, src.rec.bits, size_t(src.rec.rowBytes) * 11))
            << "every byte, fill bits of each row included, comes back";
        DibFree(&b);
    }
}

// Rows end in fill bits (and fill bytes) that a decoder may leave set. They are not pixels:
// they must not turn into pixels of the result, and the result's own fill stays clear.
TEST_F(PageRotateTest, FillBitsOfTheSourceNeverBecomePixels) {
    for (int bpp : {1, 2, 4, 8, 24}) {
        for (auto [w, h] : {std::pair{13, 7}, std::pair{3, 10}, std::pair{9, 1}}) {
            TestImage src(bpp, w, h);
            std::memset(src.rec.bits, 0xFF, size_t(src.rec.rowBytes) * size_t(h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) SetPixel(src.rec, x, y, 0);
            for (int degrees : {90, 180, 270}) {
                SCOPED_TRACE(::testing::Message() << bpp << " bits " << w << "x" << h << " by " << degrees);
                ASSERT_EQ(PageRotate(&src.rec, &out, degrees), 0);
                int set = 0;
                for (int i = 0; i < out.rowBytes * out.height; ++i) set += out.bits[i] != 0;
                EXPECT_EQ(set, 0) << "bytes with a set bit, pixels and fill together";
                DibFree(&out);
            }
        }
    }
}

TEST_F(PageRotateTest, FaxPageQuarterTurnSwapsSizeAndResolution) {
    TestImage src(1, 1728, 2200);
    src.rec.xRes = 204;
    src.rec.yRes = 196;
    src.rec.resUnit = 2;
    src.rec.compression = 4;
    src.rec.photometric = 0;
    src.rec.palette[0] = RgbQuad{255, 255, 255, 0};
    ASSERT_EQ(PageRotate(&src.rec, &out, 90), 0);
    EXPECT_EQ(out.width, 2200);
    EXPECT_EQ(out.height, 1728);
    EXPECT_EQ(out.rowBytes, 276);
    EXPECT_EQ(out.xRes, 196);
    EXPECT_EQ(out.yRes, 204);
    EXPECT_EQ(out.resUnit, 2);
    EXPECT_EQ(out.compression, 4);
    EXPECT_EQ(out.bitsPerPixel, 1);
    EXPECT_EQ(out.palette[0].red, 255) << "the palette goes with the image";
    EXPECT_EQ(out.dataBytes, 276u * 1728u);
}

// TIFF compression 1 (none) reads as a BMP run-length code to the size rules, which then
// leave the image bytes unset; the set-up fills them in.
TEST_F(PageRotateTest, UncompressedPageGetsItsImageBytes) {
    TestImage src(1, 40, 10);
    src.rec.compression = 1;
    ASSERT_EQ(PageRotate(&src.rec, &out, 180), 0);
    EXPECT_EQ(out.compression, 1);
    EXPECT_EQ(out.dataBytes, uint32_t(out.rowBytes * 10));
}

TEST_F(PageRotateTest, BilevelHalfTurnMirrorsIntoTheFirstBit) {
    TestImage src(1, 13, 1);
    SetPixel(src.rec, 0, 0, 1);
    SetPixel(src.rec, 1, 0, 1);
    ASSERT_EQ(PageRotate(&src.rec, &out, 180), 0);
    const uint8_t* row = out.bits;
    EXPECT_EQ(row[0], 0x00) << "source pixel 12 (clear) comes first, at bit 7";
    EXPECT_EQ(row[1], 0x18) << "result pixels 11 and 12 (bits 4 and 3) are source pixels 1 and 0";
    EXPECT_EQ(row[1] & 0x07, 0) << "the three fill bits stay clear";
}

TEST_F(PageRotateTest, FourBitHalfTurnPutsTheLastPixelFirst) {
    TestImage src(4, 5, 1);
    for (int x = 0; x < 5; ++x) SetPixel(src.rec, x, 0, uint32_t(x + 1));
    ASSERT_EQ(PageRotate(&src.rec, &out, 180), 0);
    EXPECT_EQ(out.bits[0], 0x54);
    EXPECT_EQ(out.bits[1], 0x32);
    EXPECT_EQ(out.bits[2], 0x10) << "the fill nibble ends up at the right";
}

TEST_F(PageRotateTest, RefusesBadAnglesAndDepths) {
    TestImage cmyk(32, 4, 4);
    EXPECT_EQ(PageRotate(&cmyk.rec, &out, 90), kRotateBadDepth);
    TestImage grey(8, 4, 4);
    EXPECT_EQ(PageRotate(&grey.rec, &out, 45), kRotateBadAngle);
    EXPECT_EQ(PageRotate(&grey.rec, &out, 0), kRotateBadAngle);
    EXPECT_EQ(PageRotate(&grey.rec, &out, 360), kRotateBadAngle);
    PageRecord noBits = grey.rec;
    noBits.bits = nullptr;
    EXPECT_EQ(PageRotate(&noBits, &out, 90), kRotateBadDepth);
    PageRecord shortRows = grey.rec;
    shortRows.rowBytes = 2;  // 4 pixels of 8 bits need 4 bytes a row
    EXPECT_EQ(PageRotate(&shortRows, &out, 90), kRotateBadDepth);
    // A section the device cannot give is reported, and what was made is released by DibFree.
    GdiDeviceContext* dc = static_cast<GdiDeviceContext*>(GdiCreateDevice(24));
    dc->sectionByteLimit = 8;
    PageRecord small = grey.rec;
    small.hdcOwner = dc;
    EXPECT_EQ(PageRotate(&small, &out, 90), kDibErrSection);
    DibFree(&out);
    GdiDeleteDevice(dc);
}

TEST_F(PageRotateTest, ResultAboveTheSizeLimitIsRefused) {
    // A 100,000 x 8000 24-bit page turned is 100,000 rows of 24,000 bytes: 2.4 GB, above 2^31.
    // Only the record claims that size: nothing may be allocated or read before the check.
    PageRecord big;
    big.bitsPerPixel = 24;
    big.width = 100000;
    big.height = 8000;
    big.rowBytes = 300000;
    uint8_t dummy[4] = {};
    big.bits = dummy;
    EXPECT_EQ(PageRotate(&big, &out, 90), kDibErrTooLarge);
}

}  // namespace
