// Agreement with libtiff on files that libtiff writes: page count, size, bits, compression,
// photometric, strips, data size, resolution and page order.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "tests/core/tiff/tif_test_util.h"

namespace {

using tiftest::ReadFull;
using tiftest::Scan;

// One page to be written. PageSpec feeds WriteWithLibtiff only; the tests compare against what
// libtiff reads back (LibtiffPage), not against these numbers. A resUnit of 0 means that no
// resolution tags are written at all, which differs from RESUNIT_NONE.
struct PageSpec {
    uint32_t width;
    uint32_t height;
    uint16_t bps;
    uint16_t spp;
    uint16_t photometric;
    uint16_t compression;
    uint32_t rowsPerStrip;
    float xres;
    float yres;
    uint16_t resUnit;
};

// Writes the pages with libtiff, each filled with a simple pattern. `mode` "w" or "wb".
bool WriteWithLibtiff(const std::string& path, const std::vector<PageSpec>& pages, const char* mode) {
    // In libtiff the "b" in "wb" forces big-endian output; it is not the binary flag of fopen.
    // Plain "w" uses the byte order of the host.
    TIFF* t = TIFFOpen(path.c_str(), mode);
    if (t == nullptr) return false;
    const uint16_t total = uint16_t(pages.size());
    for (size_t k = 0; k < pages.size(); ++k) {
        const PageSpec& p = pages[k];
        // Tags must be set again for each page, because TIFFWriteDirectory leaves an empty
        // directory behind. They must also all be in place before the first scanline is written.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bps);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.spp);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip);
        if (p.resUnit != 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, p.xres);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, p.yres);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, p.resUnit);
        }
        // Single-page files get no PageNumber tag, yet the test still expects page number 0 from
        // the readers.
        if (pages.size() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(k), total);
        }
        if (p.photometric == PHOTOMETRIC_PALETTE) {
            std::vector<uint16_t> map(static_cast<size_t>(1) << p.bps, 0);
            // An even ramp from 0 to 65535: steps of 257 for 8 bits (256 entries) and 4369 for 4
            // bits (16 entries). The same map serves red, green and blue, so the palette is gray.
            // libtiff copies it, so the vector may end with this block.
            for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 65535 / (map.size() - 1));
            TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        }
        // The quality setting belongs to the JPEG codec and is known to libtiff only once the
        // compression tag has selected that codec.
        if (p.compression == COMPRESSION_JPEG) {
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 80);
        }
        // Derived from the width, bits and samples set above, rounded up to whole bytes: 33 pixels
        // of 4 bits are 132 bits, so 17 bytes.
        const tmsize_t rowBytes = TIFFScanlineSize(t);
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        for (uint32_t y = 0; y < p.height; ++y) {
            // The row is refilled for every line, also because libtiff may swap 16-bit samples
            // inside the caller's buffer when the file's byte order differs from the host's.
            for (size_t x = 0; x < row.size(); ++x) row[x] = uint8_t((x * 7 + y * 3) & 0xFF);
            if (TIFFWriteScanline(t, row.data(), y, 0) < 0) {
                TIFFClose(t);
                return false;
            }
        }
        if (!TIFFWriteDirectory(t)) {
            TIFFClose(t);
            return false;
        }
    }
    TIFFClose(t);
    return true;
}

// What libtiff reports for one page, used as the expected values. A plain TIFFGetField leaves its
// target untouched when the tag is absent, so the initial values stand: a page without resolution
// tags ends up with 0 by 0 and unit 2 (inch).
struct LibtiffPage {
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, compression = 1, photometric = 0, resUnit = 2;
    float xres = 0, yres = 0;
    uint32_t strips = 0;
    uint32_t dataBytes = 0;
};

// Returns one entry per directory in file order, or an empty vector when the file can't be opened.
std::vector<LibtiffPage> ReadWithLibtiff(const std::string& path) {
    std::vector<LibtiffPage> out;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (t == nullptr) return out;
    // TIFFOpen has already loaded the first directory, so the loop body runs before
    // TIFFReadDirectory moves on; that call returns 0 after the last page.
    do {
        LibtiffPage p;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &p.width);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &p.height);
        TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &p.bps);
        TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &p.spp);
        TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &p.compression);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &p.photometric);
        TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &p.resUnit);
        TIFFGetField(t, TIFFTAG_XRESOLUTION, &p.xres);
        TIFFGetField(t, TIFFTAG_YRESOLUTION, &p.yres);
        p.strips = TIFFNumberOfStrips(t);
        // The array belongs to libtiff and is valid only while this directory is current, so it is
        // summed here and not freed. The sum is the stored, compressed size.
        uint64_t* counts = nullptr;
        if (TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts) {
            for (uint32_t s = 0; s < p.strips; ++s) p.dataBytes += uint32_t(counts[s]);
        }
        out.push_back(p);
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    return out;
}

// One file to write and check; `name` labels failures and `mode` is handed to TIFFOpen.
struct FileCase {
    const char* name;
    std::vector<PageSpec> pages;
    const char* mode;
};

// 8 bits a sample are assumed whenever BitsPerSample has two values or more.
int32_t ExpectedBits(const LibtiffPage& p) {
    // Three samples of 16 bits therefore give 24, not 48, and CMYK gives 32; a single sample keeps
    // its own depth, such as 1, 4 or 16.
    return int32_t((p.spp > 1 ? 8 : p.bps) * p.spp);
}

TEST(TifLibtiffTest, AgreesOnFilesLibtiffWrites) {
    const PageSpec fax{1728, 200, 1,   1,           PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4,
                       200,  200, 200, RESUNIT_INCH};
    // Unequal resolutions, so that swapping x and y would show; 100 rows at 50 per strip make two
    // strips.
    const PageSpec g3{1728, 100, 1,  1,           PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3,
                      50,   204, 98, RESUNIT_INCH};
    // 211 rows at 16 per strip make 14 strips, the last with only 3 rows.
    const PageSpec gray{300, 211, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 16, 300, 300, RESUNIT_INCH};
    const PageSpec gray16{64, 40, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 8, 72, 72, RESUNIT_NONE};
    const PageSpec rgb{
        123, 77, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, 10, 118.11f, 118.11f, RESUNIT_CENTIMETER};
    const PageSpec rgb16{20, 9, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, 9, 96, 96, RESUNIT_INCH};
    const PageSpec pal{100, 50, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, 7, 150, 150, RESUNIT_INCH};
    // The last three zeros leave out the resolution tags, so the readers must come up with 0 by 0
    // and the default unit 2.
    const PageSpec pal4{33, 17, 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, 17, 0, 0, 0};
    const PageSpec jpeg{160, 96, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_JPEG, 16, 200, 200, RESUNIT_INCH};
    const PageSpec cmyk{40, 30, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_LZW, 30, 300, 300, RESUNIT_INCH};
    const PageSpec bilevelRaw{2480, 30,  1,   1,           PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE,
                              7,    300, 300, RESUNIT_INCH};
    const FileCase cases[] = {
        {"g4 fax", {fax}, "w"},
        {"g4 fax, big-endian", {fax}, "wb"},
        {"g3 fax", {g3}, "w"},
        {"gray LZW", {gray}, "w"},
        {"gray 16 bits", {gray16}, "wb"},
        {"RGB deflate, cm", {rgb}, "w"},
        {"RGB 16 bits", {rgb16}, "wb"},
        {"palette PackBits", {pal}, "wb"},
        {"palette 4 bits, no resolution", {pal4}, "w"},
        {"JPEG", {jpeg}, "w"},
        {"CMYK", {cmyk}, "wb"},
        {"bilevel uncompressed", {bilevelRaw}, "w"},
        {"multi-page mixed", {fax, gray, rgb, pal, bilevelRaw}, "w"},
        {"multi-page mixed, big-endian", {fax, gray, rgb, pal, g3}, "wb"},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses this path; opening for writing truncates the previous file.
        const std::string path = dir.File("lt.tif");
        ASSERT_TRUE(WriteWithLibtiff(path, c.pages, c.mode));
        const auto expected = ReadWithLibtiff(path);
        // Also catches a failed read, whose empty result would otherwise let the page loop check
        // nothing.
        ASSERT_EQ(expected.size(), c.pages.size());
        auto full = ReadFull(path);
        auto scan = Scan(path);
        ASSERT_EQ(full.rc, 0);
        ASSERT_EQ(scan.rc, 0);
        // Both page counts are asserted before the loop indexes the two vectors by k.
        ASSERT_EQ(full.pages.size(), expected.size());
        ASSERT_EQ(scan.pages.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("page " + std::to_string(k));
            const LibtiffPage& e = expected[k];
            for (const PageRecord* r : {&full.pages[k], &scan.pages[k]}) {
                EXPECT_EQ(r->pageIndex, int32_t(k));
                EXPECT_EQ(r->pageNumber, int32_t(k));
                EXPECT_EQ(r->pagesInFile, int32_t(expected.size()));
                EXPECT_EQ(uint32_t(r->width), e.width);
                EXPECT_EQ(uint32_t(r->height), e.height);
                EXPECT_EQ(r->bitsPerPixel, ExpectedBits(e));
                EXPECT_EQ(r->compression, e.compression);
                EXPECT_EQ(r->resUnit, e.resUnit);
                // Resolution is compared in the file's own unit: the page in centimeters expects
                // about 118.11, not a value converted to inches.
                EXPECT_FLOAT_EQ(float(r->xRes), e.xres);
                EXPECT_FLOAT_EQ(float(r->yRes), e.yres);
                EXPECT_EQ(r->dataBytes, e.dataBytes);
            }
            // The strip count is compared for the full reader only, and photometric for the scan
            // only.
            EXPECT_EQ(uint32_t(full.pages[k].stripCount), e.strips);
            EXPECT_EQ(scan.pages[k].photometric, e.photometric);
        }
    }
}

}  // namespace

namespace {

// A tiled page written by libtiff has TileOffsets and no StripOffsets: the full reader marks
// it tiled; its data size is the unpacked size since it has no StripByteCounts.
TEST(TifLibtiffTest, TiledPage) {
    TempDir dir;
    const std::string path = dir.File("tiled.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 100u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 40u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 32u);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 32u);
    std::vector<uint8_t> tile(32 * 32, 0x80);
    // Steps over tile origins: x = 0, 32, 64, 96 and y = 0, 32, so 8 tiles. Those at the right and
    // bottom edges are still written as full 32 by 32 tiles.
    for (uint32_t y = 0; y < 40; y += 32) {
        for (uint32_t x = 0; x < 100; x += 32) {
            ASSERT_GE(TIFFWriteTile(t, tile.data(), x, y, 0, 0), 0);
        }
    }
    // Closing also writes the pending directory, so no TIFFWriteDirectory call is needed for this
    // single page.
    TIFFClose(t);
    auto full = ReadFull(path);
    auto scan = Scan(path);
    ASSERT_EQ(full.rc, 0);
    ASSERT_EQ(full.pages.size(), 1u);
    EXPECT_EQ(full.pages[0].tiled, 1);
    EXPECT_EQ(full.pages[0].width, 100);
    EXPECT_EQ(full.pages[0].height, 40);
    EXPECT_EQ(full.pages[0].compression, COMPRESSION_LZW);
    // 100 x 40 pixels of one byte give 4000, not the 8192 bytes that the 8 padded tiles unpack to.
    EXPECT_EQ(full.pages[0].dataBytes, 100u * 40u);
    // The scan doesn't flag tiles, but must arrive at the same data size.
    EXPECT_EQ(scan.pages[0].tiled, 0);
    EXPECT_EQ(scan.pages[0].dataBytes, 100u * 40u);
}

}  // namespace
