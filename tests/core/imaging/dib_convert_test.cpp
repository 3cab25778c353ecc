#include "core/imaging/dib_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"

using imaging_test::Bgr;
using imaging_test::ColourAt;
using imaging_test::Described;
using imaging_test::ScopedRecord;

namespace {

// A record of the depth with heap bits; palette entry i = (B i, G 2i, R 3i).
PageRecord Source(int width, int height, int bpp) {
    PageRecord r = Described(width, height, bpp);
    r.resUnit = 2;
    r.xRes = 200;
    r.yRes = 100;
    EXPECT_EQ(DibAllocInfo(&r, kDibBitsHeap), 0);
    std::memset(r.bits, 0, size_t(r.rowBytes) * height);
    for (int i = 0; i < r.paletteEntries; ++i)
        r.palette[i] = RgbQuad{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    return r;
}

TEST(DibConvertTo24, FourBitOddWidthConvertsEveryPixel) {
    PageRecord src = Source(3, 2, 4);
    // Image row 0 (top) is the last DIB row: pixels 1, 2, 3; row 1: 4, 5, 6.
    src.bits[src.rowBytes * 1 + 0] = 0x12;
    src.bits[src.rowBytes * 1 + 1] = 0x30;  // the odd width ends with the high nibble
    src.bits[0] = 0x45;
    src.bits[1] = 0x60;
    ScopedRecord dst;
    ASSERT_EQ(DibConvertTo24(GdiScreenDevice(), &src, dst.get(), 0), 0);
    EXPECT_EQ(dst->bitsPerPixel, 24);
    EXPECT_EQ(dst->rowBytes, 12);
    EXPECT_NE(dst->dibSection, nullptr);
    EXPECT_EQ(dst->xRes, 200);
    EXPECT_EQ(dst->yRes, 100);
    const int want[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const int i = want[y][x];
            EXPECT_EQ(ColourAt(dst.rec, x, y), (Bgr{i, 2 * i, 3 * i})) << x << "," << y;
        }
    DibFree(&src);
}

TEST(DibConvertTo24, EightAndTwoBitPalettesAndTheSwap) {
    PageRecord src8 = Source(2, 1, 8);
    src8.bits[0] = 10;
    src8.bits[1] = 80;
    ScopedRecord dst;
    ASSERT_EQ(DibConvertTo24(GdiScreenDevice(), &src8, dst.get(), 1), 0);  // swapped: R G B order
    EXPECT_EQ(ColourAt(dst.rec, 0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(ColourAt(dst.rec, 1, 0), (Bgr{240, 160, 80}));
    DibFree(&src8);

    PageRecord src2 = Source(5, 1, 2);
    src2.bits[0] = 0b00011011;  // pixels 0, 1, 2, 3 from bits 7-6 down
    src2.bits[1] = 0b10000000;  // pixel 4 = 2
    ScopedRecord dst2;
    ASSERT_EQ(DibExpand2To24(GdiScreenDevice(), &src2, dst2.get()), 0);
    const int want[5] = {0, 1, 2, 3, 2};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(ColourAt(dst2.rec, x, 0), (Bgr{want[x], 2 * want[x], 3 * want[x]})) << x;
    DibFree(&src2);
}

TEST(DibConvertTo24, CmykRowsArePaddedAndChannelsClampInsteadOfWrapping) {
    PageRecord src = Source(5, 2, 32);
    // Pixel bytes C, M, Y, K.
    const uint8_t pixels[5][4] = {
        {0, 0, 0, 0},         // white
        {255, 0, 0, 0},       // cyan: R 0
        {0, 0, 0, 255},       // black
        {200, 100, 50, 100},  // C + K above 255: R must be 0, not 255 - 300 wrapped to 211
        {10, 20, 30, 40},
    };
    for (int y = 0; y < 2; ++y) std::memcpy(src.bits + y * src.rowBytes, pixels, sizeof pixels);
    ScopedRecord dst;
    ASSERT_EQ(DibConvertTo24(GdiScreenDevice(), &src, dst.get(), 0), 0);
    EXPECT_EQ(dst->rowBytes, 16);  // 15 pixel bytes + 1 fill byte
    const Bgr want[5] = {{255, 255, 255}, {255, 255, 0}, {0, 0, 0}, {105, 55, 0}, {185, 195, 205}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(dst.rec, x, y), want[x]) << x << "," << y;
    EXPECT_EQ(dst->bits[15], 0);
    EXPECT_EQ(dst->bits[31], 0);
    DibFree(&src);
}

TEST(DibConvertTo24, RgbaDropsTheAlpha) {
    PageRecord src = Source(2, 1, 32);
    const uint8_t px[8] = {10, 20, 30, 0, 40, 50, 60, 255};
    std::memcpy(src.bits, px, 8);
    ScopedRecord dst;
    ASSERT_EQ(DibExpandRgba32To24(GdiScreenDevice(), &src, dst.get()), 0);
    EXPECT_EQ(ColourAt(dst.rec, 0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(ColourAt(dst.rec, 1, 0), (Bgr{60, 50, 40}));
    DibFree(&src);
}

TEST(DibConvertTo24, DepthsWithoutConverterAndFailedSections) {
    for (int bpp : {1, 2, 16, 24}) {
        SCOPED_TRACE(bpp);
        PageRecord src = Source(2, 2, bpp);
        ScopedRecord dst;
        EXPECT_EQ(DibConvertTo24(GdiScreenDevice(), &src, dst.get(), 0), kDibErrConvertDepth);
        DibFree(&src);
    }
    // A device that cannot give the memory: the converter reports the section's code.
    GdiDeviceContext* tight = GdiCreateDevice(24);
    tight->sectionByteLimit = 8;
    PageRecord src = Source(4, 4, 8);
    ScopedRecord dst;
    EXPECT_EQ(DibConvertTo24(tight, &src, dst.get(), 0), kDibErrSection);
    DibFree(&src);
    DibFree(dst.get());
    GdiDeleteDevice(tight);
}

// An expander called on a record of a narrower depth reads rows wider than the record's own:
// it refuses instead of reading past the rows.
TEST(DibConvertTo24, ExpanderRefusesRowsNarrowerThanItReads) {
    struct Case {
        const char* why;
        int recordBpp;
        int (*expand)(DcHandle, PageRecord*, PageRecord*);
    } cases[] = {
        {"8-bit expander on a 2-bit record", 2, DibExpand8To24},
        {"4-bit expander on a 1-bit record", 1, DibExpand4To24},
        {"CMYK expander on an 8-bit record", 8, DibExpand32To24},
        {"RGBA expander on a 24-bit record", 24, DibExpandRgba32To24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PageRecord src = Source(40, 3, c.recordBpp);
        ScopedRecord dst;
        EXPECT_EQ(c.expand(GdiScreenDevice(), &src, dst.get()), kDibErrNull);
        DibFree(&src);
    }
}

}  // namespace
