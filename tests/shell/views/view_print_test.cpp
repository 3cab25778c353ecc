/*
 * Tests which way a print job lays its paper, and what the user is told when there is nothing to
 * print. PrnJobOrientation follows the page's size while nDifDir is 0, and the layout's stored
 * orientation when it is 1 or when there is no page. CViewPrint finds its page through the
 * callbacks given to SetSources, so a test can play windows and lists that have none.
 */
#include "shell/views/view_print.h"

#include <gtest/gtest.h>

#include "display/window_messages.h"
#include "platform/printers.h"
#include "shell/views/working_file_print.h"
#include "tests/support/page_records.h"
#include "tests/support/prompt_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PrnJobOrientation, APageLiesOnPaperAsItsSizeInMmSays) {
    constexpr int P = kDmOrientPortrait;
    constexpr int L = kDmOrientLandscape;
    struct Case {
        PageRecord page;
        int orientation;
        const char* why;
    };
    // Each side is divided by its own resolution before the two are compared, since fax pixels are
    // not square: 1728 / 204 x 25.4 = 215 mm and 1100 / 98 x 25.4 = 285 mm make a portrait page,
    // though its pixels look landscape. Unit 1 is read as per inch. If either resolution is below
    // 1 the pixels decide: at 72 by 0.5 the height would come to 50800 mm and wrongly turn the
    // page. Equal sides stay portrait.
    const Case cases[] = {
        {SizedPage(2480, 3508, 2, 300, 300), P, "A4 at 300 dpi: 210 x 297 mm"},
        {SizedPage(3508, 2480, 2, 300, 300), L, "the same page turned"},
        {SizedPage(1500, 1500, 2, 300, 300), P, "a square page is no wider than tall"},
        {SizedPage(1728, 1100, 2, 204, 98), P, "standard fax: 215 x 285 mm, though wider in pixels"},
        {SizedPage(1100, 1728, 2, 98, 204), L, "standard fax turned: 285 x 215 mm, though taller in pixels"},
        {SizedPage(1728, 2200, 2, 204, 196), P, "fine fax: 215 x 285 mm"},
        {SizedPage(2200, 1728, 2, 196, 204), L, "fine fax turned"},
        {SizedPage(1000, 1100, 3, 40, 80), L, "per cm: 250 x 137.5 mm, though taller in pixels"},
        {SizedPage(1728, 1100, 0, 204, 98), L, "no resolution unit: by its pixels"},
        {SizedPage(1100, 1728, 0, 0, 0), P, "no resolution at all: by its pixels"},
        {SizedPage(1728, 1100, 2, 0.5, 0.5), L, "a resolution below 1 gives no size: by its pixels"},
        {SizedPage(1728, 1100, 1, 204, 98), P, "no absolute unit: a standard fax, 215 x 285 mm per inch"},
        {SizedPage(1728, 2200, 1, 204, 196), P, "no absolute unit: a fine fax"},
        {SizedPage(1500, 1000, 1, 72, 72), L,
         "no absolute unit: 529 x 353 mm per inch, though the lists' mm are taller"},
        {SizedPage(1000, 1500, 1, 72, 72), P, "no absolute unit, the same page turned"},
        {SizedPage(1500, 1000, 1, 0, 0), L, "no absolute unit and no resolution: by its pixels"},
        {SizedPage(1500, 1000, 1, 0.5, 0.5), L, "no absolute unit, a resolution below 1: by its pixels"},
        {SizedPage(1500, 1000, 1, 72, 0.5), L, "no absolute unit, one resolution below 1: by its pixels"},
    };
    PrintLayout layout = PrintLayoutDefaults("t");
    // With 0 here the page turns the paper; with 1 these cases would all get the layout's
    // orientation.
    layout.nDifDir = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrnJobOrientation(layout, &c.page), c.orientation);
    }
}

TEST(PrnJobOrientation, WithoutTurningTheLayoutsPaperHolds) {
    // By size the first page is portrait and the second landscape, so getting the same answer for
    // both proves that the page is ignored.
    const PageRecord fax = SizedPage(1728, 1100, 2, 204, 98);
    const PageRecord wide = SizedPage(3508, 2480, 2, 300, 300);
    PrintLayout layout = PrintLayoutDefaults("t");
    layout.nDifDir = 1;
    for (const int stored : {0, 1}) {
        layout.nDmOrientation = stored;
        // The stored 0 or 1 is not the orientation constant itself and has to be translated.
        const int want = stored != 0 ? kDmOrientLandscape : kDmOrientPortrait;
        EXPECT_EQ(PrnJobOrientation(layout, &fax), want);
        EXPECT_EQ(PrnJobOrientation(layout, &wide), want);
    }
    // Turning is switched on again, so only the missing page can lead back to the layout.
    layout.nDifDir = 0;
    layout.nDmOrientation = 1;
    EXPECT_EQ(PrnJobOrientation(layout, nullptr), kDmOrientLandscape) << "no page: the layout's";
}

class ViewPrintTest : public ProgramFolderTest {
protected:
    // As a member of the fixture it records the prompts during the whole test body.
    CScopedPromptRecorder prompts;
};

TEST_F(ViewPrintTest, TheWorkingFileMissingIsToldByWhatIsMissing) {
    struct Case {
        int mode;
        const char* said;
        const char* why;
    };
    // The mode picks the message: the two image windows speak of a missing page, the list and the
    // thumbnails of a missing working file.
    const Case cases[] = {
        {DISPLAY_WHOLEFILE, kPrnMsgNoPrintPage, "the whole-file window holds no page"},
        {DISPLAY_WHOLEPAGE, kPrnMsgNoPrintPage, "the whole-page window holds no page"},
        {DISPLAY_FILELIST, kPrnMsgNoWorkingFile, "no file selected in the file list"},
        {DISPLAY_PAGETHUMBS, kPrnMsgNoWorkingFile, "no page selected among the page thumbnails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The recorder is shared by all cases, and the count of one prompt below holds only if it
        // starts empty.
        prompts.Clear();
        // No page window shows a page and no list points at one.
        CViewPrint print(nullptr);
        PrintSources sources;
        sources.imageWindow = [](int) { return nullptr; };
        sources.listedPage = [](int) -> const PageRecord* { return nullptr; };
        // The sources have to be in place before the hint, which asks them for the page to print.
        print.SetSources(std::move(sources));
        EXPECT_EQ(print.OnPrintHint(HINT_PRINT, c.mode), 1);
        // The user must be told once, not once for each source that came up empty.
        ASSERT_EQ(prompts.Calls().size(), 1u);
        EXPECT_EQ(prompts.Calls()[0].text, c.said);
    }
}

}  // namespace
