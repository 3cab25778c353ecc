// Page and thumbnail printouts run as jobs on the cups-pdf test queue as the program runs
// them: pages through the system's print dialog, confirmed with Return; thumbnails without it
// (their layout dialog comes first). The PDF has one sheet per printed page (thumbnails: per
// sheet and copy) with the image on it.
#include <gtest/gtest.h>
#include <wx/print.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "display/print/thumb_printout.h"
#include "display/print/unread_pages.h"
#include "platform/printers.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;

// A G4 page of 1240 x 1754 pixels at 150 dpi (A4) that is black in its upper half, or in
// its lower half.
TiffPage HalfBlackPage(bool upper = true) {
    TiffPage p;
    p.width = 1240;
    p.height = 1754;
    p.compression = COMPRESSION_CCITTFAX4;
    p.resolution = false;
    const size_t rowBytes = (p.width + 7) / 8;
    p.pixels.assign(rowBytes * p.height, 0);
    const size_t half = rowBytes * (p.height / 2);
    std::fill(p.pixels.begin() + (upper ? 0 : half), p.pixels.begin() + (upper ? half : 2 * half), 0xFF);
    return p;
}

// The same halves on a colour JPEG page (YCbCr, one strip), as a scanner writes them.
TiffPage HalfBlackJpegPage(bool upper) {
    TiffPage p;
    p.width = 1240;
    p.height = 1754;
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_YCBCR;
    p.compression = COMPRESSION_JPEG;
    p.rowsPerStrip = p.height;
    p.resolution = false;
    const size_t rowBytes = size_t(p.width) * 3;
    p.pixels.assign(rowBytes * p.height, 0xFF);
    const size_t half = rowBytes * (p.height / 2);
    std::fill(p.pixels.begin() + (upper ? 0 : half), p.pixels.begin() + (upper ? half : 2 * half), 0);
    return p;
}

class PrintJobsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
    }

    // The file's pages as the list reads them.
    std::vector<CPrintPage> PagesOf(const std::string& path, int pages,
                                    TiffPage (*make)(bool) = HalfBlackPage) {
        // Upper, lower, upper...: each sheet must show its own page.
        std::vector<TiffPage> all;
        for (int i = 0; i < pages; ++i) all.push_back(make(i % 2 == 0));
        EXPECT_TRUE(imaging_test::WriteTiff(path, all));
        CItemList list;
        CPageImager engine;
        EXPECT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        std::vector<CPrintPage> out;
        for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
            auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
            rec->path = path.c_str();
            out.emplace_back(*rec);
        }
        return out;
    }

    // Runs the printout on the test queue (the PDF files there before are in *before), with
    // the print dialog confirmed or without it.
    void Print(wxPrintout* printout, std::set<std::string>* before, bool dialog = true) {
        PrnDevMode mode;
        EXPECT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
        *before = PdfFilesNow();
        const CPrintDialogKeys keys;
        EXPECT_EQ(PrnRunPrintout(nullptr, printout, kTestQueue, mode, dialog), 0);
        if (dialog) {
            EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
        }
    }

    // Prints the pages (upper, lower, upper... black) with each page filling the area
    // inside the margins, and checks that each sheet is black where its own page is.
    void ExpectEachSheetShowsItsPage(const std::vector<CPrintPage>& pages) {
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nExpand = 1;
        CPagePrintout printout("pages", pages, layout);
        std::set<std::string> before;
        Print(&printout, &before);
        EXPECT_EQ(printout.LastError(), 0);
        const int count = int(pages.size());
        const std::string pdf = WaitForNewPdfOfPages(before, count);
        ASSERT_FALSE(pdf.empty()) << "no PDF of " << count << " pages came in " << TestPdfFolder();
        for (int sheet = 1; sheet <= count; ++sheet) {
            SCOPED_TRACE(sheet);
            const bool upper = sheet % 2 == 1;
            PdfGrey grey;
            ASSERT_TRUE(RenderPdfPage(pdf, sheet, 20, grey));
            const int top = grey.At(grey.width / 2, grey.height * 3 / 10);
            const int bottom = grey.At(grey.width / 2, grey.height * 7 / 10);
            EXPECT_EQ(top < 64, upper) << "upper middle " << top;
            EXPECT_EQ(bottom < 64, !upper) << "lower middle " << bottom;
        }
        std::remove(pdf.c_str());
    }

    TempDir m_dir;
};

TEST_F(PrintJobsTest, EachPageOnItsOwnSheetBlackWhereItsPageIsBlack) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::vector<CPrintPage> pages = PagesOf(m_dir.File("three.tif"), 3);
    ASSERT_EQ(pages.size(), 3u);
    ExpectEachSheetShowsItsPage(pages);
}

// The job takes these pages' own JPEG data without their pixels: the sheets must still
// show each page where it was placed.
TEST_F(PrintJobsTest, JpegPagesEachOnItsOwnSheetBlackWhereTheirPageIsBlack) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::vector<CPrintPage> pages = PagesOf(m_dir.File("jpeg.tif"), 3, HalfBlackJpegPage);
    ASSERT_EQ(pages.size(), 3u);
    ExpectEachSheetShowsItsPage(pages);
}

TEST_F(PrintJobsTest, ThumbnailSheetsTimesCopies) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    const std::string path = m_dir.File("one.tif");
    std::vector<CPrintPage> one = PagesOf(path, 1);
    ASSERT_EQ(one.size(), 1u);
    std::vector<CPrintPage> items(40, one.front());
    PrintLayout layout = PrintLayoutDefaults("t");
    layout.nDmCopies = 2;
    layout.nDmCollate = 1;
    CThumbPrintout printout("thumbs", items, 0, layout, path);
    std::set<std::string> before;
    Print(&printout, &before, false);
    ASSERT_EQ(printout.SetupCode(), 0);
    const int sheets = (40 + printout.Grid().perSheet - 1) / printout.Grid().perSheet;
    EXPECT_GE(sheets, 2) << "forty cells of an inch and a half take two A4 sheets";
    const std::string pdf = WaitForNewPdfOfPages(before, 2 * sheets);
    ASSERT_FALSE(pdf.empty()) << "no PDF of " << 2 * sheets << " pages came in " << TestPdfFolder();
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 1, 20, grey));
    long dark = 0;
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) dark += grey.At(x, y) < 128;
    EXPECT_GT(dark, 0) << "thumbnails were drawn";
    std::remove(pdf.c_str());
}

// A thumbnail whose page is gone by the time its sheet is drawn (the items are checked
// before the job, and the file changed since): its cell says it could not be read, beside
// its caption, and the person is told once the job has ended.
TEST_F(PrintJobsTest, AThumbnailWhosePageIsGoneWhenItsSheetIsDrawnSaysSo) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    CScopedPromptRecorder prompts;
    const std::string path = m_dir.File("three.tif");
    std::vector<CPrintPage> items = PagesOf(path, 3);
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(imaging_test::WriteTiff(path, {HalfBlackPage()}));
    CThumbPrintout printout("thumbs", items, 1, PrintLayoutDefaults("t"), path);
    std::set<std::string> before;
    Print(&printout, &before, false);
    ASSERT_EQ(printout.SetupCode(), 0);
    ASSERT_EQ(printout.Unread().size(), 2u);
    EXPECT_EQ(printout.Unread()[0].pageNumber, 1);
    EXPECT_EQ(printout.Unread()[1].pageNumber, 2);
    const std::string pdf = WaitForNewPdfOfPages(before, 1);
    ASSERT_FALSE(pdf.empty()) << "no PDF of the sheet came in " << TestPdfFolder();
    // The first row of cells, in the middle of each one-inch box (from half an inch to an
    // inch and a fifth below the row's top, clear of the captions at the cells' feet): the
    // first shows its page, the next two their notices, a line of text each; the fourth is
    // no item's. Cells are an inch and a half wide, five centred across the sheet; only the
    // middle half of each is counted, so the printer's small border cannot move one into the
    // next.
    constexpr int kDpi = 50;
    PdfGrey grey;
    ASSERT_TRUE(RenderPdfPage(pdf, 1, kDpi, grey));
    const double cell = 1.5 * kDpi;
    const double margin = (grey.width - 5 * cell) / 2;
    const auto darkIn = [&](int column) {
        long dark = 0;
        const int left = int(margin + cell * (column + 0.25));
        for (int y = int(margin + 0.5 * kDpi); y < int(margin + 1.2 * kDpi); ++y)
            for (int x = left; x < left + int(cell / 2); ++x) dark += grey.At(x, y) < 128;
        return dark;
    };
    const long image = darkIn(0);
    EXPECT_GT(image, 200) << "the first page's upper half, black";
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        EXPECT_GT(darkIn(column), 5) << "the notice";
        EXPECT_LT(darkIn(column), image / 2) << "a line of text, not a page";
    }
    EXPECT_EQ(darkIn(3), 0) << "no item";
    const std::string told = path + " の 2 ページを読み込めません。\n" + path +
                             " の 3 ページを読み込めません。\n" + kPrnMsgUnreadWhilePrinting;
    EXPECT_TRUE(guitest::PumpUntil([&] {
        for (const PromptCall& c : prompts.Calls())
            if (c.text == told) return true;
        return false;
    })) << "told after the job";
    std::remove(pdf.c_str());
}

}  // namespace
