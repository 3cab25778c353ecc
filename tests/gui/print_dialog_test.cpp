// Printing as a person prints: the system's print dialog comes up, the person confirms it with
// the Return key, and the job reaches the spooler with what the program asked of it. The
// dialog builds the job's settings from its own controls, so this is where a setting of the
// program's could be lost; the job without the dialog must carry the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/util/item_list.h"
#include "display/print/page_printout.h"
#include "display/print/print_job.h"
#include "platform/printers.h"
#include "tests/core/imaging/imaging_fixtures.h"
#include "tests/gui/gui_support.h"
#include "tests/support/print_dialog/print_dialog_keys.h"
#include "tests/support/print_queue.h"
#include "tests/support/temp_dir.h"

namespace {

using imaging_test::TiffPage;

constexpr const char* kHeader = "Folvio header 2005";

// A G4 page of 1240 x 1754 pixels at 150 dpi (A4), black in its upper half.
TiffPage UpperHalfBlackPage() {
    TiffPage p = imaging_test::HalfDarkPage(1240, 1754, COMPRESSION_CCITTFAX4, 0);
    p.resolution = false;
    return p;
}

class PrintDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { guitest::EnsureWxApp(); }
    void SetUp() override {
        guitest::InstallFailingAssertHandler();
        PrnSetPrintDialogs(true);
    }

    std::vector<CPrintPage> OnePage() {
        const std::string path = m_dir.File("page.tif");
        EXPECT_TRUE(imaging_test::WriteTiff(path, {UpperHalfBlackPage()}));
        CItemList list;
        CPageImager engine;
        EXPECT_EQ(engine.ListImagePages(path.c_str(), &list), 0);
        m_path = path;
        std::vector<CPrintPage> out;
        for (int i = 0; list.Seek(i) == 0 && list.pItem != nullptr; ++i) {
            auto* rec = reinterpret_cast<PageRecord*>(list.pItem);
            rec->path = m_path.c_str();
            out.emplace_back(*rec);
        }
        return out;
    }

    TempDir m_dir;
    std::string m_path;
};

TEST_F(PrintDialogTest, TheJobAsksForPopplersRendererAndItsHeaderStaysText) {
    FOLVIO_REQUIRE_TEST_QUEUE();
    using Confirm = CPrintDialogKeys::Confirm;
    struct Case {
        bool dialog;
        Confirm how;
        const char* why;
    };
    const Case cases[] = {
        {true, Confirm::Return, "the dialog confirmed with Return: GTK makes the job's settings anew"},
        {true, Confirm::Click, "the dialog's Print button clicked"},
        {false, Confirm::Return, "no dialog: the job goes straight to the named printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<CPrintPage> pages = OnePage();
        ASSERT_EQ(pages.size(), 1u);
        PrintLayout layout = PrintLayoutDefaults("t");
        layout.nHeader = 1;
        PrintLayoutSetText(layout.szMetaH_M, kHeader);
        CPagePrintout printout("dialog", pages, layout);
        PrnDevMode mode;
        ASSERT_EQ(PrnGetDevMode(kTestQueue, mode), 0);
        const std::set<std::string> before = PdfFilesNow();
        CPrintDialogKeys keys(c.how);
        EXPECT_EQ(PrnRunPrintout(nullptr, &printout, kTestQueue, mode, c.dialog), 0);
        if (c.dialog) {
            EXPECT_TRUE(keys.Confirmed()) << keys.Problem();
            EXPECT_EQ(keys.Printer(), kTestQueue) << "the printer the dialog had chosen";
        } else {
            EXPECT_EQ(keys.Presses(), 0) << "no dialog came up";
        }
        const std::string pdf = WaitForNewPdfOfPages(before, 1);
        ASSERT_FALSE(pdf.empty()) << "no PDF came in " << TestPdfFolder();
        std::string renderer;
        EXPECT_TRUE(NewestJobAttribute("pdftops-renderer", renderer)) << "the job's options name no renderer";
        EXPECT_EQ(renderer, "pdftops");
        // Flattened by Ghostscript, the header would be pixels with no text behind them.
        std::string text;
        EXPECT_TRUE(RunCapture({"pdftotext", pdf, "-"}, text));
        EXPECT_NE(text.find(kHeader), std::string::npos) << "the PDF's text: " << text;
        PdfGrey grey;
        ASSERT_TRUE(RenderPdfPage(pdf, 1, 20, grey));
        EXPECT_LT(grey.At(grey.width / 2, grey.height * 3 / 10), 64) << "the page's black half is printed";
        EXPECT_GT(grey.At(grey.width / 2, grey.height * 7 / 10), 192);
        std::remove(pdf.c_str());
    }
}

}  // namespace
