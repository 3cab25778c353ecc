// A colour page put on a printer's cairo context: its channels in cairo's order wherever it
// is drawn, and a JPEG page carrying its own JPEG data to a device that embeds it, or going
// as that data alone where the job keeps it as it is; a fax page as its CCITT data; a
// bilevel page in its palette's colours.
#include "display/print/print_blit.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/ccitt_stream.h"
#include "core/imaging/jpeg_stream.h"
#include "core/tiff/page_record.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

// A 24-bit record over bits (rows bottom-up, B G R).
PageRecord TrueColour(int width, int height, std::vector<uint8_t>& bits) {
    // The record only borrows the caller's vector: bits must outlive the record, and anything that
    // reallocates it afterwards leaves rec.bits dangling.
    PageRecord rec;
    rec.width = width;
    rec.height = height;
    rec.bitsPerPixel = 24;
    rec.rowBytes = int32_t(PageRowBytes(24, width));
    // Zero-filled, so a pixel the test does not set is black. The row length comes from
    // PageRowBytes and may be longer than width * 3, so a row is reached by rowBytes and not by
    // width.
    bits.assign(size_t(rec.rowBytes) * height, 0);
    rec.bits = bits.data();
    return rec;
}

// x and y count from the top left, as a reader sees the page, and are turned into the bottom-up
// row here: in a page 2 high, y 0 is the second row in memory. There is no range check, so the
// caller keeps x and y inside the record.
void SetPixel(PageRecord& rec, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = rec.bits + int64_t(rec.height - 1 - y) * rec.rowBytes + x * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// Cairo's write callback. It may be called many times for one document, so each piece is appended.
// The closure must be a std::string, and the explicit length keeps zero bytes in binary data.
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
    // Each source pixel covers 2 x 2 device pixels from (1, 1): pixel (1, 0) lands on x 3 to 4 and
    // y 1 to 2. That leaves a border one pixel wide, which must stay untouched.
    ASSERT_EQ(PrnCairoDrawImage(cr, rec, 1, 1, 4, 4), 0);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(sheet);
    const uint8_t* data = cairo_image_surface_get_data(sheet);
    const int stride = cairo_image_surface_get_stride(sheet);
    auto at = [&](int x, int y) {
        // A pixel of CAIRO_FORMAT_RGB24 is a 32-bit word in the machine's byte order whose top
        // byte is unused, so that byte is masked off before comparing.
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
    // Three bytes a pixel, so blackColumns * 3 bytes from the start of each row. With 0 columns
    // nothing is overwritten and the page stays one even fill.
    for (int y = 0; y < side; ++y)
        std::fill_n(page.pixels.begin() + ptrdiff_t(y) * side * 3, blackColumns * 3, uint8_t{0});
    const std::string path = dir.File("jpeg.tif");
    std::vector<uint8_t> stream;
    // Expectations and not assertions, because a gtest ASSERT cannot be used in a function that
    // returns a value. After a failure the stream may be empty, which is why callers check for
    // that first.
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
    // Same size as the JPEG page, but its pixels stay zero. The test looks only at how the image
    // is stored in the PDF, not at what it shows.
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
        // A new string for each case, so a JPEG stream embedded by the first case cannot be found
        // again in the second.
        std::string pdf;
        cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, &pdf, 100, 100);
        cairo_t* cr = cairo_create(out);
        PrnJpegData jpeg;
        jpeg.data = stream.data();
        jpeg.size = stream.size();
        ASSERT_EQ(PrnCairoDrawImage(cr, rec, 0, 0, 64, 64, nullptr, c.withJpeg ? &jpeg : nullptr), 0);
        // The order matters: the context goes first, then finishing the surface writes the rest of
        // the document through Append. Until then pdf is incomplete and searching it would prove
        // nothing.
        cairo_destroy(cr);
        cairo_surface_finish(out);
        cairo_surface_destroy(out);
        EXPECT_EQ(pdf.find("/DCTDecode") != std::string::npos, c.dct);
        // Built from the iterator range, so zero bytes inside the JPEG data do not cut the search
        // text short.
        const std::string jpegBytes(stream.begin(), stream.end());
        EXPECT_EQ(pdf.find(jpegBytes) != std::string::npos, c.dct) << "the stream as it was, byte for byte";
    }
}

TEST(PrnCairoTakesJpeg, OnlyAJobThatEmbedsTheStreamAsItIs) {
    // Shared by the PDF and PostScript surfaces, whose output is not examined. It is declared
    // before them because destroying a surface can still write to it.
    std::string sink;
    struct Case {
        const char* why;
        cairo_surface_t* target;
        int components;
        bool takes;
    };
    // The surfaces are created as the table is built, and the loop below releases each one after
    // its case.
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
        // The context holds its own reference to the surface, so both the context and the table's
        // reference have to be released.
        cairo_t* cr = cairo_create(c.target);
        JpegFrame frame;
        frame.width = frame.height = 16;
        frame.components = c.components;
        EXPECT_EQ(PrnCairoTakesJpeg(cr, frame), c.takes);
        cairo_destroy(cr);
        cairo_surface_destroy(c.target);
    }
    // The frame has three components, which the PDF and PostScript cases accept, so it is the null
    // context that is refused.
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
    // The square page is stretched unevenly, 160 / 64 = 2.5 points a pixel across and 80 / 64 =
    // 1.25 down. Its 32 black columns therefore end at x = 20 + 32 * 2.5 = 100.
    ASSERT_EQ(PrnCairoDrawJpeg(cr, jpeg, 20, 10, 160, 80), 0);
    cairo_destroy(cr);
    cairo_surface_finish(out);
    cairo_surface_destroy(out);
    EXPECT_NE(pdf.find(std::string(stream.begin(), stream.end())), std::string::npos)
        << "the stream as it was, byte for byte";

    const std::string path = dir.File("jpeg.pdf");
    // The stream is a temporary, so it is closed and the file is completely written by the end of
    // this statement, before the renderer opens it.
    std::ofstream(path, std::ios::binary) << pdf;
    PdfGrey grey;
    FOLVIO_REQUIRE_RENDERED(RenderPdfPage(path, 1, 72, grey));
    ASSERT_EQ(grey.width, 200);
    ASSERT_EQ(grey.height, 100);
    struct Spot {
        int x, y;
        bool dark;
        const char* why;
    };
    // The spots stay 5 points or more from each edge of the place and from the black and white
    // boundary at x 100, so smoothing or JPEG ringing at an edge cannot change a result.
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
    // From here the stream is not empty, so an empty stream no longer explains the refusal: first
    // the place has no width, then the context is null.
    jpeg.data = &byte;
    jpeg.size = 1;
    EXPECT_EQ(PrnCairoDrawJpeg(cr, jpeg, 0, 0, 0, 8), -1);
    EXPECT_EQ(PrnCairoDrawJpeg(nullptr, jpeg, 0, 0, 8, 8), -1);
    cairo_destroy(cr);
    cairo_surface_destroy(out);
}

// The PDF of one sheet of 200 x 100 points drawn by draw, rendered at 72 dpi (a point a
// pixel); false where it did not render. pdf receives the file's bytes.
template <typename Draw>
bool RenderSheet(const TempDir& dir, Draw draw, std::string* pdf, PdfGrey* grey) {
    // Append adds to what pdf already holds, so the caller must pass an empty string for the file
    // to be a valid PDF of one sheet.
    cairo_surface_t* out = cairo_pdf_surface_create_for_stream(Append, pdf, 200, 100);
    cairo_t* cr = cairo_create(out);
    // The context is valid only during this call. What draw finds out must be stored in variables
    // it captures.
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_finish(out);
    cairo_surface_destroy(out);
    // The name is fixed, so a second sheet rendered in the same directory replaces the first.
    const std::string path = dir.File("sheet.pdf");
    std::ofstream(path, std::ios::binary) << *pdf;
    return RenderPdfPage(path, 1, 72, *grey);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A fax page of 64 x 32 pixels, black in its left half (its coded black runs), in strips of
// rowsPerStrip rows; Group 4, or Group 3 with those options.
std::string WriteHalfBlackFax(const TempDir& dir, uint32_t rowsPerStrip, uint16_t photometric,
                              uint16_t compression = COMPRESSION_CCITTFAX4, uint32_t g3Options = 0) {
    const std::string path = dir.File("fax.tif");
    TIFF* t = imaging_test::OpenQuiet(path, "w");
    EXPECT_NE(t, nullptr);
    // The path is returned even when the file could not be opened. The failure is already
    // recorded, and stopping here keeps libtiff from being called with a null handle.
    if (t == nullptr) return path;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 64);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 32);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // libtiff knows this tag only once the Group 3 codec has been chosen, so it comes after the
    // compression and is left out for Group 4.
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, g3Options);
    // Eight bytes are 64 pixels, the first four bytes the 32 black ones. The fax coder writes set
    // bits as black runs whatever the photometric says, so changing photometric changes the tag
    // and not the coded data.
    uint8_t row[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (uint32_t y = 0; y < 32; ++y) EXPECT_EQ(TIFFWriteScanline(t, row, y, 0), 1);
    // Closing writes the TIFF directory, without which the file cannot be read back.
    TIFFClose(t);
    return path;
}

// The page placed at (20, 10), 160 x 80 points: black in the left half of the place unless
// the option shows a BlackIsZero page's coded black runs white. Strips follow one another
// without a seam.
TEST(PrnCairoDrawCcitt, AFaxPageGoesAsItsCcittDataAndShowsAsTheWindowShowsIt) {
    struct Case {
        uint32_t rowsPerStrip;
        uint16_t photometric;
        int option;
        bool leftBlack;
        size_t images;
        const char* why;
        // Defaults for the Group 4 rows of the table, so only the Group 3 rows name a compression
        // and options.
        uint16_t compression = COMPRESSION_CCITTFAX4;
        uint32_t g3Options = 0;
    };
    // The expected number of images is the 32 rows divided by the rows in a strip: 32 gives 1, 16
    // gives 2 and 8 gives 4.
    const Case cases[] = {
        {32, PHOTOMETRIC_MINISWHITE, 0, true, 1, "one strip"},
        {8, PHOTOMETRIC_MINISWHITE, 0, true, 4, "four strips, each its own image, edge to edge"},
        {32, PHOTOMETRIC_MINISBLACK, 0, true, 1, "BlackIsZero shows its black runs black"},
        {32, PHOTOMETRIC_MINISBLACK, 1, false, 1, "unless the option takes the mark as meant"},
        {32, PHOTOMETRIC_MINISWHITE, 0, true, 1, "Group 3 one-dimensional", COMPRESSION_CCITTFAX3},
        {32, PHOTOMETRIC_MINISWHITE, 0, true, 1, "Group 3 two-dimensional", COMPRESSION_CCITTFAX3,
         GROUP3OPT_2DENCODING},
        {16, PHOTOMETRIC_MINISWHITE, 0, true, 2, "Group 3 two-dimensional, two strips", COMPRESSION_CCITTFAX3,
         GROUP3OPT_2DENCODING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A directory for each case, so neither fax.tif nor sheet.pdf is left over from the case
        // before.
        TempDir dir;
        const std::string path =
            WriteHalfBlackFax(dir, c.rowsPerStrip, c.photometric, c.compression, c.g3Options);
        CcittPage page;
        ASSERT_EQ(CcittPageStrips(path.c_str(), 0, c.option, &page), 0);
        EXPECT_TRUE(PrnCcittCarried(page));
        std::string pdf;
        PdfGrey grey;
        // Filled inside the drawing function and checked after it, because an assertion in the
        // lambda would leave only the lambda and not the test.
        bool takes = false;
        const bool rendered = RenderSheet(
            dir,
            [&](cairo_t* cr) {
                takes = PrnCairoTakesCcitt(cr);
                EXPECT_EQ(PrnCairoDrawCcitt(cr, page, 20, 10, 160, 80), 0);
            },
            &pdf, &grey);
        EXPECT_TRUE(takes);
        EXPECT_EQ(Count(pdf, "/CCITTFaxDecode"), c.images) << "the page's own data, no pixels";
        EXPECT_EQ(pdf.find("/FlateDecode\n   /DecodeParms"), std::string::npos);
        FOLVIO_REQUIRE_RENDERED(rendered);
        // Down the left half through every strip boundary, and across the right half.
        for (int y = 11; y < 90; ++y) {
            // The place runs from y 10 to 90. Four strips of 8 rows take 20 points each and meet
            // at y 30, 50 and 70, so a light seam there would fail at its own y. x 60 and 140 are
            // the middles of the two halves.
            SCOPED_TRACE(testing::Message() << "y " << y);
            EXPECT_EQ(grey.At(60, y) < 64, c.leftBlack) << int(grey.At(60, y));
            EXPECT_EQ(grey.At(140, y) < 64, !c.leftBlack) << int(grey.At(140, y));
        }
        EXPECT_GT(grey.At(10, 50), 192) << "the bare sheet left of the place";
        EXPECT_GT(grey.At(100, 95), 192) << "and below it";
    }
}

TEST(PrnCairoDrawCcitt, RefusesWhatTheJobCannotCarry) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(out);
    EXPECT_FALSE(PrnCairoTakesCcitt(cr)) << "pixels need the decoded page";
    CcittPage page;
    EXPECT_EQ(PrnCairoDrawCcitt(cr, page, 0, 0, 8, 8), -1);
    // Now the page has a size and a strip with data, so the next refusals are no longer those of
    // an empty page. The two data bytes only make the strip non-empty.
    page.width = page.height = 8;
    page.strips.resize(1);
    page.strips[0].rows = 8;
    page.strips[0].data = {0, 1};
    EXPECT_EQ(PrnCairoDrawCcitt(cr, page, 0, 0, 0, 8), -1);
    EXPECT_EQ(PrnCairoDrawCcitt(nullptr, page, 0, 0, 8, 8), -1);
    // Cairo 1.16 drops an image whose parameters ask for byte-aligned lines, and with it
    // the job's PDF: such a page goes as pixels.
    page.byteAlign = true;
    EXPECT_FALSE(PrnCcittCarried(page));
    EXPECT_EQ(PrnCairoDrawCcitt(cr, page, 0, 0, 8, 8), -1);
    cairo_destroy(cr);
    cairo_surface_destroy(out);
}

// A 1-bit page of 16 x 16 pixels with a palette: its left half index 1, its right index 0.
PageRecord PalettePage(std::vector<uint8_t>& bits, std::vector<RgbQuad>& palette, RgbQuad zero, RgbQuad one) {
    PageRecord rec;
    rec.width = rec.height = 16;
    rec.bitsPerPixel = 1;
    // 16 pixels of one bit need 2 bytes, padded to the 4-byte row of a DIB.
    rec.rowBytes = 4;
    bits.assign(4 * 16, 0);
    // The first byte of a row holds its 8 leftmost pixels. The rows are all alike, so their
    // bottom-up order makes no difference here.
    for (int y = 0; y < 16; ++y) bits[size_t(y) * 4] = 0xFF;
    rec.bits = bits.data();
    // Filled before its address is taken, since the assignment may reallocate. Like bits, the
    // palette belongs to the caller and must outlive the record.
    palette = {zero, one};
    rec.palette = palette.data();
    rec.paletteEntries = 2;
    return rec;
}

TEST(PrnCairoDrawImage, ABilevelPagePrintsInItsPalettesColours) {
    const RgbQuad white{255, 255, 255, 0}, black{0, 0, 0, 0}, green{0, 128, 0, 0};  // B G R
    struct Case {
        // The left half shows entry one and the right half entry zero, so {green, black} expects 0
        // on the left and 75 on the right. Green weighs about 0.59 in grey, and 128 * 0.59 is
        // about 75.
        RgbQuad zero, one;
        int left, right;  // grey of each half on the rendered sheet
        const char* why;
    };
    // Grey as pdftoppm weighs dark green (0, 128, 0): about 75.
    const Case cases[] = {
        {white, black, 0, 255, "black on white"},
        {black, white, 255, 0, "white on black: the darker entry is the ink"},
        {green, black, 0, 75, "dark green paper, black ink"},
        {green, green, 75, 75, "all dark green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        std::vector<uint8_t> bits;
        std::vector<RgbQuad> palette;
        const PageRecord rec = PalettePage(bits, palette, c.zero, c.one);
        std::string pdf;
        PdfGrey grey;
        // Enlarged (its own pixels) and reduced (made the device's size as it is drawn).
        const bool rendered = RenderSheet(
            dir,
            [&](cairo_t* cr) {
                // 16 pixels over 80 points, five times enlarged. The halves meet at x = 20 + 40 =
                // 60, and the checks at x 40 and 80 fall well inside each.
                EXPECT_EQ(PrnCairoDrawImage(cr, rec, 20, 10, 80, 80), 0);
                // 16 pixels over 8 points, halved. The halves meet at x = 120 + 4 = 124, between
                // the checks at x 121 and 126.
                EXPECT_EQ(PrnCairoDrawImage(cr, rec, 120, 10, 8, 8), 0);
            },
            &pdf, &grey);
        FOLVIO_REQUIRE_RENDERED(rendered);
        // A tolerance of 24 allows for the renderer's rounding and still tells dark green from
        // black: 75 - 24 = 51 is above 0 + 24 = 24.
        EXPECT_NEAR(grey.At(40, 50), c.left, 24);
        EXPECT_NEAR(grey.At(80, 50), c.right, 24);
        EXPECT_NEAR(grey.At(121, 14), c.left, 24) << "reduced";
        EXPECT_NEAR(grey.At(126, 14), c.right, 24) << "reduced";
        EXPECT_GT(grey.At(10, 50), 192) << "the bare sheet";
    }
}

// A grey or colour page of 8 bits through its palette, as the window shows it.
TEST(PrnCairoDrawImage, AnIndexedPageKeepsItsPaletteColours) {
    PageRecord rec;
    rec.width = 2;
    rec.height = 1;
    rec.bitsPerPixel = 8;
    // Two bytes of pixels, padded to four. The last two values in bits are that padding and are
    // not drawn.
    rec.rowBytes = 4;
    std::vector<uint8_t> bits = {0, 1, 0, 0};
    // Entries that are not set below stay zero, which is black, so a wrong index would not pass
    // for green or blue.
    std::vector<RgbQuad> palette(256);
    palette[0] = RgbQuad{0, 128, 0, 0};  // dark green
    palette[1] = RgbQuad{255, 0, 0, 0};  // blue
    rec.bits = bits.data();
    rec.palette = palette.data();
    rec.paletteEntries = 256;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
    cairo_t* cr = cairo_create(sheet);
    ASSERT_EQ(PrnCairoDrawImage(cr, rec, 0, 0, 4, 2), 0);
    cairo_surface_flush(sheet);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(sheet));
    // Each pixel is doubled, so x 1 is the last of the green and x 2 the first of the blue.
    // Sampling right at the boundary also catches any blending of the two colours.
    EXPECT_EQ(row[1] & 0xFFFFFF, 0x008000u);
    EXPECT_EQ(row[2] & 0xFFFFFF, 0x0000FFu);
    cairo_destroy(cr);
    cairo_surface_destroy(sheet);
}

// A page of 64 x 48 pixels in strips of 16 rows as a scanner writes them (black left half):
// one JPEG image of the whole page in the PDF, shown where it was placed.
TEST(PrnCairoDrawJpeg, APageInStripsGoesAsOneStreamOfItsOwnData) {
    TempDir dir;
    imaging_test::TiffPage p;
    p.width = 64;
    p.height = 48;
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_YCBCR;
    p.compression = COMPRESSION_JPEG;
    // 48 rows in strips of 16 make three strips. 16 rows are a whole number of JPEG blocks, even
    // where the chroma is halved vertically.
    p.rowsPerStrip = 16;
    p.pixels.assign(size_t(64) * 48 * 3, 255);
    for (int y = 0; y < 48; ++y) std::fill_n(p.pixels.begin() + ptrdiff_t(y) * 64 * 3, 32 * 3, uint8_t{0});
    const std::string path = dir.File("strips.tif");
    ASSERT_TRUE(imaging_test::WriteTiff(path, {p}));
    std::vector<uint8_t> stream;
    JpegFrame frame;
    // The three strips come back joined as one stream, and frame describes the whole page. Both
    // are needed for drawing below.
    ASSERT_EQ(JpegPageStream(path.c_str(), 0, &stream, &frame), 0);
    std::string pdf;
    PdfGrey grey;
    const bool rendered = RenderSheet(
        dir,
        [&](cairo_t* cr) {
            // A failure here leaves only the lambda. The sheet then stays empty, and the count of
            // JPEG images below fails as well.
            ASSERT_TRUE(PrnCairoTakesJpeg(cr, frame));
            PrnJpegData jpeg;
            jpeg.data = stream.data();
            jpeg.size = stream.size();
            EXPECT_EQ(PrnCairoDrawJpeg(cr, jpeg, 20, 10, 160, 80), 0);
        },
        &pdf, &grey);
    // Exactly one: a separate image for each strip would give three.
    EXPECT_EQ(Count(pdf, "/DCTDecode"), 1u);
    EXPECT_NE(pdf.find(std::string(stream.begin(), stream.end())), std::string::npos);
    FOLVIO_REQUIRE_RENDERED(rendered);
    // At 80 / 48 points a row the strips meet near y 36.7 and 63.3. Checking each y from 11 to 89
    // crosses both joins, where a badly joined stream would show a gap or a shift.
    for (int y = 11; y < 90; ++y) {
        SCOPED_TRACE(testing::Message() << "y " << y);
        EXPECT_LT(grey.At(60, y), 64) << "the black half through every strip";
        EXPECT_GT(grey.At(140, y), 192) << "the white half";
    }
}

}  // namespace
