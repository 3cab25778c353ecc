// Pages of every form printed on the cups-pdf test queue, each sheet showing its page as the
// window shows it: JPEG pages in strips (which go as their own JPEG data), fax pages (as
// their own CCITT data), a bilevel page in its palette's colours, an old-style JPEG page.
#include <gtest/gtest.h>
#include <wx/print.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/tiff/tif_tags.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "platform/printers.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"

namespace {

using imaging_test::TiffPage;

constexpr uint32_t kW = 1240;  // A4 at 150 dpi
constexpr uint32_t kH = 1754;

// Without resolution tags.
TiffPage HalfDark(uint16_t compression, uint32_t rowsPerStrip) {
    TiffPage p = imaging_test::HalfDarkPage(kW, kH, compression, rowsPerStrip);
    p.resolution = false;
    return p;
}

TiffPage GreenAndBlack() {
    TiffPage p = imaging_test::GreenAndBlackPage(kW, kH);
    p.resolution = false;
    return p;
}

// An old-style JPEG page in one strip, the JPEG stream whole in it (as scanners wrote them).
bool WriteOldJpeg(const std::string& path) {
    imaging_test::JpegImage s;
    s.width = int(kW);
    s.height = int(kH);
    s.pixels.assign(size_t(kW) * 3 * kH, 0xFF);
    std::fill_n(s.pixels.begin(), size_t(kW) * 3 * (kH / 2), uint8_t{0});
    const std::vector<uint8_t> jpeg = imaging_test::EncodeJpeg(s);
    TiffBuilder b;
    const int ifd = b.AddIfd();
    const int blob = b.AddBlob(jpeg);
    b.Long(ifd, kTagImageWidth, {kW});
    b.Long(ifd, kTagImageLength, {kH});
    b.Short(ifd, kTagBitsPerSample, {8, 8, 8});
    b.Short(ifd, kTagCompression, {6});
    b.Short(ifd, kTagPhotometric, {6});
    b.BlobOffsets(ifd, kTagStripOffsets, {blob});
    b.Short(ifd, kTagSamplesPerPixel, {3});
    b.Long(ifd, kTagRowsPerStrip, {kH});
    b.Long(ifd, kTagStripByteCounts, {uint32_t(jpeg.size())});
    b.RawToBlob(ifd, kTagJpegInterchangeFormat, kTifLong, 1, blob);
    b.Long(ifd, kTagJpegInterchangeFormatLength, {uint32_t(jpeg.size())});
    return b.WriteTo(path);
}

class PrintFormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(false);
    }

    // The pages of the file as the list reads them.
    void AddPages(const std::string& path) {
        m_paths.push_back(path);
        CItemList list;
        CPageImager engine;
        ASSERT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
            auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
            rec->path = path.c_str();
            m_pages.emplace_back(*rec);
        }
    }

    std::vector<std::string> m_paths;
    std::vector<CPrintPage> m_pages;
    TempDir m_dir;
};

TEST_F(PrintFormsTest, EveryFormPrintsAsTheWindowShowsIt) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    struct Case {
        int light;  // grey of the lower half
        const char* why;
    };
    const Case cases[] = {
        {255, "JPEG in strips of 64 rows"},   {255, "G4 in one strip"},
        {255, "G4 in strips of 64 rows"},     {75, "1-bit dark green and black: the green prints green"},
        {255, "old-style JPEG in one strip"},
    };
    ASSERT_TRUE(imaging_test::WriteTiff(m_dir.File("forms.tif"),
                                        {HalfDark(COMPRESSION_JPEG, 64), HalfDark(COMPRESSION_CCITTFAX4, kH),
                                         HalfDark(COMPRESSION_CCITTFAX4, 64), GreenAndBlack()}));
    ASSERT_TRUE(WriteOldJpeg(m_dir.File("ojpeg.tif")));
    AddPages(m_dir.File("forms.tif"));
    AddPages(m_dir.File("ojpeg.tif"));
    ASSERT_EQ(m_pages.size(), std::size(cases));

    PrintLayout layout = PrintLayoutDefaults("t");
    layout.nExpand = 1;
    CPagePrintout printout("forms", m_pages, layout);
    PrnDevMode mode;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
    const std::set<std::string> before = PdfFilesNow();
    ASSERT_EQ(PrnRunPrintout(nullptr, &printout, kTestQueue, mode, true), 0);
    EXPECT_EQ(printout.LastError(), 0);
    const std::string pdf = WaitForNewPdfOfPages(before, int(std::size(cases)));
    ASSERT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, int(i) + 1, 20, grey));
        const int top = grey.At(grey.width / 2, grey.height * 3 / 10);
        const int bottom = grey.At(grey.width / 2, grey.height * 7 / 10);
        EXPECT_LT(top, 48) << "the dark upper half";
        EXPECT_NEAR(bottom, cases[i].light, 30) << "the lower half";
    }
    std::remove(pdf.c_str());
}

// A colour page as common tools write JPEG pages: red above, blue below, in strips of that
// many rows, with photometric RGB (the data RGB-coded) or YCbCr.
TiffPage RedOverBlue(uint16_t photometric, uint32_t rowsPerStrip) {
    TiffPage p = imaging_test::HalfDarkPage(kW, kH, COMPRESSION_JPEG, rowsPerStrip);
    p.resolution = false;
    p.photometric = photometric;
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* px = &p.pixels[(size_t(y) * kW + x) * 3];
            const bool upper = y < kH / 2;
            px[0] = upper ? 210 : 30;
            px[1] = 30;
            px[2] = upper ? 30 : 210;
        }
    return p;
}

// The encoding pdfimages gives each image of the PDF ("jpeg", "image" for raw pixels...).
std::vector<std::string> ImageEncodings(const std::string& pdf) {
    std::string list;
    std::vector<std::string> out;
    if (!RunCapture({"pdfimages", "-list", pdf}, list)) return out;
    size_t at = list.find("\n---");
    if (at == std::string::npos) return out;
    at = list.find('\n', at + 1);
    while (at != std::string::npos && at + 1 < list.size()) {
        const size_t end = list.find('\n', at + 1);
        std::vector<std::string> fields;
        std::string field;
        for (size_t i = at + 1; i < (end == std::string::npos ? list.size() : end); ++i) {
            if (list[i] == ' ') {
                if (!field.empty()) fields.push_back(field);
                field.clear();
            } else {
                field += list[i];
            }
        }
        if (!field.empty()) fields.push_back(field);
        if (fields.size() > 8) out.push_back(fields[8]);
        at = end;
    }
    return out;
}

// Colour JPEG pages as common tools write them, printed through the print dialog confirmed with
// a click: they reach the spooled PDF as JPEG, red printing red.
TEST_F(PrintFormsTest, ColourJpegPagesOfEveryLayoutPrintAsJpegInTheirColours) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    PrnSetPrintDialogs(true);
    struct Case {
        int rotation;
        const char* why;
    };
    const Case cases[] = {
        {0, "RGB-coded in 128-row strips, tables shared"},
        {0, "YCbCr in 8-row strips, half an MCU row each"},
        {180, "RGB-coded, turned: coded anew, blue above"},
    };
    // libtiff writes strips of whole MCU rows only: the 8-row strips are coded one by one.
    const TiffPage ycbcr = RedOverBlue(PHOTOMETRIC_YCBCR, 8);
    imaging_test::JpegImage strips;
    strips.width = int(kW);
    strips.height = int(kH);
    strips.pixels = ycbcr.pixels;
    ASSERT_TRUE(imaging_test::WriteTiff(m_dir.File("rgb.tif"), {RedOverBlue(PHOTOMETRIC_RGB, 128)}));
    ASSERT_TRUE(imaging_test::WriteJpegStripsTiff(m_dir.File("ycbcr.tif"), strips, PHOTOMETRIC_YCBCR, 8));
    AddPages(m_dir.File("rgb.tif"));
    AddPages(m_dir.File("ycbcr.tif"));
    AddPages(m_dir.File("rgb.tif"));
    ASSERT_EQ(m_pages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) m_pages[i].SetRotation(cases[i].rotation);

    PrintLayout layout = PrintLayoutDefaults("t");
    layout.nExpand = 1;
    CPagePrintout printout("colour", m_pages, layout);
    PrnDevMode mode;
    ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
    const std::set<std::string> before = PdfFilesNow();
    CPrintDialogKeys keys(CPrintDialogKeys::Confirm::Click);
    ASSERT_EQ(PrnRunPrintout(nullptr, &printout, kTestQueue, mode, true), 0);
    EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
    EXPECT_EQ(printout.LastError(), 0);
    const std::string pdf = WaitForNewPdfOfPages(before, int(std::size(cases)));
    ASSERT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();
    const std::vector<std::string> encodings = ImageEncodings(pdf);
    EXPECT_FALSE(encodings.empty());
    for (const std::string& e : encodings) EXPECT_EQ(e, "jpeg") << "every image of the job";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        PdfRgb rgb;
        ASSERT_TRUE(RenderPdfPageRgb(pdf, int(i) + 1, 20, rgb));
        const bool redAbove = cases[i].rotation == 0;
        for (const double at : {0.3, 0.7}) {
            const int y = int(rgb.height * at);
            const bool red = (at < 0.5) == redAbove;
            EXPECT_NEAR(rgb.At(rgb.width / 2, y, 0), red ? 210 : 30, 40) << "red, at " << at;
            EXPECT_NEAR(rgb.At(rgb.width / 2, y, 1), 30, 40) << "green, at " << at;
            EXPECT_NEAR(rgb.At(rgb.width / 2, y, 2), red ? 30 : 210, 40) << "blue, at " << at;
        }
    }
    std::remove(pdf.c_str());
}

}  // namespace
