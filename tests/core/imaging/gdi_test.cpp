/*
 * Tests the GDI layer directly, without image records: DIB sections, device capabilities and
 * palettes. Sections and palettes are released with GdiDeleteObject, and created devices with
 * GdiDeleteDevice. Failures show up as null handles, zero counts or -1, so callers have to check
 * the results.
 */
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills just the fields that vary between the tests; the rest, headerSize and planes included,
// stay zero, and sections are still created from it.
BitmapInfo Header(int width, int height, int bitCount, uint32_t imageSize = 0) {
    BitmapInfo info{};
    info.header.width = width;
    info.header.height = height;
    info.header.bitCount = uint16_t(bitCount);
    info.header.imageSize = imageSize;
    return info;
}

// Each row is rounded up to 4 bytes, then multiplied by the height. Five 24-bit pixels take 15
// bytes, so 16 x 3 = 48 even though the header claims 7.
TEST(GdiDibSection, SizedFromWidthHeightAndDepthAndZeroFilled) {
    struct Case {
        int width, height, bitCount;
        uint32_t imageSize;
        int64_t bytes;
        const char* why;
    } cases[] = {
        {1700, 2200, 1, 0, 216 * 2200, "fax page, image size left 0"},
        {5, 3, 24, 7, 16 * 3, "a stale image size is ignored"},
        {3, 1, 4, 0, 4, "4-bit row padded to 32 bits"},
        {1, 1, 32, 0, 4, "one 32-bit pixel"},
        {2, 2, 16, 0, 8, "16-bit rows"},
    };
    const int live = GdiLiveObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const BitmapInfo info = Header(c.width, c.height, c.bitCount, c.imageSize);
        uint8_t* bits = nullptr;
        BitmapHandle s = GdiCreateDibSection(GdiScreenDevice(), &info, &bits);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(GdiDibSectionBytes(s), c.bytes);
        // Both routes lead to the same memory, which belongs to the section, so bits must not be
        // used after GdiDeleteObject.
        EXPECT_EQ(GdiDibSectionBits(s), bits);
        EXPECT_EQ(GdiDibSectionHeader(s)->width, c.width);
        for (int64_t i = 0; i < c.bytes; ++i) ASSERT_EQ(bits[i], 0);
        GdiDeleteObject(s);
    }
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

TEST(GdiDibSection, RefusesWhatCannotBeAnImage) {
    GdiDeviceContext* tight = GdiCreateDevice(24);
    // A 10 x 10 image at 8 bits has 100 pixel bytes, but its rows are padded to 12, so it needs
    // 120 and exceeds this limit.
    tight->sectionByteLimit = 100;
    struct Case {
        DcHandle dc;
        BitmapInfo info;
        const char* why;
    } cases[] = {
        {nullptr, Header(0, 10, 8), "width 0"},
        {nullptr, Header(10, 0, 8), "height 0"},
        {nullptr, Header(10, -10, 8), "top-down (negative) height"},
        {nullptr, Header(10, 10, 12), "no such depth"},
        {nullptr, Header(10, 10, 0), "depth 0"},
        {nullptr, Header(100000, 100000, 24), "30 GB"},
        {tight, Header(10, 10, 8), "above the device's limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts as a non-null value, so the null expected below proves that a failed call clears
        // the pointer.
        uint8_t* bits = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(GdiCreateDibSection(c.dc, &c.info, &bits), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(GdiCreateDibSection(nullptr, nullptr, nullptr), nullptr);
    GdiDeleteDevice(tight);
}

TEST(GdiDevice, CapsAndSystemPalette) {
    EXPECT_EQ(GdiGetDeviceCaps(GdiScreenDevice(), kGdiBitsPixel), 24);
    EXPECT_EQ(GdiGetDeviceCaps(GdiScreenDevice(), kGdiSizePalette), 0);
    EXPECT_EQ(GdiGetDeviceCaps(nullptr, kGdiBitsPixel), 0);
    PaletteEntry out[10];
    // A true colour device has no system palette, so no entries are read.
    EXPECT_EQ(GdiGetSystemPaletteEntries(GdiScreenDevice(), 0, 10, out), 0);

    DcHandle display = GdiCreateStandardPaletteDevice();
    EXPECT_EQ(GdiGetDeviceCaps(display, kGdiBitsPixel), 8);
    EXPECT_EQ(GdiGetDeviceCaps(display, kGdiSizePalette), 256);
    // Reading starts at entry 246, so out[i] holds entry 246 + i.
    ASSERT_EQ(GdiGetSystemPaletteEntries(display, 246, 10, out), 10);
    EXPECT_EQ(out[9].red, 255);                                       // entry 255 is white
    EXPECT_EQ(out[2].red, 128);                                       // entry 248 is grey
    EXPECT_EQ(GdiGetSystemPaletteEntries(display, 250, 10, out), 6);  // only what exists
    GdiDeleteDevice(display);

    // The screen is shared by the whole process: deleting it (as code that deletes "its"
    // device might) leaves it working.
    GdiDeleteDevice(GdiScreenDevice());
    GdiDeleteDevice(nullptr);
    EXPECT_EQ(GdiGetDeviceCaps(GdiScreenDevice(), kGdiBitsPixel), 24);
}

// Colour 101 is equally close to entries 1 and 3, and the lower index wins. 106 is 6 away from 100
// but 4 from 110, which gives entry 2.
TEST(GdiPalette, NearestIndexTakesTheLowestOnATie) {
    const PaletteEntry entries[4] = {
        {0, 0, 0, 0}, {100, 100, 100, 0}, {110, 110, 110, 0}, {100, 100, 100, 0}};
    PaletteHandle p = GdiCreatePalette(entries, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GdiPaletteSize(p), 4);
    EXPECT_EQ(GdiGetNearestPaletteIndex(p, 101, 101, 101), 1);
    EXPECT_EQ(GdiGetNearestPaletteIndex(p, 106, 106, 106), 2);
    EXPECT_EQ(GdiGetNearestPaletteIndex(p, 10, 0, 0), 0);
    PaletteEntry back[4];
    // Four entries are asked for from index 2, but just 2 and 3 exist, so the count returned is 2.
    EXPECT_EQ(GdiGetPaletteEntries(p, 2, 4, back), 2);
    EXPECT_EQ(back[0].red, 110);
    GdiDeleteObject(p);
    // A palette holds 1 to 256 entries. A lookup without a palette gives -1, which cannot be
    // mistaken for an index.
    EXPECT_EQ(GdiCreatePalette(entries, 0), nullptr);
    EXPECT_EQ(GdiCreatePalette(entries, 257), nullptr);
    EXPECT_EQ(GdiGetNearestPaletteIndex(nullptr, 0, 0, 0), -1);
}

}  // namespace
