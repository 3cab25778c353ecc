/*
 * Writes small JPEG files into a temporary directory, loads them back into page records and checks
 * size, row layout, palette, resolution and error codes. JpegReadInfo is tried for the header
 * alone, JpegLoadFile for the whole way to pixels, and JpegDecode directly where the kind of pixel
 * memory matters. Failing loads are also measured by the count of live GDI objects, taken before
 * the call and compared afterwards. Plain PageRecord variables are released by hand with DibFree.
 */
#include "core/imaging/jpeg_decode.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

using namespace imaging_test;

namespace {

// Left part red, right part blue, the bottom 8 rows green (solid 8 x 8 blocks survive JPEG).
std::vector<uint8_t> ColourPixels(int w, int h) {
    // Pixels are RGB triples, top row first. For 13 x 16, rows 0 to 7 are red in columns 0 to 5
    // and blue in 6 to 12, and rows 8 to 15 are green.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y >= h - 8)
                px.insert(px.end(), {0, 200, 0});
            else if (x < w / 2)
                px.insert(px.end(), {220, 20, 20});
            else
                px.insert(px.end(), {20, 20, 220});
        }
    return px;
}

class JpegDecodeTest : public ::testing::Test {
protected:
    TempDir dir{"folvio-jpeg-"};
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // string cannot do. After a failed write the test runs on, and its load then fails too.
    std::string Write(const JpegImage& image, const char* name = "a.jpg") {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteFileBytes(path, EncodeJpeg(image)));
        return path;
    }
};

TEST_F(JpegDecodeTest, ColourImageIsBottomUpBgrWithZeroFill) {
    JpegImage s;
    s.width = 13;
    s.height = 16;
    s.pixels = ColourPixels(13, 16);
    const std::string path = Write(s);
    ScopedRecord rec;
    ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), rec.get(), path.c_str()), 0);
    EXPECT_EQ(rec->width, 13);
    EXPECT_EQ(rec->height, 16);
    EXPECT_EQ(rec->bitsPerPixel, 24);
    EXPECT_EQ(rec->rowBytes, 40);  // 39 pixel bytes + 1 fill byte
    EXPECT_NE(rec->dibSection, nullptr);
    EXPECT_EQ(rec->colorCount, 1677);
    EXPECT_EQ(rec->rawCompression, 3);  // components
    // Bgr lists blue first, so {20, 20, 220} is the red of ColourPixels. Row 1 counts from the top
    // here, whereas rec->bits starts with the bottom row.
    EXPECT_TRUE(Near(ColourAt(rec.rec, 1, 1), (Bgr{20, 20, 220}), 24));
    EXPECT_TRUE(Near(ColourAt(rec.rec, 11, 1), (Bgr{220, 20, 20}), 24));
    // The top image row is the last row in memory; the bottom (green) row the first.
    EXPECT_TRUE(Near(Bgr{rec->bits[0], rec->bits[1], rec->bits[2]}, (Bgr{0, 200, 0}), 24));
    for (int y = 0; y < 16; ++y) EXPECT_EQ(rec->bits[y * 40 + 39], 0) << y;
    EXPECT_EQ(rec->resUnit, 2);
    EXPECT_DOUBLE_EQ(rec->xRes, 300.0);
    EXPECT_DOUBLE_EQ(rec->yRes, 300.0);
}

// Decoded into own heap rows (which start uninitialised), a grey image 13 pixels wide still
// has the 3 fill bytes of every row cleared.
TEST_F(JpegDecodeTest, GreyRowsInHeapMemoryHaveZeroFill) {
    JpegImage s;
    s.width = 13;
    s.height = 8;
    s.components = 1;
    s.pixels.assign(13 * 8, 200);
    const std::string path = Write(s);
    ScopedRecord rec;
    DibInit(GdiScreenDevice(), rec.get());
    // JpegDecode is called directly because it takes the storage kind as an argument; the record
    // is set up with DibInit first.
    ASSERT_EQ(JpegDecode(GdiScreenDevice(), rec.get(), path.c_str(), 0, kDibBitsHeap), 0);
    // 13 index bytes round up to a multiple of 4, so 16. The loop below steps by that number, so a
    // mismatch has to end the test here.
    ASSERT_EQ(rec->rowBytes, 16);
    EXPECT_EQ(rec->bitsOwner, kBitsOwned);
    EXPECT_NEAR(IndexAt(rec.rec, 12, 7), 200, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 13; x < 16; ++x) EXPECT_EQ(rec->bits[y * 16 + x], 0) << x << "," << y;
}

TEST_F(JpegDecodeTest, DensityUnits) {
    struct Case {
        int unit, x, y, wantUnit;
    } cases[] = {{1, 300, 300, 2}, {2, 118, 59, 3}, {0, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        JpegImage s;
        s.densityUnit = c.unit;
        s.xDensity = c.x;
        s.yDensity = c.y;
        const std::string path = Write(s);
        PageRecord rec;
        ASSERT_EQ(JpegReadInfo(&rec, path.c_str()), 0);
        EXPECT_EQ(rec.resUnit, c.wantUnit);
        EXPECT_DOUBLE_EQ(rec.xRes, c.x);
        EXPECT_DOUBLE_EQ(rec.yRes, c.y);
        EXPECT_EQ(rec.bits, nullptr);
        DibFree(&rec);
    }
}

TEST_F(JpegDecodeTest, GreyImageGetsTheGreyRampAndIsRemappedOnAPaletteDisplay) {
    JpegImage s;
    s.width = 16;
    s.height = 8;
    s.components = 1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) s.pixels.push_back(x < 8 ? 0 : 100);
    const std::string path = Write(s);

    ScopedRecord plain;
    ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), plain.get(), path.c_str()), 0);
    EXPECT_EQ(plain->bitsPerPixel, 8);
    EXPECT_EQ(plain->paletteEntries, 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(plain->palette[i].red, i);
    EXPECT_NEAR(IndexAt(plain.rec, 12, 2), 100, 3);

    GdiDeviceContext* display = GdiCreateStandardPaletteDevice();
    ScopedRecord mapped;
    ASSERT_EQ(JpegLoadFile(display, mapped.get(), path.c_str()), 0);
    EXPECT_EQ(mapped->paletteMatched, kPaletteMatched);
    EXPECT_NE(mapped->paletteHandle, nullptr);
    // Black is a static colour and keeps index 0; grey 100 moved to a free slot (99 + 10 = 109
    // for the greys 1..99 placed before it) and still shows grey 100.
    EXPECT_EQ(IndexAt(mapped.rec, 2, 2), 0);
    const int index = IndexAt(mapped.rec, 12, 2);
    // The pixel's index changes but its colour must not. In the plain record index and grey level
    // are equal, so the index decoded there is the red value expected from the mapped palette.
    // Comparing with it, not with 100, leaves room for JPEG loss.
    EXPECT_NE(index, IndexAt(plain.rec, 12, 2));
    EXPECT_EQ(mapped->palette[index].red, IndexAt(plain.rec, 12, 2));
    // Released here by hand because mapped goes out of scope only after the display has been
    // deleted.
    DibFree(mapped.get());
    GdiDeleteDevice(display);
}

TEST_F(JpegDecodeTest, CmykHeaderReadsButDecodingFails) {
    JpegImage s;
    s.components = 4;
    const std::string path = Write(s);
    PageRecord info;
    ASSERT_EQ(JpegReadInfo(&info, path.c_str()), 0);
    EXPECT_EQ(info.bitsPerPixel, 32);
    DibFree(&info);
    // Counted after info is released, so that the comparison covers the failed load alone.
    const int live = GdiLiveObjectCount();
    ScopedRecord rec;
    EXPECT_EQ(JpegLoadFile(GdiScreenDevice(), rec.get(), path.c_str()), kJpegErrDecode);
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

TEST_F(JpegDecodeTest, BrokenFilesGiveCodesAndLeakNothing) {
    JpegImage s;
    s.width = 64;
    s.height = 64;
    s.pixels = ColourPixels(64, 64);
    std::vector<uint8_t> good = EncodeJpeg(s);
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the middle of the scan",
         std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", {}},
    };
    const int live = GdiLiveObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("broken.jpg");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        ScopedRecord rec;
        const int r = JpegLoadFile(GdiScreenDevice(), rec.get(), path.c_str());
        // libjpeg pads a cut scan with grey and warns; either way nothing leaks or crashes.
        if (r != 0) {
            EXPECT_EQ(r, kJpegErrDecode);
            // Checked before DibFree: a failing load must already have given back what it created.
            EXPECT_EQ(GdiLiveObjectCount(), live);
        }
        DibFree(rec.get());
        PageRecord info;
        const int ri = JpegReadInfo(&info, path.c_str());
        EXPECT_TRUE(ri == 0 || ri == kJpegErrDecode);
        DibFree(&info);
    }
    EXPECT_EQ(GdiLiveObjectCount(), live);
    ScopedRecord missing;
    EXPECT_EQ(JpegLoadFile(GdiScreenDevice(), missing.get(), dir.File("none.jpg").c_str()), kJpegErrOpen);
    PageRecord info;
    // For the same absent file JpegLoadFile reports an open error, while JpegReadInfo reports a
    // decode error.
    EXPECT_EQ(JpegReadInfo(&info, dir.File("none.jpg").c_str()), kJpegErrDecode);
}

TEST_F(JpegDecodeTest, HugeDimensionsAreRefusedBeforeAnyAllocation) {
    JpegImage s;
    std::vector<uint8_t> bytes = EncodeJpeg(s);
    // The frame header (FF C0, length, precision) is followed by height and width.
    size_t sof = 0;
    // The bound i + 9 keeps the four bytes patched below, up to sof + 8, inside the vector.
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    // Offset 0 can stand for "not found" because a JPEG stream begins with its FF D8 marker.
    ASSERT_NE(sof, 0u);
    // Marker, length and precision take 5 bytes, so height is at 5 and 6 and width at 7 and 8,
    // high byte first: 0xFDE8 is 65000. That is below libjpeg's own limit of 65500, so the header
    // still reads and only the load is refused.
    bytes[sof + 5] = 0xFD;  // 65000 x 65000 x 3 bytes: about 12 GB
    bytes[sof + 6] = 0xE8;
    bytes[sof + 7] = 0xFD;
    bytes[sof + 8] = 0xE8;
    const std::string path = dir.File("huge.jpg");
    ASSERT_TRUE(WriteFileBytes(path, bytes));
    PageRecord info;
    ASSERT_EQ(JpegReadInfo(&info, path.c_str()), 0);
    EXPECT_EQ(info.width, 65000);
    DibFree(&info);
    ScopedRecord rec;
    EXPECT_EQ(JpegLoadFile(GdiScreenDevice(), rec.get(), path.c_str()), kJpegErrDecode);
}

}  // namespace
