// A colour page put on a printer's cairo context: its channels in cairo's order wherever it
// is drawn, and a JPEG page carrying its own JPEG data to a device that embeds it.
#include "display/print/print_blit.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/imaging/jpeg_stream.h"
#include "core/tiff/page_record.h"
#include "tests/core/imaging/imaging_fixtures.h"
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

TEST(PrnCairoDrawImage, AJpegPageGoesToAPdfAsItsOwnJpeg) {
    TempDir dir;
    imaging_test::TiffPage page;
    page.width = page.height = 16;
    page.bitsPerSample = 8;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_YCBCR;
    page.compression = COMPRESSION_JPEG;
    page.rowsPerStrip = 16;
    page.pixels.assign(16 * 16 * 3, 128);
    const std::string path = dir.File("jpeg.tif");
    ASSERT_TRUE(imaging_test::WriteTiff(path, {page}));
    std::vector<uint8_t> stream;
    JpegFrame frame;
    ASSERT_EQ(JpegPageStream(path.c_str(), 0, &stream, &frame), 0);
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

}  // namespace
