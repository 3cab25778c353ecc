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

}  // namespace
