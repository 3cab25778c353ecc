/*
 * Writes small TIFF files into a temporary folder, loads them through TifLoadPage and compares
 * depth, palette, pixels and return codes with values computed from the same formulas that made
 * the samples. Pack turns a function of (x, y) into sample rows, the page makers wrap those rows
 * in a TiffPage, and Kinds pairs pages with the colour each pixel must show. The fixture writes
 * the file and, in LoadShown, runs the needed order: DibInit, then the load into the caller's
 * buffer, then pointing the record at that buffer so that ColourAt can read it. Two plain tests
 * check the row swap and the compression mapping without a file.
 */
#include "core/imaging/tif_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

using namespace imaging_test;

namespace {

// 13 pixels take 2 packed bytes at 1 bit and 39 at 24 bits, while the loaded rows are padded to 4
// and 40 bytes, so mixing up the two row lengths shears the picture.
constexpr int kW = 13;  // odd widths exercise the row padding
constexpr int kH = 5;

// Packs a function of (x, y) into rows of `bits`-bit samples, top row first.
std::vector<uint8_t> Pack(int width, int height, int bits, const std::function<unsigned(int, int)>& f) {
    // Packed rows end on a whole byte only, not on 4 bytes as in the loaded record: 13 samples of
    // 4 bits are (52 + 7) / 8 = 7 bytes, the last half byte unused.
    const int rowBytes = (width * bits + 7) / 8;
    // The vector starts as zeros, which the branch for samples below 8 bits relies on: it only ORs
    // bits in.
    std::vector<uint8_t> out(size_t(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned v = f(x, y);
            // Without the host order libtiff would write swapped samples; it does the swap to the
            // file's byte order itself when the file is big-endian.
            if (bits == 16) {  // host order, as libtiff takes it
                const uint16_t s = uint16_t(v);
                std::memcpy(&out[size_t(y) * rowBytes + x * 2], &s, 2);
            } else if (bits >= 8) {
                // The highest byte goes first, so a 24-bit value written as 0xRRGGBB comes out as
                // R, G, B, the sample order of a TIFF RGB row.
                for (int b = 0; b < bits / 8; ++b)
                    out[size_t(y) * rowBytes + x * (bits / 8) + b] = uint8_t(v >> (8 * (bits / 8 - 1 - b)));
            } else {
                // The leftmost sample takes the highest bits. With 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0; with 1 bit, x = 9 lands in byte 1 shifted by 6. f must return a value
                // that fits in `bits`, or it spills into the sample to its left.
                const int bit = x * bits;
                out[size_t(y) * rowBytes + bit / 8] |= uint8_t(v << (8 - bits - bit % 8));
            }
        }
    return out;
}

// Marks (0,0), (3,0), (2,1) and so on. Each row is shifted against the one above, so a skipped or
// repeated row changes the picture.
bool Diagonal(int x, int y) {
    return (x + y) % 3 == 0;
}

// The sample is 1 on the diagonal whatever the photometric value is, so two pages that differ only
// in photometric hold the same bits and the expected colours tell how the loader read them.
TiffPage Bilevel(uint16_t photometric, uint16_t compression) {
    TiffPage p;
    p.width = kW;
    p.height = kH;
    p.photometric = photometric;
    p.compression = compression;
    p.pixels = Pack(kW, kH, 1, [](int x, int y) { return Diagonal(x, y) ? 1u : 0u; });
    return p;
}

// The largest red is 12 x 18 = 216, the largest green 4 x 50 = 200, and blue runs from 255 down to
// 135. Each fits in a byte, so no channel carries into the next one in the packed value.
TiffPage Rgb(uint16_t compression) {
    TiffPage p;
    p.width = kW;
    p.height = kH;
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_RGB;
    p.compression = compression;
    p.pixels = Pack(kW, kH, 24, [](int x, int y) {
        return unsigned(x * 18) << 16 | unsigned(y * 50) << 8 | unsigned(255 - x * 10);
    });
    return p;
}
// The colour Rgb gives at (x, y), listed blue, green, red as Bgr takes it. Both formulas must
// change together.
Bgr RgbWant(int x, int y) {
    return {255 - x * 10, y * 50, x * 18};
}

// With photometric 0 or 1 the samples are grey values. With 3 they are palette indexes, and the
// caller has to add the colour map.
TiffPage Grey8(uint16_t photometric) {
    TiffPage p;
    p.width = kW;
    p.height = kH;
    p.bitsPerSample = 8;
    p.photometric = photometric;
    p.pixels = Pack(kW, kH, 8, [](int x, int y) { return unsigned(x * 19 + y * 40) % 256; });
    return p;
}
// Does not depend on the page width, so the 40 x 20 tiled page can use it as well; at (12, 4) it
// gives 388 % 256 = 132.
int Grey8Value(int x, int y) {
    return (x * 19 + y * 40) % 256;
}

// One page to write and what its loaded record must look like; bigEndian picks the byte order of
// the file, not of the samples in `page`.
struct Kind {
    const char* why;
    TiffPage page;
    bool bigEndian;
    int bpp;  // depth of the loaded record
    // The colour after photometric and palette are applied, not the raw sample.
    std::function<Bgr(int, int)> want;
};

Bgr Black() {
    return {0, 0, 0};
}
Bgr White() {
    return {255, 255, 255};
}

// Builds the table that CommonKindsDecodeToTheirPixels walks. A new kind needs its expected colour
// written as a function of the position, using the same formula as its samples.
std::vector<Kind> Kinds() {
    std::vector<Kind> k;
    auto inkIsOne = [](int x, int y) { return Diagonal(x, y) ? Black() : White(); };
    auto inkIsZero = [](int x, int y) { return Diagonal(x, y) ? White() : Black(); };
    k.push_back({"1-bit none, min-is-white: 1 is black", Bilevel(0, COMPRESSION_NONE), false, 1, inkIsOne});
    k.push_back({"1-bit PackBits, min-is-white", Bilevel(0, COMPRESSION_PACKBITS), false, 1, inkIsOne});
    k.push_back(
        {"1-bit PackBits, min-is-black: 1 is white", Bilevel(1, COMPRESSION_PACKBITS), false, 1, inkIsZero});
    k.push_back({"1-bit G3, min-is-white", Bilevel(0, COMPRESSION_CCITTFAX3), false, 1, inkIsOne});
    k.push_back({"1-bit G4, min-is-white", Bilevel(0, COMPRESSION_CCITTFAX4), false, 1, inkIsOne});
    // The same bits as the uncompressed min-is-black page would show white where they are 1; with
    // a fax compression the photometric value does not turn the colours round.
    k.push_back({"1-bit G3, min-is-black shown like a fax: 1 is black", Bilevel(1, COMPRESSION_CCITTFAX3),
                 false, 1, inkIsOne});
    k.push_back(
        {"1-bit G4, min-is-black shown like a fax", Bilevel(1, COMPRESSION_CCITTFAX4), false, 1, inkIsOne});
    k.push_back({"1-bit G4, big-endian", Bilevel(0, COMPRESSION_CCITTFAX4), true, 1, inkIsOne});

    TiffPage pal4;
    pal4.width = kW;
    pal4.height = kH;
    pal4.bitsPerSample = 4;
    pal4.photometric = PHOTOMETRIC_PALETTE;
    pal4.pixels = Pack(kW, kH, 4, [](int x, int y) { return unsigned(x + 2 * y) % 16; });
    for (int i = 0; i < 16; ++i) {  // 16-bit map values: v * 255 / 65535 = i * 17 exactly
        pal4.red.push_back(uint16_t(i * 0x1111));
        // 0x8080 is 128 x 257, so it scales to exactly 128, the green expected below.
        pal4.green.push_back(0x8080);
        // Blue falls as red rises, and since 15 is odd the two are never equal for one index: a
        // palette with red and blue exchanged fails at each entry.
        pal4.blue.push_back(uint16_t((15 - i) * 0x1111));
    }
    k.push_back({"4-bit palette", pal4, false, 4, [](int x, int y) {
                     const int i = (x + 2 * y) % 16;
                     return Bgr{(15 - i) * 17, 128, i * 17};
                 }});

    TiffPage pal8;
    pal8.width = kW;
    pal8.height = kH;
    pal8.bitsPerSample = 8;
    pal8.photometric = PHOTOMETRIC_PALETTE;
    pal8.compression = COMPRESSION_LZW;
    pal8.pixels = Pack(kW, kH, 8, [](int x, int y) { return unsigned(x * 7 + y * 31) % 256; });
    // i x 257 x 255 / 65535 is exactly i, so the expected colours need no tolerance.
    for (int i = 0; i < 256; ++i) {
        pal8.red.push_back(uint16_t(i * 257));
        pal8.green.push_back(uint16_t((255 - i) * 257));
        pal8.blue.push_back(0);
    }
    k.push_back({"8-bit palette, LZW", pal8, true, 8, [](int x, int y) {
                     const int i = (x * 7 + y * 31) % 256;
                     return Bgr{0, 255 - i, i};
                 }});

    k.push_back({"8-bit grey min-is-black", Grey8(1), false, 8, [](int x, int y) {
                     const int v = Grey8Value(x, y);
                     return Bgr{v, v, v};
                 }});
    // The samples are those of the min-is-black page, so only the palette differs: sample 0 must
    // show 255.
    k.push_back({"8-bit grey min-is-white: ramp reversed", Grey8(0), false, 8, [](int x, int y) {
                     const int v = 255 - Grey8Value(x, y);
                     return Bgr{v, v, v};
                 }});

    for (bool big : {false, true}) {
        TiffPage g16;
        g16.width = kW;
        g16.height = kH;
        g16.bitsPerSample = 16;
        g16.photometric = PHOTOMETRIC_MINISBLACK;
        // The largest sample is 12 x 5000 + 4 x 300 = 61200, which still fits in 16 bits.
        g16.pixels = Pack(kW, kH, 16, [](int x, int y) { return unsigned(x * 5000 + y * 300); });
        if (big) g16.rowsPerStrip = 2;  // read in bands of 2, 2 and 1 rows
        k.push_back({big ? "16-bit grey, big-endian, strips of 2 rows" : "16-bit grey", g16, big, 24,
                     [](int x, int y) {
                         const int v = (x * 5000 + y * 300) >> 8;  // the high byte
                         return Bgr{v, v, v};
                     }});
    }

    k.push_back({"24-bit RGB none", Rgb(COMPRESSION_NONE), false, 24, RgbWant});
    k.push_back({"24-bit RGB LZW", Rgb(COMPRESSION_LZW), false, 24, RgbWant});
    k.push_back({"24-bit RGB Deflate", Rgb(COMPRESSION_ADOBE_DEFLATE), false, 24, RgbWant});
    k.push_back({"24-bit RGB LZW big-endian", Rgb(COMPRESSION_LZW), true, 24, RgbWant});
    // 24-bit RGB in separate planes is written by its own tests below (libtiff takes
    // separate planes per sample).

    TiffPage tiled = Grey8(1);
    // 40 x 20 pixels need three tiles across and two down. The right tiles hold only 8 used
    // columns and the lower ones 4 used rows, so both partial edges are copied.
    tiled.width = 40;
    tiled.height = 20;
    tiled.tile = 16;
    tiled.pixels = Pack(40, 20, 8, [](int x, int y) { return unsigned(x * 19 + y * 40) % 256; });
    k.push_back({"8-bit grey in 16 x 16 tiles", tiled, false, 8, [](int x, int y) {
                     const int v = Grey8Value(x, y);
                     return Bgr{v, v, v};
                 }});
    TiffPage tiledFax = Bilevel(0, COMPRESSION_CCITTFAX4);
    tiledFax.width = 40;
    tiledFax.height = 20;
    tiledFax.tile = 16;
    tiledFax.pixels = Pack(40, 20, 1, [](int x, int y) { return Diagonal(x, y) ? 1u : 0u; });
    k.push_back({"1-bit G4 in 16 x 16 tiles keeps its depth", tiledFax, false, 1, inkIsOne});
    // Copies pal4 to keep its colour map; only the size, the tiling and the samples change.
    TiffPage tiledPal = pal4;
    tiledPal.width = 40;
    tiledPal.height = 20;
    // One row of two tiles: the second has 8 used columns, and both have 20 used rows out of 32.
    tiledPal.tile = 32;
    tiledPal.pixels = Pack(40, 20, 4, [](int x, int y) { return unsigned(x + 2 * y) % 16; });
    k.push_back({"4-bit palette in 32 x 32 tiles", tiledPal, false, 4, [](int x, int y) {
                     const int i = (x + 2 * y) % 16;
                     return Bgr{(15 - i) * 17, 128, i * 17};
                 }});
    TiffPage tiledRgb = Rgb(COMPRESSION_LZW);
    // The page is 13 x 5, smaller than its single tile in both directions, so the padding inside
    // the tile must not reach the record.
    tiledRgb.tile = 16;
    k.push_back({"24-bit RGB tiled LZW", tiledRgb, true, 24, RgbWant});
    // Uncompressed tiles smaller than 1 KiB that go through libtiff's RGBA reader: a file read
    // without a memory map must not refuse them. (Whole tiles across: libtiff 4.5 shifts the
    // pixels of a partial 16-bit tile at the right edge in its own raster too.)
    TiffPage tiledG16;
    // Exactly two tiles across, with 4 used rows in the lower ones. A tile is 16 x 16 x 2 = 512
    // bytes, and the largest sample is 31 x 1500 + 19 x 300 = 52200.
    tiledG16.width = 32;
    tiledG16.height = 20;
    tiledG16.bitsPerSample = 16;
    tiledG16.photometric = PHOTOMETRIC_MINISBLACK;
    tiledG16.tile = 16;
    tiledG16.pixels = Pack(32, 20, 16, [](int x, int y) { return unsigned(x * 1500 + y * 300); });
    k.push_back({"16-bit grey, uncompressed 16 x 16 tiles", tiledG16, false, 24, [](int x, int y) {
                     const int v = (x * 1500 + y * 300) >> 8;
                     return Bgr{v, v, v};
                 }});
    return k;
}

// Holds the folder and the file helpers. GoogleTest builds a new fixture object for each test, so
// files of one test are not seen by another.
class TifLoad : public ::testing::Test {
protected:
    TempDir dir{"folvio-tifload-"};

    // Calls with the default name overwrite the same file, so the loops load each page before they
    // write the next. EXPECT is used because ASSERT cannot return from a function that gives back
    // a value.
    std::string Write(const std::vector<TiffPage>& pages, bool big = false, const char* name = "page.tif") {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteTiff(path, pages, big));
        return path;
    }

    // Loads the file's first page into `rec` through `buffer`, whose pixels the record then shows.
    void LoadShown(const std::string& path, ScopedRecord& rec, std::vector<uint8_t>& buffer,
                   DcHandle hdc = GdiScreenDevice()) {
        // The ASSERT below leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        DibInit(hdc, rec.get());
        ASSERT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), int64_t(buffer.size())), 0);
        // From here the record points into the caller's buffer, which must stay alive and keep its
        // size while the record is read. The tests declare the buffer before the record, so the
        // record is destroyed first.
        rec->bits = buffer.data();
    }

    // A writer of 8-bit RGB in separate planes (all red samples, then green, then blue); the
    // caller adds the strip or tile layout.
    TIFF* OpenPlanarRgb(const std::string& path, uint32_t width, uint32_t height) {
        // May return null, which callers check. Otherwise the caller owns the handle and must call
        // TIFFClose before loading, since that is what completes the file with its directory.
        TIFF* t = OpenQuiet(path, "w");
        if (t == nullptr) return nullptr;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        return t;
    }
};

TEST_F(TifLoad, CommonKindsDecodeToTheirPixels) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.why);
        const std::string path = Write({kind.page}, kind.bigEndian);
        std::vector<uint8_t> buffer(1 << 16);
        ScopedRecord rec;
        ASSERT_NO_FATAL_FAILURE(LoadShown(path, rec, buffer));
        EXPECT_EQ(rec->width, int(kind.page.width));
        EXPECT_EQ(rec->height, int(kind.page.height));
        EXPECT_EQ(rec->bitsPerPixel, kind.bpp);
        // Rows are rounded up to 4 bytes: at 24 bits (312 + 31) / 32 x 4 = 40, at 8 bits (104 +
        // 31) / 32 x 4 = 16.
        EXPECT_EQ(rec->rowBytes, (rec->width * kind.bpp + 31) / 32 * 4);
        EXPECT_EQ(rec->resUnit, 2);
        EXPECT_FLOAT_EQ(float(rec->xRes), 300.0f);
        // The raw tag value is kept even for compressions that TifMapCompression turns into 0,
        // such as Adobe Deflate.
        EXPECT_EQ(rec->rawCompression, kind.page.compression);
        bool shown = false;
        for (int y = 0; y < rec->height; ++y)
            for (int x = 0; x < rec->width; ++x) {
                const Bgr got = ColourAt(rec.rec, x, y), want = kind.want(x, y);
                // Going from 16 bits to 8 by the high byte or by scaling can differ by one: 61200
                // >> 8 is 239, but 61200 x 255 / 65535 is 238. Other depths must match exactly.
                const int tol = kind.page.bitsPerSample == 16 ? 1 : 0;
                // Only the first wrong pixel of a kind is reported; a wrong palette would
                // otherwise print a failure for each pixel.
                if (!Near(got, want, tol) && !shown) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << testing::PrintToString(got)
                                  << ", want " << testing::PrintToString(want);
                    shown = true;
                }
            }
    }
}

TEST_F(TifLoad, RgbWithSeparatePlanesIsRead) {
    const std::string path = dir.File("planar.tif");
    TIFF* t = OpenPlanarRgb(path, kW, kH);
    ASSERT_NE(t, nullptr);
    // One strip holds a whole plane, so the file has three strips, written in the order red,
    // green, blue.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kH);
    for (uint16_t s = 0; s < 3; ++s)
        for (int y = 0; y < kH; ++y) {
            // In separate planes a scanline holds one sample per pixel, so 13 bytes are enough for
            // a row.
            uint8_t row[kW];
            for (int x = 0; x < kW; ++x) row[x] = uint8_t(s == 0 ? x * 18 : s == 1 ? y * 50 : 255 - x * 10);
            ASSERT_GE(TIFFWriteScanline(t, row, uint32_t(y), s), 0);
        }
    TIFFClose(t);
    std::vector<uint8_t> buffer(4096);
    ScopedRecord rec;
    ASSERT_NO_FATAL_FAILURE(LoadShown(path, rec, buffer));
    EXPECT_EQ(ColourAt(rec.rec, 0, 0), RgbWant(0, 0));
    // The last pixel of the page: blue 135, green 200, red 216, three different values, so
    // exchanged planes show up.
    EXPECT_EQ(ColourAt(rec.rec, 12, 4), RgbWant(12, 4));
}

// Separate planes in uncompressed 16 x 16 tiles (256 bytes a tile and plane), read without a
// memory map through the RGBA reader.
TEST_F(TifLoad, RgbWithSeparatePlanesInUncompressedTilesIsRead) {
    constexpr uint32_t kTw = 32, kTh = 20;  // two tiles across, the lower row of tiles partial
    const std::string path = dir.File("planar_tiles.tif");
    TIFF* t = OpenPlanarRgb(path, kTw, kTh);
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    // The inner loop also calls this for rows 20 to 31, the padding of the lower tiles. There y x
    // 12 passes 255 from y = 22 on and wraps, which does no harm as those rows lie outside the
    // page.
    auto sample = [](uint16_t s, uint32_t x, uint32_t y) {
        return uint8_t(s == 0 ? x * 7 : s == 1 ? y * 12 : 250 - x);
    };
    // Four tiles for each plane, twelve in all; the last argument of TIFFWriteTile selects the
    // plane.
    for (uint16_t s = 0; s < 3; ++s)
        for (uint32_t ty = 0; ty < kTh; ty += 16)
            for (uint32_t tx = 0; tx < kTw; tx += 16) {
                uint8_t tile[256] = {};
                for (uint32_t y = 0; y < 16; ++y)
                    for (uint32_t x = 0; x < 16; ++x) tile[y * 16 + x] = sample(s, tx + x, ty + y);
                ASSERT_GE(TIFFWriteTile(t, tile, tx, ty, 0, s), 0);
            }
    TIFFClose(t);
    std::vector<uint8_t> buffer(4096);
    ScopedRecord rec;
    ASSERT_NO_FATAL_FAILURE(LoadShown(path, rec, buffer));
    EXPECT_EQ(rec->bitsPerPixel, 24);
    // Picks the right edge of the second tile, the last row of the upper tiles and the last page
    // row inside a partial tile; (3, 19) must be blue 247, green 228, red 21.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 0}, std::pair{17, 15}, std::pair{3, 19}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
        EXPECT_EQ(ColourAt(rec.rec, x, y), (Bgr{250 - x, y * 12, x * 7}));
    }
}

TEST_F(TifLoad, JpegCompressedRgbAndYcbcrPages) {
    // Four 8 x 8 blocks of solid colour, so that the lossy codec keeps the block centres.
    auto block = [](int x, int y) {
        static const unsigned colours[4] = {0xC81E1E, 0x1EC81E, 0x1E1EC8, 0xF0F0F0};
        // Valid for x and y below 16 only: (12, 3) gives 0 x 2 + 1, the green block at the upper
        // right.
        return colours[(y / 8) * 2 + x / 8];
    };
    for (uint16_t photometric : {uint16_t(PHOTOMETRIC_RGB), uint16_t(PHOTOMETRIC_YCBCR)}) {
        SCOPED_TRACE(photometric);
        const std::string path = dir.File("jpeg.tif");
        TIFF* t = OpenQuiet(path, "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        // Has to come before the JPEG quality and colour mode, because libtiff knows those tags
        // only once the JPEG codec is chosen.
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
        // Lets the writer hand over RGB rows and has libjpeg convert them to YCbCr; without it
        // libtiff would expect rows that are YCbCr already.
        if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        const std::vector<uint8_t> px = Pack(16, 16, 24, block);
        for (uint32_t y = 0; y < 16; ++y)
            ASSERT_GE(TIFFWriteScanline(t, const_cast<uint8_t*>(&px[y * 48]), y, 0), 0);
        TIFFClose(t);

        std::vector<uint8_t> buffer(4096);
        ScopedRecord rec;
        ASSERT_NO_FATAL_FAILURE(LoadShown(path, rec, buffer));
        EXPECT_EQ(rec->bitsPerPixel, 24);
        EXPECT_EQ(rec->compression, 7);
        EXPECT_EQ(rec->photometric, photometric);
        EXPECT_TRUE(Near(ColourAt(rec.rec, 3, 3), (Bgr{0x1E, 0x1E, 0xC8}), 12));
        EXPECT_TRUE(Near(ColourAt(rec.rec, 12, 3), (Bgr{0x1E, 0xC8, 0x1E}), 12));
        EXPECT_TRUE(Near(ColourAt(rec.rec, 3, 12), (Bgr{0xC8, 0x1E, 0x1E}), 12));
        EXPECT_TRUE(Near(ColourAt(rec.rec, 12, 12), (Bgr{0xF0, 0xF0, 0xF0}), 12));
    }
}

// Checks the palette alone, so the record is never pointed at the buffer.
TEST_F(TifLoad, PaletteRules) {
    struct Case {
        const char* why;
        TiffPage page;
        std::vector<int> reds;  // red of palette entries 0, 1, 2 ...
    };
    // Without a ColorMap a 4-bit ramp has to be made up: 16 levels in steps of 255 / 15 = 17,
    // reversed for min-is-white.
    TiffPage grey4 = Grey8(1);
    grey4.bitsPerSample = 4;
    grey4.pixels.clear();
    TiffPage grey4w = grey4;
    grey4w.photometric = 0;
    TiffPage low = Grey8(3);
    TiffPage high = low;
    for (int i = 0; i < 256; ++i) {
        low.red.push_back(uint16_t(i));
        low.green.push_back(0);
        low.blue.push_back(255);
        // Entry 200 scales to 200 x 255 / 65535, which is below 1 and becomes 0, whereas in `low`
        // the same 200 stays 200. The whole map is judged at once, not value by value.
        high.red.push_back(uint16_t(i == 255 ? 256 : i));  // one value above a byte: all are 16-bit
        high.green.push_back(0);
        high.blue.push_back(255);
    }
    const Case cases[] = {
        {"G4 min-is-black: white-black like a fax", Bilevel(1, COMPRESSION_CCITTFAX4), {255, 0}},
        {"G4 min-is-white: white-black", Bilevel(0, COMPRESSION_CCITTFAX4), {255, 0}},
        {"uncompressed min-is-black: black-white", Bilevel(1, COMPRESSION_NONE), {0, 255}},
        {"4-bit grey without ColorMap, min-is-black", grey4, {0, 17, 34, 51}},
        {"4-bit grey without ColorMap, min-is-white", grey4w, {255, 238, 221}},
        {"ColorMap values below 256 are taken as bytes", low, {0, 1, 2, 200}},
        {"one ColorMap value of 256 scales them all", high, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Write({c.page});
        std::vector<uint8_t> buffer(4096);
        ScopedRecord rec;
        DibInit(nullptr, rec.get());
        ASSERT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), 4096), 0);
        for (size_t i = 0; i < c.reds.size(); ++i) {
            // The fourth value of an 8-bit case belongs to entry 200, not 3. The 4-bit case that
            // also lists four values keeps entry 3, which is 51.
            const int entry = c.reds.size() == 4 && i == 3 && c.page.bitsPerSample == 8 ? 200 : int(i);
            EXPECT_EQ(rec->palette[entry].red, c.reds[i]) << "entry " << entry;
        }
    }
}

TEST_F(TifLoad, ResolutionAndBitsPerSampleDefaults) {
    TiffPage p = Bilevel(0, COMPRESSION_NONE);
    p.resolution = false;
    p.bitsPerSample = 0;  // tag left out: TIFF says 1
    const std::string path = Write({p});
    std::vector<uint8_t> buffer(4096);
    ScopedRecord rec;
    ASSERT_NO_FATAL_FAILURE(LoadShown(path, rec, buffer, nullptr));
    EXPECT_EQ(rec->bitsPerPixel, 1);
    EXPECT_EQ(rec->paletteEntries, 2);
    EXPECT_EQ(rec->xRes, 0);
    EXPECT_EQ(rec->yRes, 0);
    // 2 is the value TIFF defines for ResolutionUnit when the tag is absent, while a missing
    // resolution itself is reported as 0.
    EXPECT_EQ(rec->resUnit, 2);
    EXPECT_EQ(rec->rawResUnit, 2);
    EXPECT_EQ(ColourAt(rec.rec, 0, 0), Black());
    EXPECT_EQ(ColourAt(rec.rec, 1, 0), White());
}

TEST_F(TifLoad, SecondPageAndMissingPages) {
    TiffPage second = Grey8(1);
    const std::string path = Write({Bilevel(0, COMPRESSION_NONE), second});
    std::vector<uint8_t> buffer(4096);
    ScopedRecord rec;
    DibInit(nullptr, rec.get());
    // Counted from 0, so 1 is the second page. It is set after DibInit and before the load, which
    // reads it.
    rec->pageIndex = 1;
    ASSERT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), 4096), 0);
    EXPECT_EQ(rec->bitsPerPixel, 8);
    EXPECT_EQ(rec->path, path.c_str());

    ScopedRecord past;
    DibInit(nullptr, past.get());
    // The file has pages 0 and 1 only.
    past->pageIndex = 3;
    EXPECT_EQ(TifLoadPage(past.get(), path.c_str(), buffer.data(), 4096), kTifLoadErrNoPage);
    EXPECT_FALSE(DibIsTagged(past.get()));  // released

    ScopedRecord negative;  // a damaged list record must not be shown as the first page
    DibInit(nullptr, negative.get());
    negative->pageIndex = -1;
    EXPECT_EQ(TifLoadPage(negative.get(), path.c_str(), buffer.data(), 4096), kTifLoadErrNoPage);
    EXPECT_FALSE(DibIsTagged(negative.get()));

    ScopedRecord missing;
    DibInit(nullptr, missing.get());
    EXPECT_EQ(TifLoadPage(missing.get(), dir.File("none.tif").c_str(), buffer.data(), 4096), kTifLoadErrOpen);
    // A file that exists but has no TIFF header gives the same code as a file that is not there.
    const std::string text = dir.Write("text.tif", "this is not a TIFF file at all");
    EXPECT_EQ(TifLoadPage(missing.get(), text.c_str(), buffer.data(), 4096), kTifLoadErrOpen);
}

TEST_F(TifLoad, APageLargerThanTheBufferIsRefusedNotWrittenPastIt) {
    // A file replaced since it was listed: the buffer was sized for a smaller page.
    TiffPage big = Grey8(1);
    big.width = 100;
    big.height = 100;
    big.pixels.clear();
    const std::string path = Write({big});
    // The page needs 100 x 100 = 10000 bytes and gets 9900. Rows of 100 bytes are already a
    // multiple of 4, so no padding changes the sum.
    std::vector<uint8_t> small(100 * 99);  // one row short (rows of 100 bytes)
    ScopedRecord rec;
    DibInit(nullptr, rec.get());
    EXPECT_EQ(TifLoadPage(rec.get(), path.c_str(), small.data(), int64_t(small.size())), kDibErrNoRoom);
    EXPECT_FALSE(DibIsTagged(rec.get()));

    // A buffer that may grow is grown before the first row is written.
    PageBuffer growing;
    std::vector<uint8_t> storage;
    // The callback must set both data and capacity, since resizing may move the storage. The
    // storage is captured by reference and has to outlive the load.
    growing.grow = [&storage](PageBuffer& b, int64_t bytes) {
        storage.resize(size_t(bytes));
        b.data = storage.data();
        b.capacity = bytes;
        return true;
    };
    // The refused load released the record, so it is set up again before it is reused.
    DibInit(nullptr, rec.get());
    EXPECT_EQ(TifLoadPage(rec.get(), path.c_str(), growing), 0);
    // The callback was asked for exactly the bytes of the page, not for a rounded-up amount.
    EXPECT_EQ(growing.capacity, 10000);
}

// Another program cuts the file short after its directory was read and before its rows are:
// the load gives the scanline code. (Through a memory map the rows would lie past the end of
// the file and reading them would kill the program with SIGBUS.)
TEST_F(TifLoad, FileCutShortWhileItIsReadGivesACode) {
    TiffPage page = Grey8(1);
    page.width = 200;
    page.height = 100;
    page.pixels.assign(200 * 100, 0x77);
    const std::string path = Write({page});
    PageBuffer cutting;
    std::vector<uint8_t> storage;
    cutting.grow = [&storage, &path](PageBuffer& b, int64_t bytes) {
        storage.resize(size_t(bytes));
        b.data = storage.data();
        b.capacity = bytes;
        // Only 16 bytes of the file remain, so the 20000 bytes of rows are gone while libtiff
        // still holds the file open. Should truncate fail, the callback returns false, so the test
        // does not go on with an uncut file.
        return truncate(path.c_str(), 16) == 0;  // called once the page is described
    };
    ScopedRecord rec;
    DibInit(nullptr, rec.get());
    EXPECT_EQ(TifLoadPage(rec.get(), path.c_str(), cutting), kTifLoadErrScanline);
    EXPECT_FALSE(DibIsTagged(rec.get()));
}

TEST_F(TifLoad, TruncatedStripGivesTheScanlineCode) {
    // Uses the byte-level builder because libtiff's own writer would compress the rows properly
    // and could not leave a strip this short.
    TiffBuilder b;
    TiffBuilder::Page page;
    page.width = 64;
    page.height = 64;
    page.bitsPerSample = 8;
    page.photometric = 1;
    page.compression = COMPRESSION_LZW;
    page.pixels = {0x80, 0x00};  // LZW data that ends at once
    b.AddPage(page);
    const std::string path = dir.File("cut.tif");
    ASSERT_TRUE(b.WriteTo(path));
    // Exactly the 4096 bytes the page needs, so the expected code comes from the data and not from
    // a lack of room.
    std::vector<uint8_t> buffer(64 * 64);
    ScopedRecord rec;
    DibInit(nullptr, rec.get());
    EXPECT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), int64_t(buffer.size())),
              kTifLoadErrScanline);
}

// Rows of every width from none to a few steps of five pixels: red and blue change places,
// green and the bytes after the row stay.
TEST(TifSwapRgbRow, EveryWidthSwapsRedAndBlueOnly) {
    for (int pixels = 0; pixels <= 40; ++pixels) {
        SCOPED_TRACE(pixels);
        // The 16 bytes after the row stand in for whatever follows it in memory; a step that
        // writes past the last pixel changes them.
        std::vector<uint8_t> row(size_t(pixels) * 3 + 16);
        // The red and blue bytes of one pixel always differ, by 14 modulo 256, so a pixel that was
        // not swapped cannot pass.
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7 + 1);
        const std::vector<uint8_t> before = row;
        TifSwapRgbRow(row.data(), pixels);
        for (int x = 0; x < pixels; ++x) {
            ASSERT_EQ(row[size_t(x) * 3], before[size_t(x) * 3 + 2]);
            ASSERT_EQ(row[size_t(x) * 3 + 1], before[size_t(x) * 3 + 1]);
            ASSERT_EQ(row[size_t(x) * 3 + 2], before[size_t(x) * 3]);
        }
        EXPECT_TRUE(std::equal(row.begin() + pixels * 3, row.end(), before.begin() + pixels * 3));
    }
}

// A value of 0 does not mean the page cannot be loaded: 8 is Adobe Deflate, which the RGB Deflate
// kind above loads.
TEST(TifMapCompression, KnownValuesStayJbigMovesOthersAreZero) {
    struct Case {
        int raw, stored;
    } cases[] = {{1, 1},         {4, 4},         {6, 6},         {7, 7},         {8, 0},
                 {32766, 32766}, {32771, 32771}, {32773, 32773}, {32809, 32809}, {32946, 32946},
                 {34661, 32661}, {32908, 0},     {34712, 0},     {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(TifMapCompression(c.raw), c.stored) << c.raw;
}

}  // namespace

namespace {

// Pages read band by band (RGBA reader), tile by tile, or as RGB scanlines that libjpeg
// converts from YCbCr must equal libtiff's own whole-page raster, within the one step of
// rounding by which two YCbCr-to-RGB conversions may differ.
TEST_F(TifLoad, PixelsEqualLibtiffsWholeRgbaRaster) {
    struct Case {
        const char* why;
        uint16_t photometric, compression;
        uint32_t rowsPerStrip, tile;
        uint16_t subH, subV;
    } cases[] = {
        {"YCbCr JPEG in strips of 16 rows", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 16, 0, 0, 0},
        {"YCbCr JPEG in one strip", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 48, 0, 0, 0},
        {"YCbCr JPEG without subsampling, strips of 8", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 8, 0, 1, 1},
        {"YCbCr JPEG subsampled 2 x 1", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 24, 0, 2, 1},
        {"YCbCr JPEG in 32 x 32 tiles", PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, 0, 32, 0, 0},
        {"RGB LZW in 32 x 32 tiles", PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TiffPage p;
        // Neither side is a multiple of a strip or tile: strips of 16 rows leave a last band of
        // 13, and 32 x 32 tiles leave 6 columns at the right and 13 rows at the bottom.
        p.width = 70;
        p.height = 45;
        p.bitsPerSample = 8;
        p.samples = 3;
        p.photometric = c.photometric;
        p.compression = c.compression;
        p.rowsPerStrip = c.rowsPerStrip;
        p.tile = c.tile;
        // 0 leaves the subsampling to the writer's default; only the two cases with values set it.
        p.ycbcrH = c.subH;
        p.ycbcrV = c.subV;
        p.pixels = Pack(70, 45, 24, [](int x, int y) {
            return unsigned(x * 3) << 16 | unsigned(y * 5) << 8 | unsigned((x * y) % 256);
        });
        const std::string path = Write({p});

        TIFF* t = OpenQuiet(path, "r");
        ASSERT_NE(t, nullptr);
        std::vector<uint32_t> raster(70 * 45);
        ASSERT_NE(TIFFReadRGBAImage(t, 70, 45, raster.data(), 0), 0);
        TIFFClose(t);

        // More than enough: a row is 70 x 3 = 210 bytes, padded to 212, and 45 rows take 9540.
        std::vector<uint8_t> buffer(16384);
        ScopedRecord rec;
        DibInit(nullptr, rec.get());
        ASSERT_EQ(TifLoadPage(rec.get(), path.c_str(), buffer.data(), int64_t(buffer.size())), 0);
        ASSERT_EQ(rec->bitsPerPixel, 24);
        int wrong = 0;
        // A difference of exactly 1 still passes.
        const auto off = [](int a, uint32_t b) { return std::abs(a - int(b)) > 1; };
        for (int y = 0; y < 45; ++y)  // both bottom-up
            for (int x = 0; x < 70; ++x) {
                // The raster has no row padding, so its rows are 70 pixels apart, while the
                // record's are rowBytes apart. Its first row is the bottom one, as in the buffer,
                // so the same y is used for both.
                const uint32_t w = raster[size_t(y) * 70 + x];
                const uint8_t* px = buffer.data() + y * rec->rowBytes + x * 3;
                // The record stores blue, green, red; the raster packs a pixel in one 32-bit word,
                // which is taken apart with libtiff's own macros.
                if (off(px[0], TIFFGetB(w)) || off(px[1], TIFFGetG(w)) || off(px[2], TIFFGetR(w))) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
