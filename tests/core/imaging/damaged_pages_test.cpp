// Damaged files must give a code, never a crash, a hang or a write past the page buffer.
// Each case is a well-formed page with bytes changed at fixed, seeded positions; under
// AddressSanitizer any out-of-bounds access fails the test.
#include <gtest/gtest.h>

#include <random>

#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/page_imager.h"
#include "core/imaging/tif_load.h"
#include "core/tiff/page_record.h"
#include "core/util/file_types.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

// Gives the file as a byte vector, which the tests copy and damage afresh in each round.
std::vector<uint8_t> ReadAll(const std::string& path) {
    const std::string s = ReadFileBytes(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

struct Source {
    const char* why;
    TiffPage page;
    // The depth the page is listed and buffered at, which can differ from the file's own: the
    // 16-bit grey page is loaded as 24-bit.
    int bpp;
};

std::vector<Source> Sources() {
    std::vector<Source> out;
    TiffPage g4;
    g4.width = 40;
    g4.height = 30;
    g4.compression = COMPRESSION_CCITTFAX4;
    // 40 pixels at one bit make 5 bytes a row. The product wraps at 256, which gives varied bytes
    // without a random source.
    for (int i = 0; i < 5 * 30; ++i) g4.pixels.push_back(uint8_t(i * 37));
    out.push_back({"G4", g4, 1});
    TiffPage lzw;
    lzw.width = 33;
    lzw.height = 20;
    lzw.bitsPerSample = 8;
    lzw.photometric = PHOTOMETRIC_MINISBLACK;
    lzw.compression = COMPRESSION_LZW;
    // 20 rows in strips of 7 give strips of 7, 7 and 6, so the short last strip is damaged as
    // well.
    lzw.rowsPerStrip = 7;
    for (int i = 0; i < 33 * 20; ++i) lzw.pixels.push_back(uint8_t(i * 13));
    out.push_back({"LZW grey", lzw, 8});
    TiffPage jpeg;
    jpeg.width = 32;
    jpeg.height = 24;
    jpeg.bitsPerSample = 8;
    jpeg.samples = 3;
    jpeg.photometric = PHOTOMETRIC_YCBCR;
    jpeg.compression = COMPRESSION_JPEG;
    jpeg.rowsPerStrip = 16;  // whole MCU rows of 2 x 2 subsampled YCbCr
    for (int i = 0; i < 32 * 24 * 3; ++i) jpeg.pixels.push_back(uint8_t(i * 7));
    out.push_back({"YCbCr JPEG", jpeg, 24});
    // Copied from the LZW page, so depth, photometric and compression carry over.
    TiffPage tiled = lzw;
    tiled.width = 40;
    tiled.height = 40;
    // 40 is not a multiple of 16, so the page takes 3 x 3 tiles, and those in the last column and
    // row reach past its edges.
    tiled.tile = 16;
    tiled.pixels.assign(40 * 40, 0x5A);
    out.push_back({"LZW grey in tiles", tiled, 8});
    TiffPage pal;
    pal.width = 17;
    pal.height = 9;
    pal.bitsPerSample = 4;
    pal.photometric = PHOTOMETRIC_PALETTE;
    pal.compression = COMPRESSION_PACKBITS;
    for (int i = 0; i < 16; ++i) {
        // The largest entry is 15 x 4000 = 60000, which still fits 16 bits.
        pal.red.push_back(uint16_t(i * 4000));
        pal.green.push_back(uint16_t(i * 10));
        pal.blue.push_back(uint16_t(i));
    }
    out.push_back({"4-bit palette PackBits", pal, 4});
    // Read through libtiff's RGBA reader with a raw buffer of exactly one tile given to libtiff.
    TiffPage grey16;
    grey16.width = 32;
    grey16.height = 24;
    grey16.bitsPerSample = 16;
    grey16.photometric = PHOTOMETRIC_MINISBLACK;
    grey16.tile = 16;
    // Two bytes for each sample, hence the factor 2.
    for (int i = 0; i < 32 * 24 * 2; ++i) grey16.pixels.push_back(uint8_t(i * 29));
    out.push_back({"16-bit grey, uncompressed tiles", grey16, 24});
    return out;
}

TEST(DamagedPages, EveryChangedByteGivesACodeOrAPicture) {
    TempDir dir("folvio-damaged-");
    TempProgramFolder home;
    // One engine serves every source and round, so whatever a damaged file leaves behind in it is
    // carried into the next load.
    CPageImager engine;
    // The standard fixes the output of mt19937 for a given seed, so a failing round comes back the
    // same on the next run.
    std::mt19937 random(20261216);
    for (const Source& src : Sources()) {
        SCOPED_TRACE(src.why);
        const std::string good = dir.File("good.tif");
        ASSERT_TRUE(WriteTiff(good, {src.page}));
        const std::vector<uint8_t> bytes = ReadAll(good);
        ASSERT_FALSE(bytes.empty());
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bad = bytes;
            // One to four writes a round. Two may hit the same byte, or a write may repeat the old
            // value, so a round can leave the file intact; that is why a successful load is
            // accepted too.
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c) bad[random() % bad.size()] = uint8_t(random());
            // Every tenth round also cuts the file to a length from 0 to one byte less than it
            // had, so an empty file is possible.
            if (round % 10 == 9) bad.resize(random() % bad.size());  // cut short as well
            const std::string path = dir.File("bad.tif");
            ASSERT_TRUE(WriteFileBytes(path, bad));

            // Through a fixed buffer sized for the page as it was listed.
            std::vector<uint8_t> buffer(size_t(DibRowBytes(src.bpp, int(src.page.width))) * src.page.height);
            // Sized from the undamaged page, not from what the damaged header may claim, so a
            // header that asks for more rows or wider ones meets a buffer that is too small.
            PageRecord rec;
            DibInit(GdiScreenDevice(), &rec);
            const int r = TifLoadPage(&rec, path.c_str(), buffer.data(), int64_t(buffer.size()));
            if (r == 0) {
                // A load that reports success must describe a picture that fits the buffer it was
                // given. The product is taken in 64 bits, as damaged sizes could overflow an int.
                EXPECT_LE(int64_t{rec.rowBytes} * rec.height, int64_t(buffer.size()));
            }
            DibFree(&rec);

            // Through the engine, which may grow its buffer but never past the limit.
            PageRecord listed;
            // The listing describes the page before the damage, so the file may contradict it in
            // size, depth or compression.
            listed.fileType = kFileTypeTiff;
            listed.width = int(src.page.width);
            listed.height = int(src.page.height);
            listed.bitsPerPixel = src.bpp;
            listed.compression = src.page.compression;
            PageRecord out;
            if (engine.LoadPage(GdiScreenDevice(), path.c_str(), &listed, &out, -1, -1, 0) == 0) {
                EXPECT_GE(out.width, 1);
                EXPECT_NE(out.bits, nullptr);
            }
            // Runs whether or not the load succeeded, since a failed one may have filled part of
            // the record.
            DibFree(&out);
        }
    }
}

TEST(DamagedPages, DamagedJpegFiles) {
    TempDir dir("folvio-damaged-jpeg-");
    JpegImage s;
    s.width = 40;
    s.height = 24;
    for (int i = 0; i < 40 * 24 * 3; ++i) s.pixels.push_back(uint8_t(i * 11));
    const std::vector<uint8_t> good = EncodeJpeg(s);
    std::mt19937 random(1216);
    // Taken before the first load and compared after the last, so a GDI object left behind by any
    // one of the 200 rounds shows up as a difference.
    const int live = GdiLiveObjectCount();
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bad = good;
        for (int c = 0; c < 3; ++c) bad[random() % bad.size()] = uint8_t(random());
        const std::string path = dir.File("bad.jpg");
        ASSERT_TRUE(WriteFileBytes(path, bad));
        PageRecord rec;
        const int r = JpegLoadFile(GdiScreenDevice(), &rec, path.c_str());
        // Damage in the picture data can still decode to something, so success is allowed; any
        // code other than these two fails the test.
        EXPECT_TRUE(r == 0 || r == kJpegErrDecode);
        DibFree(&rec);
    }
    EXPECT_EQ(GdiLiveObjectCount(), live);
}

}  // namespace
