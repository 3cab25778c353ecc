// Page images coded as JPEG in memory: the stream decodes to the image, top row first, in
// colour or in grey as the image is.
#include "core/imaging/jpeg_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/jpeg_decode.h"
#include "core/imaging/jpeg_stream.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/core/imaging/xform_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using xform_test::GetPixel;
using xform_test::RowOf;
using xform_test::TestImage;

// The colours change at row 12, inside the block of rows 8 to 15, so that block holds both and its
// decoded values are less exact.
constexpr int kW = 40;
constexpr int kH = 24;

// Red above, blue below (24 bits); or, through the palette, dark above and light below.
void Paint(PageRecord& rec) {
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = RowOf(rec, y);
        for (int x = 0; x < kW; ++x) {
            if (rec.bitsPerPixel == 24) {
                row[3 * x + 0] = y < kH / 2 ? 20 : 220;  // B
                row[3 * x + 1] = 20;
                row[3 * x + 2] = y < kH / 2 ? 220 : 20;  // R
            } else {
                // Palette indices, not grey levels; the test decides which colours 1 and 2 stand
                // for, so one painting serves both 8-bit cases.
                row[x] = y < kH / 2 ? 1 : 2;
            }
        }
    }
}

TEST(JpegEncodeImage, TheStreamDecodesToTheImage) {
    struct Case {
        int bpp;
        bool greyPalette;
        int components;
        const char* why;
    };
    const Case cases[] = {
        {24, false, 3, "24-bit colour, red above blue"},
        {8, true, 1, "8-bit through a grey palette: a grey stream"},
        {8, false, 3, "8-bit through a colour palette: colour"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TestImage image(c.bpp, kW, kH);
        ASSERT_EQ(image.rc, 0);
        if (c.bpp == 8) {
            // All entries start as a grey ramp. The colour case then makes just entries 1 and 2
            // coloured, which is enough to call for three components.
            for (int i = 0; i < 256; ++i)
                image.rec.palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
            if (!c.greyPalette) {
                image.rec.palette[1] = RgbQuad{20, 20, 220, 0};  // red
                image.rec.palette[2] = RgbQuad{220, 20, 20, 0};  // blue
            } else {
                // Levels far from the indices 1 and 2: an encoder that wrote indices instead of
                // palette colours would decode to nearly black and fail.
                image.rec.palette[1] = RgbQuad{40, 40, 40, 0};
                image.rec.palette[2] = RgbQuad{210, 210, 210, 0};
            }
        }
        Paint(image.rec);
        std::vector<uint8_t> stream;
        ASSERT_TRUE(JpegEncodeImage(image.rec, kJpegRecodeQuality, &stream));
        JpegFrame frame;
        ASSERT_TRUE(JpegReadFrame(stream.data(), stream.size(), &frame));
        EXPECT_EQ(frame.width, kW);
        EXPECT_EQ(frame.height, kH);
        EXPECT_EQ(frame.components, c.components);
        const std::string jpg = dir.File("page.jpg");
        ASSERT_TRUE(imaging_test::WriteFileBytes(jpg, stream));
        PageRecord back;
        ASSERT_EQ(JpegLoadFile(GdiScreenDevice(), &back, jpg.c_str()), 0);
        // Rows 2, 9, 15 and 22: near both edges of the image and three rows either side of the
        // change at row 12.
        for (int y : {2, kH / 2 - 3, kH / 2 + 3, kH - 2}) {
            SCOPED_TRACE(testing::Message() << "row " << y);
            const uint32_t px = GetPixel(back, kW / 2, y);
            const bool upper = y < kH / 2;
            if (c.components == 3) {
                // Red sits in bits 16 to 23 and blue in the lowest byte; the shift binds tighter
                // than the mask.
                EXPECT_NEAR(int(px >> 16 & 0xFF), upper ? 220 : 20, 16) << "red";
                EXPECT_NEAR(int(px & 0xFF), upper ? 20 : 220, 16) << "blue";
            } else {
                EXPECT_NEAR(int(px), upper ? 40 : 210, 8);
            }
        }
        // back is a plain record made anew for each case, so it is freed before the next one.
        DibFree(&back);
    }
}

TEST(JpegEncodeImage, RefusesWhatItCannotCode) {
    TestImage bilevel(1, kW, kH);
    // Starts with one byte so that the check below proves a refusal empties the output.
    std::vector<uint8_t> stream{1};
    EXPECT_FALSE(JpegEncodeImage(bilevel.rec, 90, &stream)) << "1 bit";
    EXPECT_TRUE(stream.empty());
    // A 24-bit image is a kind that can be coded, so the next two refusals come from the quality
    // and the null output alone.
    TestImage colour(24, kW, kH);
    EXPECT_FALSE(JpegEncodeImage(colour.rec, 0, &stream)) << "quality 0";
    EXPECT_FALSE(JpegEncodeImage(colour.rec, 90, nullptr));
    PageRecord empty;
    EXPECT_FALSE(JpegEncodeImage(empty, 90, &stream)) << "no bits";
}

}  // namespace
