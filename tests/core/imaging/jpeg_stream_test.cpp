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
        {HalvesPage(3, PHOTOMETRIC_RGB, kH), 0, "RGB samples a decoder would take for YCbCr"},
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

}  // namespace
