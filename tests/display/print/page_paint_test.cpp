// Each form of page on a PDF job as the printer receives it: a fax page as its CCITT data,
// coded anew where it is reduced or turned, a JPEG page in strips as one stream of its own
// data, a bilevel page in its palette's colours; every sheet showing its page where it was
// placed.
#include "display/print/page_paint.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;

constexpr uint32_t kW = 64;
constexpr uint32_t kH = 32;

TiffPage HalfDark(uint16_t compression, uint32_t rowsPerStrip) {
    return imaging_test::HalfDarkPage(kW, kH, compression, rowsPerStrip);
}

TiffPage GreenAndBlack() {
    return imaging_test::GreenAndBlackPage(kW, kH);
}

// Every pixel unlike its four neighbours.
TiffPage Checkerboard() {
    TiffPage p = HalfDark(COMPRESSION_NONE, 0);
    for (uint32_t y = 0; y < kH; ++y)
        std::fill_n(p.pixels.begin() + y * (kW / 8), kW / 8, uint8_t(y % 2 == 0 ? 0xAA : 0x55));
    return p;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(PrnCairoPaintPage, EachFormGoesInItsOwnFormAndShowsItsPage) {
    struct Case {
        TiffPage page;
        int rotation;
        int width, height;   // the place, at (20, 10) on a sheet of 200 x 100 points
        const char* filter;  // the one image filter the PDF holds
        int top, bottom;     // grey of the upper and the lower half on the sheet (-1 not looked at)
        const char* why;
    };
    const Case cases[] = {
        {HalfDark(COMPRESSION_CCITTFAX4, kH), 0, 160, 80, "/CCITTFaxDecode", 0, 255,
         "G4 enlarged: its own data"},
        {HalfDark(COMPRESSION_CCITTFAX4, 8), 0, 64, 32, "/CCITTFaxDecode", 0, 255,
         "G4 in strips at its own size: its own data, a stencil a strip"},
        {HalfDark(COMPRESSION_CCITTFAX4, kH), 0, 32, 16, "/CCITTFaxDecode", 0, 255,
         "G4 reduced: made the device's size keeping thin strokes, then coded as G4"},
        {HalfDark(COMPRESSION_CCITTFAX4, kH), 180, 160, 80, "/CCITTFaxDecode", 255, 0,
         "G4 half a turn: its pixels turned, the dark half below, coded as G4"},
        {HalfDark(COMPRESSION_LZW, kH), 0, 160, 80, "/CCITTFaxDecode", 0, 255,
         "a bilevel page of another compression: coded as G4"},
        {Checkerboard(), 0, 64, 32, "/FlateDecode", -1, -1, "a checkerboard, larger as G4: its pixels"},
        {HalfDark(COMPRESSION_JPEG, 16), 0, 160, 80, "/DCTDecode", 0, 255,
         "JPEG in strips: one stream of its own"},
        {GreenAndBlack(), 0, 160, 80, "/CCITTFaxDecode", 0, 75,
         "dark green and black: its palette's colours"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.File("page.tif");
        ASSERT_TRUE(imaging_test::WriteTiff(path, {c.page}));
        CPageImager engine;
        CItemList list;
        ASSERT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        ASSERT_EQ(list.Seek(0), 0);
        PageRecord page = *reinterpret_cast<PageRecord*>(list.pItem);
        page.path = path.c_str();
        page.rotation = c.rotation;
        std::string pdf;
        cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, &pdf, 200, 100);
        cairo_t* cr = cairo_create(out);
        EXPECT_EQ(PrnCairoPaintPage(cr, engine, page, 20, 10, c.width, c.height), 0);
        cairo_destroy(cr);
        cairo_surface_finish(out);
        cairo_surface_destroy(out);
        for (const char* filter : {"/CCITTFaxDecode", "/DCTDecode"})
            EXPECT_EQ(Count(pdf, filter) > 0, std::string(filter) == c.filter) << filter;
        const std::string file = dir.File("sheet.pdf");
        std::ofstream(file, std::ios::binary) << pdf;
        PdfGrey grey;
        FOLVIO_REQUIRE_RENDERED(RenderPdfPage(file, 1, 72, grey));
        const int x = 20 + c.width / 2;
        if (c.top >= 0) {
            EXPECT_NEAR(grey.At(x, 10 + c.height / 4), c.top, 30) << "the upper half";
        }
        if (c.bottom >= 0) {
            EXPECT_NEAR(grey.At(x, 10 + c.height * 3 / 4), c.bottom, 30) << "the lower half";
        }
        EXPECT_GT(grey.At(10, 50), 192) << "the bare sheet";
    }
}

// The filters of the PDF's images, one an image (its dictionary from "obj" up to "stream").
std::vector<std::string> ImageFilters(const std::string& pdf) {
    std::vector<std::string> filters;
    for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
         at = pdf.find("/Subtype /Image", at + 1)) {
        const size_t begin = pdf.rfind(" obj", at);
        const size_t end = pdf.find("stream", at);
        const std::string dict = pdf.substr(begin, end - begin);
        const size_t f = dict.find("/Filter /");
        filters.push_back(
            f == std::string::npos ? "none" : dict.substr(f + 8, dict.find_first_of(" \n>", f + 9) - f - 8));
    }
    return filters;
}

enum class Writer {
    kLibtiff,           // libtiff, tables shared (JPEGTables)
    kLibtiffOwnTables,  // libtiff, the tables in every strip
    kOneByOne,          // libjpeg a strip, any height, each with its own tables
    kOneByOneRgb,       // the same RGB-coded, with ids a decoder takes for YCbCr unless told
};

// A 64 x 48 JPEG page: upper half red, lower half blue; a grey page dark above, light below.
bool WriteRedOverBlue(const std::string& path, uint16_t photometric, uint32_t rowsPerStrip, Writer w) {
    TiffPage p;
    p.width = 64;
    p.height = 48;
    p.bitsPerSample = 8;
    p.samples = photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
    p.photometric = photometric;
    p.compression = COMPRESSION_JPEG;
    p.rowsPerStrip = rowsPerStrip;
    p.jpegTablesMode = w == Writer::kLibtiffOwnTables ? 0 : -1;
    p.pixels.resize(size_t(p.width) * p.height * p.samples);
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            uint8_t* px = &p.pixels[(size_t(y) * p.width + x) * p.samples];
            const bool upper = y < p.height / 2;
            if (p.samples == 1) {
                px[0] = upper ? 40 : 220;
            } else {
                px[0] = upper ? 210 : 30;
                px[1] = 30;
                px[2] = upper ? 30 : 210;
            }
        }
    if (w == Writer::kLibtiff || w == Writer::kLibtiffOwnTables) return imaging_test::WriteTiff(path, {p});
    imaging_test::JpegImage image;
    image.width = int(p.width);
    image.height = int(p.height);
    image.components = p.samples;
    image.rgbCoded = w == Writer::kOneByOneRgb;
    image.pixels = p.pixels;
    return imaging_test::WriteJpegStripsTiff(path, image, photometric, rowsPerStrip);
}

// Every layout of JPEG page goes as JPEG: its own data where it is not turned (one stream, or
// a stream a strip where the strips cannot join), coded anew where it is; never compressed
// losslessly. Each sheet shows the page's colours where it was placed, red as red (RGB-coded
// data included), with no seam between strips.
TEST(PrnCairoPaintPage, EveryJpegLayoutGoesAsJpegInItsColours) {
    struct Case {
        uint16_t photometric;
        uint32_t rowsPerStrip;
        Writer writer;
        int rotation;
        int width, height;  // the place, at (20, 10) on a sheet of 200 x 100 points
        int images;         // images on the sheet: the page's parts
        const char* why;
    };
    const Case cases[] = {
        {PHOTOMETRIC_RGB, 128, Writer::kLibtiff, 0, 96, 72, 1, "RGB-coded in one strip, shared tables"},
        {PHOTOMETRIC_RGB, 16, Writer::kLibtiff, 0, 96, 72, 1,
         "RGB-coded in strips of whole MCU rows: joined"},
        {PHOTOMETRIC_RGB, 12, Writer::kOneByOneRgb, 0, 96, 72, 4,
         "RGB-coded in 12-row strips: a stream a strip"},
        {PHOTOMETRIC_RGB, 16, Writer::kLibtiffOwnTables, 0, 96, 72, 3,
         "RGB-coded, tables of its own in every strip (Huffman codes fitted to it): a stream a strip"},
        {PHOTOMETRIC_YCBCR, 48, Writer::kLibtiff, 0, 96, 72, 1, "YCbCr in one strip"},
        {PHOTOMETRIC_YCBCR, 8, Writer::kOneByOne, 0, 96, 72, 6, "YCbCr 2 x 2 in 8-row strips: half MCU rows"},
        {PHOTOMETRIC_YCBCR, 16, Writer::kLibtiffOwnTables, 0, 96, 72, 3,
         "YCbCr, tables of its own in every strip"},
        {PHOTOMETRIC_MINISBLACK, 12, Writer::kOneByOne, 0, 96, 72, 4, "grey in 12-row strips"},
        {PHOTOMETRIC_MINISBLACK, 48, Writer::kLibtiff, 0, 96, 72, 1, "grey in one strip"},
        {PHOTOMETRIC_YCBCR, 8, Writer::kOneByOne, 0, 32, 24, 6, "reduced: still its own data"},
        {PHOTOMETRIC_RGB, 12, Writer::kOneByOneRgb, 180, 96, 72, 1,
         "RGB-coded turned: coded anew, blue above"},
        {PHOTOMETRIC_MINISBLACK, 16, Writer::kLibtiff, 180, 96, 72, 1, "grey turned: coded anew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.File("page.tif");
        ASSERT_TRUE(WriteRedOverBlue(path, c.photometric, c.rowsPerStrip, c.writer));
        CPageImager engine;
        CItemList list;
        ASSERT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        ASSERT_EQ(list.Seek(0), 0);
        PageRecord page = *reinterpret_cast<PageRecord*>(list.pItem);
        page.path = path.c_str();
        page.rotation = c.rotation;
        std::string pdf;
        cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, &pdf, 200, 100);
        cairo_t* cr = cairo_create(out);
        EXPECT_EQ(PrnCairoPaintPage(cr, engine, page, 20, 10, c.width, c.height), 0);
        cairo_destroy(cr);
        cairo_surface_finish(out);
        cairo_surface_destroy(out);
        EXPECT_EQ(ImageFilters(pdf), std::vector<std::string>(size_t(c.images), "/DCTDecode"));
        const std::string file = dir.File("sheet.pdf");
        std::ofstream(file, std::ios::binary) << pdf;
        PdfRgb rgb;
        FOLVIO_REQUIRE_RENDERED(RenderPdfPageRgb(file, 1, 72, rgb));
        const bool grey = c.photometric == PHOTOMETRIC_MINISBLACK;
        const bool redAbove = c.rotation == 0;  // half a turn puts the blue half above
        // Every row of each half, away from the edges and the middle, strip edges included.
        for (int y = 10 + 2; y < 10 + c.height - 2; ++y) {
            const int fromMiddle = y - (10 + c.height / 2);
            if (fromMiddle > -3 && fromMiddle < 3) continue;
            const bool upper = fromMiddle < 0;
            const int x = 20 + c.width / 2;
            SCOPED_TRACE(testing::Message() << "sheet row " << y);
            if (grey) {
                EXPECT_NEAR(rgb.At(x, y, 1), upper == redAbove ? 40 : 220, 30);
            } else {
                const bool red = upper == redAbove;
                EXPECT_NEAR(rgb.At(x, y, 0), red ? 210 : 30, 40) << "red";
                EXPECT_NEAR(rgb.At(x, y, 1), 30, 40) << "green";
                EXPECT_NEAR(rgb.At(x, y, 2), red ? 30 : 210, 40) << "blue";
            }
        }
        EXPECT_GT(rgb.At(10, 50, 1), 192) << "the bare sheet";
    }
}

TEST(PrnCairoPaintPage, RefusesNoContext) {
    CPageImager engine;
    PageRecord page;
    EXPECT_EQ(PrnCairoPaintPage(nullptr, engine, page, 0, 0, 8, 8), -1);
}

}  // namespace
