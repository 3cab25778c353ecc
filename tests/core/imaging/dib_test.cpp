/*
 * Checks the life cycle of an image record: DibAllocInfo turns width, height and depth into row
 * bytes, an info block and optional pixel memory, and DibFree releases them. Most records come
 * from Described, which tags them through DibInit; the tag decides whether DibFree touches a
 * record, so it has to be set before anything is allocated. The size and colour helpers are tested
 * on their own with tables of cases. Where GDI objects matter, GdiLiveObjectCount is read before
 * and after to show that nothing stays alive.
 */
#include "core/imaging/dib.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/tiff/page_record.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"

using imaging_test::Described;
using imaging_test::ScopedRecord;

namespace {

TEST(DibAllocInfo, DescribesAFaxPageAndATrueColourPixel) {
    PageRecord fax = Described(1700, 2200, 1);
    ASSERT_EQ(DibAllocInfo(&fax, kDibBitsNone), 0);
    EXPECT_EQ(fax.rowBytes, 216);  // 1700 bits = 212.5 bytes, padded to 32 bits
    // 216 bytes a row times 2200 rows.
    EXPECT_EQ(fax.dataBytes, 475200u);
    EXPECT_EQ(fax.paletteEntries, 2);
    // The 40-byte header plus two palette entries of 4 bytes each.
    EXPECT_EQ(fax.infoSize, 48);
    ASSERT_NE(fax.info, nullptr);
    // The palette is a pointer into the info block, right behind the header, so it has no memory
    // of its own and is gone once the block is released.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(fax.palette), reinterpret_cast<uint8_t*>(fax.info) + 40);
    const BitmapInfoHeader& h = fax.info->header;
    EXPECT_EQ(h.headerSize, 40u);
    EXPECT_EQ(h.width, 1700);
    EXPECT_EQ(h.height, 2200);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitCount, 1);
    EXPECT_EQ(h.imageSize, 475200u);
    EXPECT_EQ(DibFree(&fax), 0);

    PageRecord pixel = Described(1, 1, 24);
    ASSERT_EQ(DibAllocInfo(&pixel, kDibBitsNone), 0);
    // One pixel takes 3 bytes, and the row is padded to 4.
    EXPECT_EQ(pixel.rowBytes, 4);
    EXPECT_EQ(pixel.paletteEntries, 0);
    EXPECT_EQ(pixel.infoSize, 40);
    EXPECT_EQ(pixel.colorCount, 1677);
    DibFree(&pixel);
}

// The depth is replaced in the record itself, so later code sees 8. The fields that remember the
// state before a colour reduction take the replaced depth too, not the 0.
TEST(DibAllocInfo, DepthZeroIsDescribedAsEightBits) {
    PageRecord r = Described(3, 2, 0);
    ASSERT_EQ(DibAllocInfo(&r, kDibBitsNone), 0);
    EXPECT_EQ(r.bitsPerPixel, 8);
    EXPECT_EQ(r.paletteEntries, 256);
    EXPECT_EQ(r.rowBytes, 4);
    EXPECT_EQ(r.bitsPerPixelBeforeReduction, 8);
    EXPECT_EQ(r.colorCountBeforeReduction, 256);
    DibFree(&r);
}

TEST(DibAllocInfo, SectionWithoutDeviceFailsAndTheInfoBlockIsStillReleased) {
    const int live = GdiLiveObjectCount();
    PageRecord r;
    DibInit(nullptr, &r);
    r.width = 10;
    r.height = 10;
    r.bitsPerPixel = 8;
    EXPECT_EQ(DibAllocInfo(&r, kDibBitsSection), kDibErrNoDevice);
    // The info block exists before the section is tried, so a caller has to call DibFree even
    // after a failure.
    EXPECT_NE(r.info, nullptr);
    EXPECT_EQ(DibFree(&r), 0);  // ASan reports the info block if it were leaked
    EXPECT_EQ(r.info, nullptr);
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

TEST(DibAllocInfo, ImageAboveTwoGigabytesIsRefusedBeforeAnyAllocation) {
    PageRecord r = Described(100000, 100000, 24);  // 30 GB: would wrap a 32-bit size
    EXPECT_EQ(DibAllocInfo(&r, kDibBitsHeap), kDibErrTooLarge);
    EXPECT_EQ(r.bits, nullptr);
    EXPECT_EQ(r.info, nullptr);
    DibFree(&r);
}

// Two limits apply. The total may reach 2^31 bytes (65536 x 32768), but one row must fit a signed
// 32-bit field, so 536870912 pixels of 4 bytes, also 2^31, are refused as a single row.
TEST(DibImageBytes, LimitIsTwoGigabytesAndNoRowWraps) {
    struct Case {
        int bpp, width, height;
        int64_t bytes;
        const char* why;
    } cases[] = {
        {8, 65536, 32768, int64_t{1} << 31, "exactly 2 GiB in 32768 rows"},
        {8, 65536, 32769, -1, "one row more"},
        {32, 536870912, 1, -1, "a single row of 2 GiB does not fit the 32-bit row field"},
        {24, 1, 1, 4, "smallest"},
        {1, 0, 5, -1, "no width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DibImageBytes(c.bpp, c.width, c.height), c.bytes);
    }
}

// DibCalcSizes reads compression 1 as a run-length code and leaves dataBytes alone when the depth
// does not suit it. Memory must therefore be sized as 8 bytes x 10 rows = 80; going by dataBytes
// would give 3.
TEST(DibAllocInfo, HeapAndSectionBitsAreSizedFromTheImageNotTheStaleSizeField) {
    // A TIFF page with compression 1 (none) at 1 bit keeps the strip byte count it was read with.
    for (int mode : {kDibBitsHeap, kDibBitsSection}) {
        SCOPED_TRACE(mode);
        PageRecord r = Described(64, 10, 1);
        r.compression = 1;
        r.dataBytes = 3;
        ASSERT_EQ(DibAllocInfo(&r, mode), 0);
        EXPECT_EQ(r.rowBytes, 8);
        EXPECT_EQ(r.dataBytes, 3u);     // left as it was
        std::memset(r.bits, 0xAB, 80);  // ASan: the whole image fits
        // Section bits belong to the bitmap handle and go with it, so the record must not claim
        // them. Heap bits carry the owner mark that lets DibFree release them.
        if (mode == kDibBitsSection) {
            EXPECT_EQ(GdiDibSectionBytes(r.dibSection), 80);
            EXPECT_EQ(r.bitsOwner, 0);
        } else {
            EXPECT_EQ(r.bitsOwner, kBitsOwned);
        }
        DibFree(&r);
    }
}

TEST(DibCreateSection, StartsZeroFilledAndRefusesAnEmptyImage) {
    PageRecord r = Described(5, 3, 24);
    ASSERT_EQ(DibAllocInfo(&r, kDibBitsSection), 0);
    // Five pixels take 15 bytes, padded to 16, so the loop covers the fill bytes as well.
    for (int i = 0; i < 16 * 3; ++i) ASSERT_EQ(r.bits[i], 0) << i;
    DibFree(&r);

    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 5}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        PageRecord e = Described(w, h, 8);
        EXPECT_EQ(DibAllocInfo(&e, kDibBitsSection), kDibErrSection);
        EXPECT_EQ(e.dibSection, nullptr);
        DibFree(&e);
    }
}

// For a matching run-length code the old dataBytes moves to storedSize before dataBytes becomes
// the full image size. In the first case 100 is kept as stored and 8 x 5 = 40 replaces it; in the
// other order storedSize would get 40. A code that does not suit the depth changes neither field.
TEST(DibCalcSizes, RunLengthCodesKeepTheStoredSize) {
    struct Case {
        int bpp, compression;
        uint32_t dataBefore;
        int result;
        uint32_t data, stored;
        const char* why;
    } cases[] = {
        {8, 1, 100, 0, 40, 100, "RLE8 at 8 bits: stored = old image bytes, image = full size"},
        {4, 2, 7, 0, 20, 7, "RLE4 at 4 bits"},
        {4, 1, 9, kDibErrRle8Depth, 9, 0, "RLE8 code at 4 bits: image bytes left"},
        {8, 2, 9, kDibErrRle4Depth, 9, 0, "RLE4 code at 8 bits"},
        {24, 0, 9, 0, 120, 120, "no compression: both full size"},
        {1, 4, 9, 0, 20, 20, "a TIFF G4 value is not a DIB code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh record for each case, so the stored size of 0 expected after an error means the
        // field was not written.
        PageRecord r;
        r.width = 8;  // rows of 8, 4, 4 and 24 bytes at 8, 4, 1 and 24 bits
        r.height = 5;
        r.bitsPerPixel = c.bpp;
        r.compression = c.compression;
        r.dataBytes = c.dataBefore;
        EXPECT_EQ(DibCalcSizes(&r), c.result);
        EXPECT_EQ(r.dataBytes, c.data);
        EXPECT_EQ(r.storedSize, c.stored);
    }
    EXPECT_EQ(DibCalcSizes(nullptr), kDibErrSizeNull);
    PageRecord empty;
    empty.width = 4;
    EXPECT_EQ(DibCalcSizes(&empty), kDibErrSizeEmpty);
}

// Up to 8 bits the palette has 2^depth entries, even at odd depths such as 7, and depth 0 counts
// as 8. Deeper images have no palette, and a colour count of -1 marks a depth that is not known.
TEST(DibTables, PaletteEntriesAndColourCounts) {
    struct Case {
        int bpp, entries, colours;
    } cases[] = {{0, 256, 256}, {1, 2, 2},     {2, 4, 4},   {3, 8, 8},      {4, 16, 16},
                 {7, 128, 128}, {8, 256, 256}, {12, 0, -1}, {16, 0, 32767}, {24, 0, 1677},
                 {32, 0, 1677}, {48, 0, 1677}, {-1, 0, -1}, {64, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        EXPECT_EQ(DibPaletteEntries(c.bpp), c.entries);
        EXPECT_EQ(DibColorCount(c.bpp), c.colours);
    }
    // True colour is counted in ten-thousands: 2^24 = 16,777,216 colours.
    EXPECT_EQ(DibColorCount(24), (1 << 24) / 10000);
}

TEST(DibFree, UntaggedRecordIsLeftAlone) {
    PageRecord listed;  // as a TIFF reader fills it: no tag
    listed.width = 100;
    // The address lies on the stack and the record claims to own it, so the missing tag is all
    // that keeps DibFree from freeing it.
    listed.bits = reinterpret_cast<uint8_t*>(&listed);  // must not be freed
    listed.bitsOwner = kBitsOwned;
    const PageRecord before = listed;
    EXPECT_EQ(DibFree(&listed), kDibNotTagged);
    EXPECT_EQ(std::memcmp(&before, &listed, sizeof listed), 0);
    EXPECT_EQ(DibFree(nullptr), kDibErrNull);
    EXPECT_EQ(DibInit(nullptr, nullptr), kDibErrNull);
}

TEST(DibFree, ReleasesEverythingOnceAndASecondCallDoesNothing) {
    const int live = GdiLiveObjectCount();
    PageRecord r = Described(4, 4, 8);
    ASSERT_EQ(DibAllocInfo(&r, kDibBitsSection), 0);
    r.paletteHandle = GdiCreatePalette(std::vector<PaletteEntry>(256).data(), 256);
    r.fileStream = std::tmpfile();
    // The section and the palette are the two GDI objects; the stream is not counted.
    EXPECT_EQ(GdiLiveObjectCount(), live + 2);
    EXPECT_EQ(DibFree(&r), 0);
    EXPECT_EQ(GdiLiveObjectCount(), live);
    // Clearing the tag is what turns the second DibFree into a harmless kDibNotTagged.
    EXPECT_EQ(r.tag, 0u);
    EXPECT_EQ(r.fileStream, nullptr);
    EXPECT_EQ(DibFree(&r), kDibNotTagged);
    EXPECT_EQ(DibRelease(nullptr), kDibErrNull);
}

// Ownership passes by copying the record, tag included, and zeroing the source. Without the
// zeroing both records would hold the same bits, and freeing both would release them twice.
TEST(DibMove, HandsEverythingOverAndLeavesTheSourceEmpty) {
    PageRecord from = Described(2, 2, 24);
    ASSERT_EQ(DibAllocInfo(&from, kDibBitsHeap), 0);
    uint8_t* bits = from.bits;
    PageRecord to;
    EXPECT_EQ(DibMove(nullptr, &from, &to), 0);
    EXPECT_EQ(to.bits, bits);
    EXPECT_TRUE(DibIsTagged(&to));
    const PageRecord zero{};
    EXPECT_EQ(std::memcmp(&from, &zero, sizeof zero), 0);
    EXPECT_EQ(DibFree(&from), kDibNotTagged);
    EXPECT_EQ(DibFree(&to), 0);
}

TEST(DibSwapRedBlue, SwapsEveryPixelOfEveryRowAndOnlyAt24Bits) {
    PageRecord r = Described(2, 2, 24);
    ASSERT_EQ(DibAllocInfo(&r, kDibBitsSection), 0);
    // Two pixels fill 6 of the 8 bytes in a row. The 0xEE fill must survive, and the second row
    // has to be found at byte 8, not 6.
    const uint8_t rows[2][8] = {{1, 2, 3, 4, 5, 6, 0xEE, 0xEE}, {7, 8, 9, 10, 11, 12, 0xEE, 0xEE}};
    std::memcpy(r.bits, rows, 16);
    EXPECT_EQ(DibSwapRedBlue(&r), 0);
    const uint8_t want[16] = {3, 2, 1, 6, 5, 4, 0xEE, 0xEE, 9, 8, 7, 12, 11, 10, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(r.bits, want, 16), 0);
    DibFree(&r);
    PageRecord grey = Described(2, 2, 8);
    EXPECT_EQ(DibSwapRedBlue(&grey), kDibErrNull);
}

TEST(DibCopyResolution, CopiesUnitAndBothResolutions) {
    PageRecord a, b;
    // Unit 3 is the centimetre in TIFF, so these are about 300 and 120 dpi. They differ so that a
    // mix-up of the two axes would show.
    a.resUnit = 3;
    a.xRes = 118.11;
    a.yRes = 47.24;
    EXPECT_EQ(DibCopyResolution(&a, &b), 0);
    EXPECT_EQ(b.resUnit, 3);
    EXPECT_DOUBLE_EQ(b.xRes, 118.11);
    EXPECT_DOUBLE_EQ(b.yRes, 47.24);
}

}  // namespace
