#include "core/imaging/dib_palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace {

struct DeviceDeleter {
    void operator()(GdiDeviceContext* d) const { GdiDeleteDevice(d); }
};
using Device = std::unique_ptr<GdiDeviceContext, DeviceDeleter>;

// An 8-bit record 16 x 16 with pixel (x, y) = y * 16 + x, its palette a grey ramp.
PageRecord GreyRamp(DcHandle hdc) {
    PageRecord r;
    DibInit(hdc, &r);
    r.width = 16;
    r.height = 16;
    r.bitsPerPixel = 8;
    EXPECT_EQ(DibAllocInfo(&r, kDibBitsSection), 0);
    for (int i = 0; i < 256; ++i) {
        r.palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        r.bits[i] = uint8_t(i);
    }
    return r;
}

TEST(DibDeviceDepth, IsBitsTimesPlanes) {
    Device d(GdiCreateDevice(4, 4));
    EXPECT_EQ(DibDeviceDepth(d.get()), 16);
    EXPECT_EQ(DibDeviceDepth(GdiScreenDevice()), 24);
    EXPECT_EQ(DibDeviceDepth(nullptr), 0);
}

TEST(DibCreatePalette, TrueColourDeviceKeepsTheEntries) {
    PageRecord r = GreyRamp(GdiScreenDevice());
    uint8_t map[256];
    EXPECT_EQ(DibCreatePalette(GdiScreenDevice(), &r, map), 0);
    ASSERT_NE(r.paletteHandle, nullptr);
    EXPECT_EQ(GdiPaletteSize(r.paletteHandle), 256);
    EXPECT_EQ(r.paletteMatched, kPaletteMatched);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.palette[i].red, i);
    EXPECT_EQ(DibMapToSystemPalette(GdiScreenDevice(), &r), 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(r.bits[i], i);  // pixels untouched
    DibFree(&r);
}

TEST(DibCreatePalette, GreyRampOnA256ColourDisplay) {
    Device d(GdiCreateStandardPaletteDevice());
    PageRecord r = GreyRamp(d.get());
    ASSERT_EQ(DibMapToSystemPalette(d.get(), &r), 0);
    EXPECT_EQ(r.paletteMatched, kPaletteMatched);
    // Greys equal to a static colour keep that static index: black 0, silver 7, grey 248, white 255.
    EXPECT_EQ(r.bits[0], 0);
    EXPECT_EQ(r.bits[192], 7);
    EXPECT_EQ(r.bits[128], 248);
    EXPECT_EQ(r.bits[255], 255);
    // The others fill slots 10-245 in palette order: grey 1 -> slot 10, grey 2 -> 11 ...
    EXPECT_EQ(r.bits[1], 10);
    EXPECT_EQ(r.bits[2], 11);
    EXPECT_EQ(r.bits[127], 136);  // 126 greys placed before it (1..127)
    EXPECT_EQ(r.bits[129], 137);  // 128 was static
    // The 236 free slots hold greys 1..238 less the static 128 and 192, grey 238 in slot 245;
    // 239..254 are left over and take the nearest colour of the working palette.
    EXPECT_EQ(r.bits[238], 245);
    EXPECT_EQ(r.bits[239], 245);  // nearest to 239 is the placed 238
    const RgbQuad mapped = r.palette[r.bits[250]];
    EXPECT_NEAR(mapped.red, 250, 6);
    EXPECT_EQ(mapped.red, mapped.green);
    // The record's palette became the working palette.
    EXPECT_EQ(r.palette[10].red, 1);
    EXPECT_EQ(r.palette[248].red, 128);
    EXPECT_EQ(r.palette[9].red, 166);  // a static colour, not a grey
    DibFree(&r);
}

TEST(DibCreatePalette, PaletteEqualToTheSystemPaletteMovesNothing) {
    Device d(GdiCreateStandardPaletteDevice());
    PaletteEntry system[256];
    ASSERT_EQ(GdiGetSystemPaletteEntries(d.get(), 0, 256, system), 256);
    PageRecord r = GreyRamp(d.get());
    for (int i = 0; i < 256; ++i) {
        // Distinct colours in the free slots, so no two entries compete for one.
        const PaletteEntry e = i >= 10 && i < 246 ? PaletteEntry{uint8_t(i), 1, 2, 0} : system[i];
        r.palette[i] = RgbQuad{e.blue, e.green, e.red, 0};
    }
    uint8_t map[256];
    EXPECT_EQ(DibCreatePalette(d.get(), &r, map), 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(map[i], i);
    DibFree(&r);
}

TEST(DibCreatePalette, UnreadableSystemPaletteGivesItsCode) {
    const PaletteEntry few[5] = {};
    Device low(GdiCreatePaletteDevice(few, 5));
    PageRecord a = GreyRamp(low.get());
    uint8_t map[256];
    EXPECT_EQ(DibCreatePalette(low.get(), &a, map), kDibErrSysPalLow);
    DibFree(&a);

    std::vector<PaletteEntry> most(250);
    Device high(GdiCreatePaletteDevice(most.data(), 250));
    PageRecord b = GreyRamp(high.get());
    EXPECT_EQ(DibCreatePalette(high.get(), &b, map), kDibErrSysPalHigh);
    DibFree(&b);
}

TEST(DibCreatePalette, MatchesOnlyOnceAndSkipsWhenMarked) {
    Device d(GdiCreateStandardPaletteDevice());
    PageRecord r = GreyRamp(d.get());
    r.paletteMatched = kPaletteMatched;  // as the thumbnails do when they only want a palette
    uint8_t map[256];
    EXPECT_EQ(DibCreatePalette(d.get(), &r, map), 0);
    EXPECT_EQ(r.palette[1].red, 1);  // not rearranged
    DibFree(&r);
}

TEST(DibCreatePalette, RecordCodesAndTrueColourRecords) {
    uint8_t map[256];
    EXPECT_EQ(DibCreatePalette(nullptr, nullptr, map), kDibErrPalNull);
    PageRecord bare;
    EXPECT_EQ(DibCreatePalette(GdiScreenDevice(), &bare, map), kDibErrPalNoInfo);
    PageRecord rgb;
    DibInit(GdiScreenDevice(), &rgb);
    rgb.width = rgb.height = 2;
    rgb.bitsPerPixel = 24;
    ASSERT_EQ(DibAllocInfo(&rgb, kDibBitsNone), 0);
    EXPECT_EQ(DibCreatePalette(GdiScreenDevice(), &rgb, map), 0);
    EXPECT_EQ(rgb.paletteHandle, nullptr);
    rgb.paletteEntries = -1;
    EXPECT_EQ(DibCreatePalette(GdiScreenDevice(), &rgb, map), kDibErrPalEntries);
    DibFree(&rgb);
}

TEST(DibRemapPixels, RewritesOnlyTheWidthOfEachRow) {
    uint8_t map[256];
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(255 - i);
    uint8_t rows[8] = {1, 2, 3, 0xAA, 4, 5, 6, 0xAA};
    EXPECT_EQ(DibRemapPixels(3, 2, 4, rows, map), 0);
    const uint8_t want[8] = {254, 253, 252, 0xAA, 251, 250, 249, 0xAA};
    EXPECT_EQ(std::memcmp(rows, want, 8), 0);
}

TEST(DibCopyPalette, CopiesNoMoreThanTheSourceHolds) {
    PageRecord two, many;
    DibInit(nullptr, &two);
    two.width = two.height = 1;
    two.bitsPerPixel = 1;
    ASSERT_EQ(DibAllocInfo(&two, kDibBitsNone), 0);
    two.palette[1] = RgbQuad{9, 8, 7, 0};
    DibInit(nullptr, &many);
    many.width = many.height = 1;
    many.bitsPerPixel = 8;
    ASSERT_EQ(DibAllocInfo(&many, kDibBitsNone), 0);
    EXPECT_EQ(DibCopyPalette(&two, &many), 0);  // ASan: reads only the 2 source entries
    EXPECT_EQ(many.palette[1].blue, 9);
    EXPECT_EQ(many.palette[2].blue, 0);
    DibFree(&two);
    DibFree(&many);
}

}  // namespace
