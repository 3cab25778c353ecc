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
        if (!RenderPdfPage(file, 1, 72, grey)) GTEST_SKIP() << "pdftoppm is not installed";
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

TEST(PrnCairoPaintPage, RefusesNoContext) {
    CPageImager engine;
    PageRecord page;
    EXPECT_EQ(PrnCairoPaintPage(nullptr, engine, page, 0, 0, 8, 8), -1);
}

}  // namespace
