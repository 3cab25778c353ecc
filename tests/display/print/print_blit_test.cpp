// A colour page put on a printer's cairo context: its channels in cairo's order wherever it
// is drawn, and a JPEG page carrying its own JPEG data to a device that embeds it, or going
// as that data alone where the job keeps it as it is.
#include "display/print/print_blit.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/jpeg_stream.h"
#include "core/tiff/page_record.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

// A 24-bit record over bits (rows bottom-up, B G R).
PageRecord TrueColour(int width, int height, std::vector<uint8_t>& bits) {
    PageRecord rec;
    rec.width = width;
    rec.height = height;
    rec.bitsPerPixel = 24;
    rec.rowBytes = int32_t(PageRowBytes(24, width));
    bits.assign(size_t(rec.rowBytes) * height, 0);
    rec.bits = bits.data();
    return rec;
}

void SetPixel(PageRecord& rec, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = rec.bits + int64_t(rec.height - 1 - y) * rec.rowBytes + x * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

TEST(PrnCairoDrawImage, AColourPageKeepsItsColoursEnlargedOnTheDevice) {
    std::vector<uint8_t> bits;
    PageRecord rec = TrueColour(2, 2, bits);
    SetPixel(rec, 0, 0, 255, 0, 0);
    SetPixel(rec, 1, 0, 0, 0, 255);
    SetPixel(rec, 0, 1, 0, 255, 0);
    SetPixel(rec, 1, 1, 255, 255, 255);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 6);
    cairo_t* cr = cairo_create(sheet);
    ASSERT_EQ(PrnCairoDrawImage(cr, rec, 1, 1, 4, 4), 0);
    cairo_surface_flush(sheet);
    const uint8_t* data = cairo_image_surface_get_data(sheet);
    const int stride = cairo_image_surface_get_stride(sheet);
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    };
    struct Case {
        int x, y;
        uint32_t rgb;
        const char* why;
    };
    const Case cases[] = {
        {1, 1, 0xFF0000, "red at the top left"},       {4, 2, 0x0000FF, "blue top right, doubled"},
        {2, 3, 0x00FF00, "green bottom left"},         {4, 4, 0xFFFFFF, "white bottom right"},
        {0, 0, 0x000000, "nothing outside the place"}, {5, 5, 0x000000, "nor past its far corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(at(c.x, c.y), c.rgb);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(sheet);
}

// The JPEG stream of a one-strip YCbCr JPEG page of side x side pixels in the grey fill,
// its first blackColumns columns black.
std::vector<uint8_t> JpegStreamOf(const TempDir& dir, int side, uint8_t fill, int blackColumns,
                                  JpegFrame* frame) {
    imaging_test::TiffPage page;
    page.width = page.height = side;
    page.bitsPerSample = 8;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_YCBCR;
    page.compression = COMPRESSION_JPEG;
    page.rowsPerStrip = side;
    page.pixels.assign(size_t(side) * side * 3, fill);
    for (int y = 0; y < side; ++y)
        std::fill_n(page.pixels.begin() + ptrdiff_t(y) * side * 3, blackColumns * 3, uint8_t{0});
    const std::string path = dir.File("jpeg.tif");
    std::vector<uint8_t> stream;
    EXPECT_TRUE(imaging_test::WriteTiff(path, {page}));
    EXPECT_EQ(JpegPageStream(path.c_str(), 0, &stream, frame), 0);
    return stream;
}

TEST(PrnCairoDrawImage, AJpegPageGoesToAPdfAsItsOwnJpeg) {
    TempDir dir;
    JpegFrame frame;
    const std::vector<uint8_t> stream = JpegStreamOf(dir, 16, 128, 0, &frame);
    ASSERT_FALSE(stream.empty());
    std::vector<uint8_t> bits;
    PageRecord rec = TrueColour(16, 16, bits);
    struct Case {
        bool withJpeg;
        bool dct;
        const char* why;
    };
    const Case cases[] = {
        {true, true, "the page's own JPEG data"},
        {false, false, "without it, the pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string pdf;
        cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, &pdf, 100, 100);
        cairo_t* cr = cairo_create(out);
        PrnJpegData jpeg;
        jpeg.data = stream.data();
        jpeg.size = stream.size();
        ASSERT_EQ(PrnCairoDrawImage(cr, rec, 0, 0, 64, 64, nullptr, c.withJpeg ? &jpeg : nullptr), 0);
        cairo_destroy(cr);
        cairo_surface_finish(out);
        cairo_surface_destroy(out);
        EXPECT_EQ(pdf.find("/DCTDecode") != std::string::npos, c.dct);
        const std::string jpegBytes(stream.begin(), stream.end());
        EXPECT_EQ(pdf.find(jpegBytes) != std::string::npos, c.dct) << "the stream as it was, byte for byte";
    }
}

TEST(PrnCairoTakesJpeg, OnlyAJobThatEmbedsTheStreamAsItIs) {
    std::string sink;
    struct Case {
        const char* why;
        cairo_surface_t* target;
        int components;
        bool takes;
    };
    const Case cases[] = {
        {"a PDF job, colour", cairo_pdf_surface_create_for_stream(Append, &sink, 100, 100), 3, true},
        {"a PDF job, grey", cairo_pdf_surface_create_for_stream(Append, &sink, 100, 100), 1, true},
        {"a PostScript job", cairo_ps_surface_create_for_stream(Append, &sink, 100, 100), 3, true},
        {"CMYK, which not every job takes", cairo_pdf_surface_create_for_stream(Append, &sink, 100, 100), 4,
         false},
        {"pixels, which need the decoded page", cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8), 3,
         false},
        {"a recording", cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cairo_t* cr = cairo_create(c.target);
        JpegFrame frame;
        frame.width = frame.height = 16;
        frame.components = c.components;
        EXPECT_EQ(PrnCairoTakesJpeg(cr, frame), c.takes);
        cairo_destroy(cr);
        cairo_surface_destroy(c.target);
    }
    EXPECT_FALSE(PrnCairoTakesJpeg(nullptr, JpegFrame{16, 16, 3}));
}

TEST(PrnCairoDrawJpeg, ThePdfHoldsTheStreamAsItIsAndShowsThePageWhereItWasPlaced) {
    TempDir dir;
    JpegFrame frame;
    // Black in its left half, white in its right.
    const std::vector<uint8_t> stream = JpegStreamOf(dir, 64, 255, 32, &frame);
    ASSERT_FALSE(stream.empty());
    std::string pdf;
    // A sheet of 200 x 100 points with the page placed at (20, 10), 160 x 80 points.
    cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, &pdf, 200, 100);
    cairo_t* cr = cairo_create(out);
    ASSERT_TRUE(PrnCairoTakesJpeg(cr, frame));
    PrnJpegData jpeg;
    jpeg.data = stream.data();
    jpeg.size = stream.size();
    ASSERT_EQ(PrnCairoDrawJpeg(cr, jpeg, 20, 10, 160, 80), 0);
    cairo_destroy(cr);
    cairo_surface_finish(out);
    cairo_surface_destroy(out);
    EXPECT_NE(pdf.find(std::string(stream.begin(), stream.end())), std::string::npos)
        << "the stream as it was, byte for byte";

    const std::string path = dir.File("jpeg.pdf");
    std::ofstream(path, std::ios::binary) << pdf;
    PdfGrey grey;
    if (!RenderPdfPage(path, 1, 72, grey)) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(grey.width, 200);
    ASSERT_EQ(grey.height, 100);
    struct Spot {
        int x, y;
        bool dark;
        const char* why;
    };
    const Spot spots[] = {
        {10, 50, false, "left of the place: the bare sheet"},
        {25, 15, true, "the page's black half, top"},
        {95, 85, true, "its black half, bottom"},
        {105, 15, false, "its white half"},
        {175, 85, false, "white to the far corner"},
        {190, 50, false, "right of the place"},
        {100, 5, false, "above the place"},
        {60, 95, false, "below it"},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(grey.At(s.x, s.y) < 64, s.dark) << int(grey.At(s.x, s.y));
    }
}

TEST(PrnCairoDrawJpeg, RefusesAnEmptyStreamOrPlace) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(out);
    const uint8_t byte = 0xFF;
    PrnJpegData jpeg;
    EXPECT_EQ(PrnCairoDrawJpeg(cr, jpeg, 0, 0, 8, 8), -1);
    jpeg.data = &byte;
    jpeg.size = 1;
    EXPECT_EQ(PrnCairoDrawJpeg(cr, jpeg, 0, 0, 0, 8), -1);
    EXPECT_EQ(PrnCairoDrawJpeg(nullptr, jpeg, 0, 0, 8, 8), -1);
    cairo_destroy(cr);
    cairo_surface_destroy(out);
}

}  // namespace
