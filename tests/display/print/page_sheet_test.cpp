// The page image of a printed sheet: placed as the display turns it, made at the device's
// pixels from the file (a bilevel page stays black on white), and the header's file fields.
#include "display/print/page_sheet.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "core/imaging/dib.h"
#include "core/imaging/page_check.h"
#include "core/util/file_types.h"
#include "display/print/print_blit.h"
#include "display/print/print_geometry.h"
#include "platform/gdi.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;
using imaging_test::WriteTiff;

// A 300-dpi device of 2000 x 3000 printable pixels, no unprintable border.
PrintLayout LayoutOn300DpiDevice() {
    PrintDeviceMetrics d;
    d.ppiX = d.ppiY = 300;
    d.widthPx = d.paperWidthPx = 2000;
    d.heightPx = d.paperHeightPx = 3000;
    d.widthMm = 169;
    d.heightMm = 254;
    PrintLayout l = PrintLayoutDefaults("t");
    l.nMarginL = l.nMarginR = l.nMarginT = l.nMarginB = 0;
    l.nAlignHor = l.nAlignVer = kLayoutAlignLeft;
    EXPECT_EQ(PrnGetMetrics(&d, &l), 0);
    EXPECT_EQ(PrnLayoutSheet(&d, &l), 0);
    return l;
}

PageRecord PageOf(int width, int height, double xRes, double yRes) {
    PageRecord p;
    p.width = width;
    p.height = height;
    p.resUnit = 2;  // inch
    p.xRes = xRes;
    p.yRes = yRes;
    return p;
}

TEST(PrnPlacePage, AQuarterTurnPlacesTheTurnedSize) {
    struct Case {
        int angle, rc, w, h;
        const char* why;
    };
    // 600 x 300 pixels at 150 x 300 dpi: 4 x 1 inches; on the 300-dpi device 1200 x 300.
    const Case cases[] = {
        {0, 0, 1200, 300, "as stored"},
        {180, 0, 1200, 300, "half a turn keeps the proportions"},
        {90, 0, 300, 1200, "a quarter turn exchanges sides and resolutions"},
        {270, 0, 300, 1200, "three quarters likewise"},
        {45, kPrnBadAngle, 0, 0, "not a quarter turn: nothing placed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout l = LayoutOn300DpiDevice();
        EXPECT_EQ(PrnPlacePage(&l, PageOf(600, 300, 150, 300), c.angle), c.rc);
        EXPECT_EQ(l.placedWidthPx, c.w);
        EXPECT_EQ(l.placedHeightPx, c.h);
    }
}

class PrnMakeSheetImageTest : public ::testing::Test {
protected:
    // A 1-bit page of 64 x 32 pixels: white but for the top left 8 x 8 block.
    std::string WritePage() {
        TiffPage p;
        p.width = 64;
        p.height = 32;
        p.compression = COMPRESSION_CCITTFAX4;
        p.pixels.assign(8 * 32, 0);
        for (int y = 0; y < 8; ++y) p.pixels[size_t(y) * 8] = 0xFF;
        const std::string path = m_dir.File("page.tif");
        EXPECT_TRUE(WriteTiff(path, {p}));
        m_path = path;
        m_page = PageOf(64, 32, 300, 300);
        m_page.path = m_path.c_str();
        m_page.fileType = kFileTypeTiff;
        m_page.bitsPerPixel = 1;
        m_page.compression = COMPRESSION_CCITTFAX4;
        m_page.photometric = PHOTOMETRIC_MINISWHITE;
        m_page.pagesInFile = 1;
        return path;
    }
    static bool Black(const PageRecord& r, int x, int y) {
        if (r.bitsPerPixel == 8)
            return r.palette[r.bits[int64_t(r.height - 1 - y) * r.rowBytes + x]].red < 128;
        const int bit = (r.bits[int64_t(r.height - 1 - y) * r.rowBytes + x / 8] >> (7 - x % 8)) & 1;
        return r.palette[bit].red < 128;
    }

    TempDir m_dir;
    std::string m_path;
    PageRecord m_page;
    CPageImager m_engine;
};

TEST_F(PrnMakeSheetImageTest, ABilevelPageStaysBilevelAndIsDrawnAtTheDevicePixels) {
    WritePage();
    PageRecord out;
    ASSERT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 0, 128, 64, false, &out), 0);
    EXPECT_EQ(out.bitsPerPixel, 1);
    EXPECT_EQ(out.width, 64) << "made the device's size as it is drawn";
    // Drawn onto a 1-bit raster at twice its size, offset by (3, 5).
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_A1, 140, 80);
    cairo_t* cr = cairo_create(sheet);
    ASSERT_EQ(PrnCairoDrawImage(cr, out, 3, 5, 128, 64), 0);
    cairo_surface_flush(sheet);
    const uint8_t* data = cairo_image_surface_get_data(sheet);
    const int stride = cairo_image_surface_get_stride(sheet);
    auto ink = [&](int x, int y) { return ((data[y * stride + x / 8] >> (x % 8)) & 1) != 0; };
    EXPECT_TRUE(ink(3, 5)) << "the block's first pixel";
    EXPECT_TRUE(ink(3 + 15, 5 + 15)) << "its last, doubled";
    EXPECT_FALSE(ink(3 + 16, 5)) << "white beside it";
    EXPECT_FALSE(ink(3, 5 + 16)) << "white below it";
    EXPECT_FALSE(ink(2, 5)) << "nothing left of the placement";
    EXPECT_FALSE(ink(3 + 127, 5 + 63));
    cairo_destroy(cr);
    cairo_surface_destroy(sheet);
    DibFree(&out);
}

TEST_F(PrnMakeSheetImageTest, TurnedAQuarterTheBlockGoesToTheNextCorner) {
    WritePage();
    PageRecord out;
    // The turned image is 32 x 64 (a bilevel page keeps its pixels until it is drawn).
    ASSERT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 90, 64, 128, false, &out), 0);
    EXPECT_EQ(out.width, 32);
    EXPECT_EQ(out.height, 64);
    int corners = 0;
    const bool tl = Black(out, 1, 1), tr = Black(out, 30, 1), bl = Black(out, 1, 62), br = Black(out, 30, 62);
    corners = tl + tr + bl + br;
    EXPECT_EQ(corners, 1) << "one corner holds the block";
    EXPECT_FALSE(tl) << "a quarter turn moves it away from the top left";
    DibFree(&out);
}

TEST_F(PrnMakeSheetImageTest, APreviewReducesABilevelPageToGrey) {
    WritePage();
    PageRecord out;
    ASSERT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 0, 16, 8, true, &out), 0);
    EXPECT_EQ(out.bitsPerPixel, 8);
    EXPECT_TRUE(Black(out, 0, 0));
    EXPECT_FALSE(Black(out, 15, 7));
    DibFree(&out);
}

TEST_F(PrnMakeSheetImageTest, FailuresAreCodes) {
    WritePage();
    PageRecord out;
    EXPECT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 45, 10, 10, false, &out), kPrnBadAngle);
    DibFree(&out);
    EXPECT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 0, 0, 10, false, &out), -1);
    DibFree(&out);
    const std::string missing = m_dir.File("gone.tif");
    m_page.path = missing.c_str();
    EXPECT_NE(PrnMakeSheetImage(m_engine, GdiScreenDevice(), m_page, 0, 10, 10, false, &out), 0);
    DibFree(&out);
}

// An image loaded for a page fills the place laid out for its record without being
// stretched more one way than the other when its sides keep the record's proportions.
TEST(PrnLoadedAsDescribed, TheSameShapeToAPixelsRounding) {
    struct Case {
        int loadedW, loadedH, pageW, pageH;
        bool same;
        const char* why;
    };
    const Case cases[] = {
        {827, 1169, 827, 1169, true, "the page as listed"},
        {414, 585, 827, 1169, true, "a JPEG stream of half the size its tags say, each side rounded"},
        {1654, 2338, 827, 1169, true, "twice the size"},
        {1169, 827, 827, 1169, false, "listed portrait, landscape now: a square would print as a 1:2 bar"},
        {827, 1100, 827, 1169, false, "cut shorter"},
        {827, 1169, 1654, 1169, false, "half as wide as listed"},
        {0, 1169, 827, 1169, false, "nothing loaded"},
        {827, 1169, 0, 0, false, "a record without a size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(
            PrnLoadedAsDescribed(PageOf(c.loadedW, c.loadedH, 300, 300), PageOf(c.pageW, c.pageH, 300, 300)),
            c.same);
    }
}

// The page's file replaced since the record was made, by one whose page has the other shape
// (64 x 32 where the record says 32 x 64): its image, made for the place laid out for the
// record, would come out stretched, so none is made, on a printer, on a preview and turned.
// Described afresh, the same page is made.
TEST_F(PrnMakeSheetImageTest, APageOfAnotherShapeThanItsRecordIsNotStretchedIntoItsPlace) {
    WritePage();
    PageRecord listed = m_page;
    listed.width = 32;
    listed.height = 64;
    struct Case {
        int angle;
        bool smooth;
        const char* why;
    };
    const Case cases[] = {{0, false, "printer"}, {0, true, "preview"}, {90, false, "turned a quarter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PageRecord out;
        EXPECT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), listed, c.angle, 64, 128, c.smooth, &out),
                  kPrnPageChanged);
        EXPECT_EQ(out.bits, nullptr);
        DibFree(&out);
    }
    PageRecord now;
    ASSERT_EQ(ImgDescribePage(listed, &now), 0);
    PageRecord out;
    ASSERT_EQ(PrnMakeSheetImage(m_engine, GdiScreenDevice(), now, 0, 128, 64, true, &out), 0);
    EXPECT_EQ(out.width, 128);
    EXPECT_EQ(out.height, 64);
    DibFree(&out);
}

TEST(PrnSetSheetFile, PathTimeAndNumberFromTheStartNumber) {
    TempDir dir;
    const std::string path = dir.Write("a.tif", "x");
    utimbuf times{};
    times.actime = times.modtime = 1700000000;
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    PrintLayout l = PrintLayoutDefaults("t");
    l.nPageStartNo = 4;
    PrnSetSheetFile(&l, path.c_str(), 2);
    EXPECT_EQ(std::string(l.filePath), path);
    EXPECT_EQ(FileTimeToUnixSeconds(l.fileTime), 1700000000);
    EXPECT_EQ(l.pageNumber, 5);
    EXPECT_EQ(l.pageNumberKnown, 1);
    const std::string tooLong(kPathMax + 10, 'a');
    PrnSetSheetFile(&l, tooLong.c_str(), 1);
    EXPECT_EQ(l.filePath[0], '\0');
    EXPECT_EQ(l.fileTime, 0u);
}

// A sheet of a folder's file thumbnails names the folder; the folder's own time is no file
// time (the header's dates then give the zero time).
TEST(PrnSetSheetFile, AFolderGivesItsPathAndNoTime) {
    TempDir dir;
    const std::string folder = dir.path() + "/";
    PrintLayout l = PrintLayoutDefaults("t");
    PrnSetSheetFile(&l, folder.c_str(), 1);
    EXPECT_EQ(std::string(l.filePath), folder);
    EXPECT_EQ(l.fileTime, 0u);
    EXPECT_EQ(l.pageNumberKnown, 1);
}

TEST(PrnSetSheetFile, TheStartNumberIsTheNumberOfTheFirstSheet) {
    struct Case {
        int start, sheet, number;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, 0, "a layout without a start number counts from 0"},
        {1, 1, 1, "start 1: the first sheet is page 1"},
        {1, 3, 3, "and the third page 3"},
        {-9, 1, -9, "the lowest start the dialog takes"},
        {-9, 12, 2, "counting up through 0"},
        {1000, 2, 1001, "the highest start, second sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintLayout l = PrintLayoutDefaults("t");
        l.nPageStartNo = c.start;
        PrnSetSheetFile(&l, "/scan/a.tif", c.sheet);
        EXPECT_EQ(l.pageNumber, c.number);
    }
}

}  // namespace
