/*
 * Fills small page records by hand, turns them into wxImage and compares single pixels. The
 * records hold blue, green, red samples with the bottom row first, while the image counts rows
 * from the top, so row and channel order are both under test. A record goes from Record through
 * direct writes to its bits and palette to BitmapRecordToImage, and DibFree must release its heap
 * bits.
 */
#include "display/bitmap_image.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(R" << c.r << " G" << c.g << " B" << c.b << ")";
}

Rgb At(const wxImage& img, int x, int y) {
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}

// A record of the depth with zeroed heap bits.
PageRecord Record(int width, int height, int bpp) {
    PageRecord r;
    DibInit(nullptr, &r);
    r.width = width;
    r.height = height;
    r.bitsPerPixel = bpp;
    // Size and depth must be set before this call; rowBytes, bits and the palette count are used
    // only after it.
    EXPECT_EQ(DibAllocInfo(&r, kDibBitsHeap), 0);
    std::memset(r.bits, 0, size_t(r.rowBytes) * height);
    return r;
}

TEST(BitmapRecordToImage, PaletteDepthsReadTheirIndexesFromTheHighBits) {
    struct Case {
        int bpp;
        uint8_t firstByte;  // of the top image row
        int indexOfPixel1;
    } cases[] = {{1, 0b01000000, 1}, {2, 0b00100000, 2}, {4, 0x07, 7}, {8, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        PageRecord r = Record(3, 2, c.bpp);
        for (int i = 0; i < r.paletteEntries; ++i)
            r.palette[i] = RgbQuad{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
        uint8_t* top = r.bits + r.rowBytes;  // bottom-up: the top row is the last in memory
        top[0] = c.firstByte;
        // At 8 bits a pixel fills a byte, so pixel 1 sits in byte 1. Below that it shares byte 0:
        // at 2 bits, 0b00100000 holds 00, then 10, which is index 2.
        if (c.bpp == 8) top[1] = 9;
        const int want = c.bpp == 8 ? 9 : c.indexOfPixel1;
        const wxImage img = BitmapRecordToImage(r);
        ASSERT_TRUE(img.IsOk());
        EXPECT_EQ(img.GetWidth(), 3);
        EXPECT_EQ(img.GetHeight(), 2);
        // Entry i holds blue i, green 2i, red 3i, so index 7 must come out as R21 G14 B7; swapped
        // channels would show.
        EXPECT_EQ(At(img, 1, 0), (Rgb{3 * want, 2 * want, want}));
        EXPECT_EQ(At(img, 1, 1), (Rgb{0, 0, 0}));
        DibFree(&r);
    }
}

TEST(BitmapRecordToImage, TrueColourDepths) {
    PageRecord r24 = Record(2, 2, 24);
    const uint8_t bottom[6] = {10, 20, 30, 40, 50, 60};  // B G R
    std::memcpy(r24.bits, bottom, 6);
    wxImage img = BitmapRecordToImage(r24);
    // The bytes went into the first row in memory, which is image row 1.
    EXPECT_EQ(At(img, 0, 1), (Rgb{30, 20, 10}));
    EXPECT_EQ(At(img, 1, 1), (Rgb{60, 50, 40}));
    DibFree(&r24);

    PageRecord r16 = Record(2, 1, 16);
    const uint16_t v = (31 << 10) | (0 << 5) | 16;  // red full, green 0, blue 16 of 31
    r16.bits[0] = uint8_t(v & 0xFF);
    r16.bits[1] = uint8_t(v >> 8);
    img = BitmapRecordToImage(r16);
    // 16 * 255 / 31 is 131.6 and integer division gives 131, so the conversion has to cut off, not
    // round up to 132.
    EXPECT_EQ(At(img, 0, 0), (Rgb{255, 0, 16 * 255 / 31}));
    DibFree(&r16);

    PageRecord r32 = Record(1, 1, 32);
    // The fourth byte, 99, must not reach any colour.
    const uint8_t px[4] = {1, 2, 3, 99};
    std::memcpy(r32.bits, px, 4);
    img = BitmapRecordToImage(r32);
    EXPECT_EQ(At(img, 0, 0), (Rgb{3, 2, 1}));
    DibFree(&r32);
}

TEST(BitmapRecordToImage, OnlyTheAskedRectangleClippedToTheImage) {
    PageRecord r = Record(100, 50, 8);
    for (int i = 0; i < 256; ++i) r.palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    // Image pixel (x, y) = x + y, stored bottom-up.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) r.bits[(49 - y) * r.rowBytes + x] = uint8_t(x + y);
    // Columns 90 to 119 and rows 40 to 69 are asked for; only 90 to 99 and 40 to 49 exist, which
    // leaves 10 x 10. The corners are 90 + 40 = 130 and 99 + 49 = 148.
    wxImage part = BitmapRecordToImage(r, wxRect(90, 40, 30, 30));
    ASSERT_TRUE(part.IsOk());
    EXPECT_EQ(part.GetWidth(), 10);
    EXPECT_EQ(part.GetHeight(), 10);
    EXPECT_EQ(At(part, 0, 0), (Rgb{130, 130, 130}));
    EXPECT_EQ(At(part, 9, 9), (Rgb{148, 148, 148}));
    // Column 200 lies past the width of 100, so nothing is left after clipping and the image is
    // invalid.
    EXPECT_FALSE(BitmapRecordToImage(r, wxRect(200, 0, 10, 10)).IsOk());
    DibFree(&r);
    // A size and depth without allocated bits must also give an invalid image.
    PageRecord none;
    none.width = none.height = 4;
    none.bitsPerPixel = 8;
    EXPECT_FALSE(BitmapRecordToImage(none).IsOk());
}

}  // namespace
