// A TIFF JPEG page as one JPEG stream: its tables and its strips joined, decodable on its
// own to the page's pixels; every page that cannot be passed on whole is refused.
#include "core/imaging/jpeg_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;

constexpr int kW = 64;
constexpr int kH = 48;

// Red on the left half, blue on the right; grey pages dark left, light right.
TiffPage HalvesPage(int samples, uint16_t photometric, uint32_t rowsPerStrip) {
    TiffPage p;
    p.width = kW;
    p.height = kH;
    p.bitsPerSample = 8;
    p.samples = uint16_t(samples);
    p.photometric = photometric;
    p.compression = COMPRESSION_JPEG;
    p.rowsPerStrip = rowsPerStrip;
    p.pixels.resize(size_t(kW) * kH * samples);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* px = &p.pixels[(size_t(y) * kW + x) * samples];
            if (samples == 1) {
                px[0] = x < kW / 2 ? 40 : 220;
            } else {
                px[0] = x < kW / 2 ? 200 : 30;
                px[1] = 30;
                px[2] = x < kW / 2 ? 30 : 200;
            }
        }
    return p;
}

TEST(JpegPageStream, PagesPassWholeAndDecodeToThePage) {
    struct Case {
        int samples;
        uint16_t photometric;
        uint32_t rowsPerStrip;
        const char* why;
    };
    const Case cases[] = {
        {3, PHOTOMETRIC_YCBCR, kH, "colour in one strip"},
        {1, PHOTOMETRIC_MINISBLACK, kH, "grey in one strip"},
        {3, PHOTOMETRIC_YCBCR, 16, "colour in three strips of one MCU row (2 x 2 subsampling) each"},
        {3, PHOTOMETRIC_YCBCR, 32, "two strips, the last one shorter"},
        {1, PHOTOMETRIC_MINISBLACK, 8, "grey in six strips of 8 rows"},
        {3, PHOTOMETRIC_RGB, kH, "RGB-coded colour in one strip: red stays red"},
        {3, PHOTOMETRIC_RGB, 16, "RGB-coded colour in strips of two MCU rows, tables shared"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("page.tif");
        // A blank first page, so that the page asked for is the second one.
        ASSERT_TRUE(imaging_test::WriteTiff(path, {HalvesPage(1, PHOTOMETRIC_MINISBLACK, 8),
                                                   HalvesPage(c.samples, c.photometric, c.rowsPerStrip)}));
        std::vector<uint8_t> stream;
        JpegFrame frame;
        ASSERT_EQ(JpegPageStream(path.c_str(), 1, &stream, &frame), 0);
        EXPECT_EQ(frame.width, kW);
        EXPECT_EQ(frame.height, kH);
        EXPECT_EQ(frame.components, c.samples);
        // The stream alone decodes to the page.
        const std::string jpg = dir.File("page.jpg");
        FILE* f = std::fopen(jpg.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(stream.data(), 1, stream.size(), f), stream.size());
        std::fclose(f);
        PageRecord rec;
        ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), &rec, jpg.c_str()), 0);
        ASSERT_EQ(rec.width, kW);
        ASSERT_EQ(rec.height, kH);
        const int bytes = rec.bitsPerPixel / 8;
        // Every row, the strips' first and last ones too.
        for (int y = 0; y < kH; ++y) {
            SCOPED_TRACE(testing::Message() << "row " << y);
            auto at = [&](int x, int channel) {
                return int(rec.bits[int64_t(kH - 1 - y) * rec.rowBytes + x * bytes + channel]);
            };
            if (c.samples == 3) {  // B G R
                EXPECT_NEAR(at(8, 2), 200, 12) << "red on the left";
                EXPECT_NEAR(at(8, 0), 30, 12);
                EXPECT_NEAR(at(kW - 8, 0), 200, 12) << "blue on the right";
                EXPECT_NEAR(at(kW - 8, 2), 30, 12);
            } else {
                EXPECT_NEAR(at(8, 0), 40, 12);
                EXPECT_NEAR(at(kW - 8, 0), 220, 12);
            }
        }
        DibFree(&rec);
    }
}

TEST(JpegPageStream, PagesThatCannotPassWholeAreRefused) {
    TempDir dir;
    TiffPage g4;
    g4.width = kW;
    g4.height = kH;
    g4.compression = COMPRESSION_CCITTFAX4;
    g4.pixels.assign(size_t(kW / 8) * kH, 0);
    struct Case {
        TiffPage page;
        int index;
        const char* why;
    };
    const Case cases[] = {
        {g4, 0, "not JPEG"},
        {HalvesPage(3, PHOTOMETRIC_YCBCR, kH), 1, "no such page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("page.tif");
        ASSERT_TRUE(imaging_test::WriteTiff(path, {c.page}));
        std::vector<uint8_t> stream{1, 2, 3};
        JpegFrame frame;
        EXPECT_EQ(JpegPageStream(path.c_str(), c.index, &stream, &frame), -1);
        EXPECT_TRUE(stream.empty());
    }
    std::vector<uint8_t> stream;
    JpegFrame frame;
    EXPECT_EQ(JpegPageStream(dir.File("gone.tif").c_str(), 0, &stream, &frame), -1);
}

TEST(JpegReadFrame, FindsTheFrameAfterOtherSegmentsAndRefusesCutStreams) {
    // SOI, an APP0 of 4 bytes, SOF0 of 64 x 48 with 3 components.
    const std::vector<uint8_t> whole = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF,
                                        0xC0, 0x00, 0x11, 0x08, 0x00, 0x30, 0x00, 0x40, 0x03,
                                        1,    0x22, 0,    2,    0x11, 1,    3,    0x11, 1};
    JpegFrame frame;
    ASSERT_TRUE(JpegReadFrame(whole.data(), whole.size(), &frame));
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    EXPECT_EQ(frame.components, 3);
    EXPECT_FALSE(JpegReadFrame(whole.data(), 12, &frame)) << "cut inside the frame header";
    EXPECT_FALSE(JpegReadFrame(whole.data() + 2, whole.size() - 2, &frame)) << "no SOI";
}

// Strips coded with tables of their own that differ cannot share one scan: such a page goes
// as pixels. (Grey, 8-row strips, each with its own quantisation tables at its own quality.)
TEST(JpegPageStream, StripsWithDifferentTablesAreNotJoined) {
    TempDir dir;
    const std::string path = dir.File("tables.tif");
    TIFF* t = imaging_test::OpenQuiet(path, "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
    TIFFSetField(t, TIFFTAG_JPEGTABLESMODE, 0);  // every strip carries its own tables
    std::vector<uint8_t> strip(size_t(kW) * 8, 128);
    for (int i = 0; i < 2; ++i) {
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, i == 0 ? 90 : 30);
        ASSERT_GT(TIFFWriteEncodedStrip(t, uint32_t(i), strip.data(), tmsize_t(strip.size())), 0);
    }
    TIFFClose(t);
    std::vector<uint8_t> stream;
    JpegFrame frame;
    EXPECT_EQ(JpegPageStream(path.c_str(), 0, &stream, &frame), -1);
    EXPECT_TRUE(stream.empty());
}

// The colour coding a stream tells a decoder: Adobe's marker, transform 1 for YCbCr, 0 for RGB;
// -1 without one, -2 with more than one.
int AdobeTransform(const std::vector<uint8_t>& stream) {
    const std::string text(stream.begin(), stream.end());
    const size_t at = text.find("Adobe");
    if (at == std::string::npos) return -1;
    if (text.find("Adobe", at + 1) != std::string::npos) return -2;
    return at + 11 < text.size() ? uint8_t(text[at + 11]) : -1;
}

// One component's grey, or red and blue, at (x, y) of a decoded part.
struct Decoded {
    PageRecord rec;
    int At(int x, int y, int channel) const {
        const int bytes = rec.bitsPerPixel / 8;
        return rec.bits[int64_t(rec.height - 1 - y) * rec.rowBytes + x * bytes + (bytes == 1 ? 0 : channel)];
    }
};

// Pages whose strips cannot join still go as their own data: one stream a strip, each of its
// rows, decoding alone to them; pages that join come as one part.
// How a page's strips were written.
enum class Writer {
    kLibtiff,           // libtiff, tables shared (JPEGTables)
    kLibtiffOwnTables,  // libtiff, the tables in every strip
    kOneByOne,          // libjpeg a strip, each with its own tables and JFIF header
    kOneByOneRgb,       // the same RGB-coded, with ids a decoder takes for YCbCr unless told
};

bool WritePage(const std::string& path, int samples, uint16_t photometric, uint32_t rowsPerStrip, Writer w) {
    TiffPage page = HalvesPage(samples, photometric, rowsPerStrip);
    if (w == Writer::kLibtiff || w == Writer::kLibtiffOwnTables) {
        page.jpegTablesMode = w == Writer::kLibtiff ? -1 : 0;
        return imaging_test::WriteTiff(path, {page});
    }
    imaging_test::JpegImage image;
    image.width = kW;
    image.height = kH;
    image.components = samples;
    image.rgbCoded = w == Writer::kOneByOneRgb;
    image.pixels = page.pixels;
    return imaging_test::WriteJpegStripsTiff(path, image, photometric, rowsPerStrip);
}

// Pages whose strips cannot join still go as their own data: one stream a strip, each of its
// rows, decoding alone to them; pages that join come as one part.
TEST(JpegPageParts, EveryStripLayoutGoesAsItsOwnData) {
    struct Case {
        int samples;
        uint16_t photometric;
        uint32_t rowsPerStrip;
        Writer writer;
        size_t parts;
        const char* why;
    };
    const Case cases[] = {
        {3, PHOTOMETRIC_YCBCR, 8, Writer::kOneByOne, 6, "YCbCr 2 x 2 in 8-row strips: half an MCU row each"},
        {3, PHOTOMETRIC_YCBCR, 20, Writer::kOneByOne, 3, "YCbCr in 20-row strips, the last 8 rows"},
        {3, PHOTOMETRIC_YCBCR, 16, Writer::kOneByOne, 1,
         "16-row strips coded one by one, same tables: joined"},
        {3, PHOTOMETRIC_YCBCR, 16, Writer::kLibtiffOwnTables, 1, "tables in every strip, the same: joined"},
        {3, PHOTOMETRIC_RGB, 12, Writer::kOneByOneRgb, 4, "RGB-coded in 12-row strips: red stays red"},
        {3, PHOTOMETRIC_RGB, 16, Writer::kOneByOneRgb, 1,
         "RGB-coded in 16-row strips: joined, red stays red"},
        {1, PHOTOMETRIC_MINISBLACK, 12, Writer::kOneByOne, 4, "grey in 12-row strips"},
        {3, PHOTOMETRIC_RGB, 16, Writer::kLibtiff, 1, "RGB in 16-row strips, tables shared: joined"},
        {3, PHOTOMETRIC_RGB, 8, Writer::kLibtiffOwnTables, 1,
         "RGB in 8-row strips with their tables: joined"},
        {3, PHOTOMETRIC_RGB, kH, Writer::kLibtiff, 1, "RGB in one strip"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.File("page.tif");
        ASSERT_TRUE(WritePage(path, c.samples, c.photometric, c.rowsPerStrip, c.writer));
        JpegPage parts;
        ASSERT_EQ(JpegPageParts(path.c_str(), 0, &parts), 0);
        EXPECT_EQ(parts.frame.width, kW);
        EXPECT_EQ(parts.frame.height, kH);
        EXPECT_EQ(parts.frame.components, c.samples);
        ASSERT_EQ(parts.parts.size(), c.parts);
        int top = 0;
        for (const JpegPart& part : parts.parts) {
            SCOPED_TRACE(testing::Message() << "part from row " << part.top);
            EXPECT_EQ(part.top, top);
            top += part.rows;
            EXPECT_EQ(AdobeTransform(part.data), c.samples == 1                       ? -1
                                                 : c.photometric == PHOTOMETRIC_YCBCR ? 1
                                                                                      : 0);
            const std::string jpg = dir.File("part.jpg");
            ASSERT_TRUE(imaging_test::WriteFileBytes(jpg, part.data));
            Decoded d;
            ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), &d.rec, jpg.c_str()), 0);
            EXPECT_EQ(d.rec.width, kW);
            EXPECT_EQ(d.rec.height, part.rows);
            for (int y = 0; y < d.rec.height; ++y) {
                if (c.samples == 3) {  // B G R
                    EXPECT_NEAR(d.At(8, y, 2), 200, 12) << "red on the left, row " << y;
                    EXPECT_NEAR(d.At(8, y, 0), 30, 12);
                    EXPECT_NEAR(d.At(kW - 8, y, 0), 200, 12) << "blue on the right, row " << y;
                } else {
                    EXPECT_NEAR(d.At(8, y, 0), 40, 12);
                    EXPECT_NEAR(d.At(kW - 8, y, 0), 220, 12);
                }
            }
            DibFree(&d.rec);
        }
        EXPECT_EQ(top, kH) << "the parts cover the page";
        // A page that comes as one part is the one stream of JpegPageStream.
        std::vector<uint8_t> stream;
        JpegFrame frame;
        EXPECT_EQ(JpegPageStream(path.c_str(), 0, &stream, &frame), c.parts == 1 ? 0 : -1);
        if (c.parts == 1) {
            EXPECT_EQ(stream, parts.parts[0].data);
        }
    }
    JpegPage none;
    EXPECT_EQ(JpegPageParts(dir.File("gone.tif").c_str(), 0, &none), -1);
    EXPECT_TRUE(none.parts.empty());
    EXPECT_EQ(JpegPageParts(nullptr, 0, &none), -1);
}

// Strips coded with tables of their own that differ go as a stream each, each decoding with
// its own tables (grey, two 8-row strips at qualities 90 and 30).
TEST(JpegPageParts, StripsWithDifferentTablesGoAStreamEach) {
    TempDir dir;
    const std::string path = dir.File("tables.tif");
    TIFF* t = imaging_test::OpenQuiet(path, "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
    TIFFSetField(t, TIFFTAG_JPEGTABLESMODE, 0);
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> strip(size_t(kW) * 8, i == 0 ? 60 : 200);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, i == 0 ? 90 : 30);
        ASSERT_GT(TIFFWriteEncodedStrip(t, uint32_t(i), strip.data(), tmsize_t(strip.size())), 0);
    }
    TIFFClose(t);
    JpegPage page;
    ASSERT_EQ(JpegPageParts(path.c_str(), 0, &page), 0);
    ASSERT_EQ(page.parts.size(), 2U);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.parts[size_t(i)].top, 8 * i);
        EXPECT_EQ(page.parts[size_t(i)].rows, 8);
        const std::string jpg = dir.File("strip.jpg");
        ASSERT_TRUE(imaging_test::WriteFileBytes(jpg, page.parts[size_t(i)].data));
        Decoded d;
        ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), &d.rec, jpg.c_str()), 0);
        EXPECT_NEAR(d.At(kW / 2, 4, 0), i == 0 ? 60 : 200, 6);
        DibFree(&d.rec);
    }
}

}  // namespace
