/*
 * Checks when a 24-bit page record is turned into an 8-bit palette image for a device, and what
 * the record holds afterwards. Records that need no reduction must keep their depth and their very
 * pixel buffer, while reduced ones keep their size and the colour count of the 24-bit image. One
 * test carries the reduced record on to DibMapToSystemPalette, the step that follows on a
 * 256-colour display. The last two cover a bitmap that cannot be made and the checks on a
 * ReduceJob before any work is done.
 */
#include "core/imaging/color_reduce.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/imaging/dib_palette.h"
#include "tests/core/imaging/xform_test_support.h"

using namespace xform_test;

namespace {

class ColorReduceTest : public LeakCheckedTest {};

TEST_F(ColorReduceTest, LeavesAloneWhatNeedsNoReduction) {
    DcHandle sixteen = GdiCreateDevice(16);
    DcHandle mono = GdiCreateDevice(1);
    DcHandle fourPlanes = GdiCreateDevice(1, 4);  // depth is bits x planes: 4
    DcHandle twoBits = GdiCreateDevice(2);
    DcHandle screen = GdiScreenDevice();
    struct Case {
        int bpp;
        int compression;
        DcHandle dc;
        // 0 asks for no reduction, 1 for the one-pass cube and 2 for the median cut.
        int method;
        const char* why;
    };
    const Case cases[] = {
        {24, 0, sixteen, 1, "a 16-bit display shows 24-bit images as they are"},
        {24, 0, mono, 2, "a monochrome printer"},
        {24, 0, fourPlanes, 1, "a 16-colour display of four 1-bit planes"},
        {24, 0, twoBits, 1, "a 4-colour device"},
        {8, 0, screen, 1, "an 8-bit record has its palette already"},
        {1, 0, screen, 2, "a bilevel record"},
        {24, 0, screen, 0, "method 0 asks for nothing"},
        {24, 5, screen, 1, "a record that still carries a compression"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage img(c.bpp, 6, 4);
        img.rec.compression = c.compression;
        // The address is kept so that the test can tell an untouched buffer from a new one with
        // the same contents.
        uint8_t* bits = img.rec.bits;
        EXPECT_EQ(DibReduceForDisplay(c.dc, &img.rec, c.method), 0);
        EXPECT_EQ(img.rec.bitsPerPixel, c.bpp);
        EXPECT_EQ(img.rec.bits, bits);
    }
    // A record of the right depth but without pixels counts as nothing to do and gives 0, not an
    // error.
    PageRecord noBits;
    noBits.bitsPerPixel = 24;
    EXPECT_EQ(DibReduceForDisplay(screen, &noBits, 1), 0);
    GdiDeleteDevice(sixteen);
    GdiDeleteDevice(mono);
    GdiDeleteDevice(fourPlanes);
    GdiDeleteDevice(twoBits);
}

// Devices of 8 (the fake 256-colour display), 24 and 32 bits all get the reduction; the
// record keeps showing the colour count of its 24-bit image.
TEST_F(ColorReduceTest, ReducesToEightBitsOnPaletteAndTrueColourDevices) {
    DcHandle palette = GdiCreateStandardPaletteDevice();
    DcHandle deep = GdiCreateDevice(32);
    struct Case {
        DcHandle dc;
        int method;
        // An upper bound on the palette: 216 is the 6 x 6 x 6 cube, and 256 is all that an 8-bit
        // index can address.
        uint32_t maxColours;
        const char* why;
    };
    const Case cases[] = {
        {palette, 1, 216, "256-colour display, one-pass cube (thumbnails)"},
        {palette, 2, 256, "256-colour display, median cut (printing)"},
        {GdiScreenDevice(), 1, 216, "24-bit screen"},
        {deep, 2, 256, "32-bit device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Guards the table itself: a device of 16 bits, for example, would leave the image at 24
        // bits and the checks below would fail for the wrong reason.
        ASSERT_TRUE(DibDeviceDepth(c.dc) == 8 || DibDeviceDepth(c.dc) >= 24);
        TestImage img(24, 30, 20, c.dc);
        img.rec.xRes = 300;
        img.rec.yRes = 300;
        img.rec.resUnit = 2;
        // The largest values are 29 x 8 = 232 and 19 x 12 = 228, so nothing wraps and the colours
        // form a smooth ramp.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) SetPixel(img.rec, x, y, Bgr(uint8_t(x * 8), uint8_t(y * 12), 90));
        SetPixel(img.rec, 0, 0, Bgr(255, 255, 255));
        // Checked before the call as well, so that the same number afterwards is known to have
        // been carried over from the 24-bit image.
        ASSERT_EQ(img.rec.colorCount, 1677);
        ASSERT_EQ(DibReduceForDisplay(c.dc, &img.rec, c.method), 0);
        EXPECT_EQ(img.rec.bitsPerPixel, 8);
        EXPECT_EQ(img.rec.width, 30);
        EXPECT_EQ(img.rec.height, 20);
        EXPECT_EQ(img.rec.colorCount, 1677) << "lists and captions keep the 24-bit count";
        EXPECT_EQ(img.rec.bitsPerPixelBeforeReduction, 24);
        EXPECT_EQ(img.rec.xRes, 300);
        ASSERT_NE(img.rec.info, nullptr);
        EXPECT_LE(img.rec.info->header.colorsUsed, c.maxColours);
        std::set<uint32_t> used;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) used.insert(GetPixel(img.rec, x, y));
        // The set is sorted, so its last element is the highest index in use. If that lies below
        // colorsUsed, no pixel points past the palette.
        EXPECT_LT(*used.rbegin(), img.rec.info->header.colorsUsed);
        const RgbQuad white = img.rec.palette[GetPixel(img.rec, 0, 0)];
        // The cube's six levels are 51 apart, so 204 is one step below 255. The sum allows that
        // much loss in each channel.
        EXPECT_GE(white.red + white.green + white.blue, 3 * 204) << "the white corner stays light";
    }
    GdiDeleteDevice(palette);
    GdiDeleteDevice(deep);
}

// The thumbnail road on a 256-colour display: reduce with the cube, then fit the palette
// around the display's 20 static colours. The 216 cube colours fit the 236 free slots, so
// every pixel keeps its colour exactly.
TEST_F(ColorReduceTest, ReducedImageKeepsItsColoursOnThePaletteDisplay) {
    DcHandle dc = GdiCreateStandardPaletteDevice();
    {
        // The inner block ends the image's life before the device it was made with is deleted.
        TestImage img(24, 40, 40, dc);
        // The products stay within a byte: at most 39 x 6 = 234, and 255 - 39 x 3 = 138 at the low
        // end.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                SetPixel(img.rec, x, y, Bgr(uint8_t(x * 6), uint8_t(y * 6), uint8_t(255 - x * 3)));
        ASSERT_EQ(DibReduceForDisplay(dc, &img.rec, 1), 0);
        // Colours are recorded and not indices, because fitting the palette may move its entries
        // and renumber the pixels without changing what is seen.
        std::vector<uint32_t> before;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const RgbQuad q = img.rec.palette[GetPixel(img.rec, x, y)];
                before.push_back(Bgr(q.red, q.green, q.blue));
            }
        ASSERT_EQ(DibMapToSystemPalette(dc, &img.rec), 0);
        EXPECT_EQ(img.rec.paletteMatched, kPaletteMatched);
        int changed = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const RgbQuad q = img.rec.palette[GetPixel(img.rec, x, y)];
                // The position y * 40 + x matches the row-by-row order in which the colours were
                // pushed.
                changed += Bgr(q.red, q.green, q.blue) != before[size_t(y * 40 + x)];
            }
        EXPECT_EQ(changed, 0);
    }
    GdiDeleteDevice(dc);
}

// When the 8-bit bitmap cannot be made, the 24-bit one is released as well (the caller
// treats the page as not loaded) and nothing is left behind.
TEST_F(ColorReduceTest, FailureReleasesBothBitmapsAndReturnsTheCode) {
    GdiDeviceContext* tight = static_cast<GdiDeviceContext*>(GdiCreateDevice(24));
    // An 8-bit bitmap of 30 x 20 needs at least 600 bytes, well over this limit. The source image
    // is made on the screen device, so the limit hits only the new bitmap.
    tight->sectionByteLimit = 100;
    TestImage img(24, 30, 20, GdiScreenDevice());
    EXPECT_EQ(DibReduceForDisplay(tight, &img.rec, 2), kDibErrSection);
    EXPECT_FALSE(DibIsTagged(&img.rec));
    EXPECT_EQ(img.rec.bits, nullptr);
    GdiDeleteDevice(tight);
}

TEST_F(ColorReduceTest, DispatchChecksKindAndDepths) {
    TestImage src(24, 4, 4);
    TestImage grey(8, 4, 4);
    // A job that is valid in every field. Each case copies it and changes one thing, so a refusal
    // can be put down to that change.
    ReduceJob job;
    job.kind = kReduceKindInMemory;
    job.source = &src.rec;
    job.target = &grey.rec;
    job.method = 1;
    job.targetBits = 8;

    ReduceJob otherKind = job;
    otherKind.kind = 1;
    EXPECT_EQ(DibReduce(&otherKind), -1);
    EXPECT_EQ(DibReduce(nullptr), -1);
    ReduceJob greySource = job;
    greySource.source = &grey.rec;
    EXPECT_EQ(DibReduceDepth(&greySource), -1);
    ReduceJob noSource = job;
    noSource.source = nullptr;
    EXPECT_EQ(DibReduceDepth(&noSource), -1);
    ReduceJob fourBits = job;
    fourBits.targetBits = 4;
    // An unsupported target depth has its own code, -2, while a missing or unsuitable source gives
    // -1.
    EXPECT_EQ(DibReduceDepth(&fourBits), -2);
    // The unchanged job comes last because it writes into the grey record, and its success shows
    // that the refusals above did not come from the shared fields.
    EXPECT_EQ(DibReduce(&job), 0);
    EXPECT_EQ(grey.rec.info->header.colorsUsed, 216u) << "method 1 is the one-pass cube";
}

}  // namespace
