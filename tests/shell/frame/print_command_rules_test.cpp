// When the print commands may be chosen, by display mode and selection.
#include "shell/frame/print_command_rules.h"

#include <gtest/gtest.h>

#include "display/window_messages.h"

namespace {

// Files and pages are judged separately, each by the count that belongs to the mode on the right.
// A count for the other kind has no effect: three selected pages enable nothing while the file
// list is shown.
TEST(PrintCommandRules, SelectedFilesAndPagesByModeAndSelection) {
    struct Case {
        int mode, files, pages;
        bool filesOn, pagesOn;
        const char* why;
    };
    // Whole file and whole page get the same counts, 1 and 1, so only the mode decides there: the
    // first enables files, the second pages. No row enables both commands.
    const Case cases[] = {
        {DISPLAY_FILELIST, 1, 0, true, false, "a file selected in the file list"},
        {DISPLAY_FILELIST, 0, 3, false, false, "nothing selected in the file list (only the totals row)"},
        {DISPLAY_FILETHUMBS, 2, 0, true, false, "file thumbnails follow the file list's selection"},
        {DISPLAY_WHOLEFILE, 1, 1, true, false, "the whole file prints files, not pages"},
        {DISPLAY_WHOLEPAGE, 1, 1, false, true, "the whole page prints the selected pages"},
        {DISPLAY_PAGETHUMBS, 0, 2, false, true, "page thumbnails"},
        {DISPLAY_PAGELIST, 3, 0, false, false, "no page selected in the page list"},
        {DISPLAY_SUBFOLDERLIST, 3, 3, false, false, "the subfolder list prints nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Built anew for each row, so the fields not set here stay at their defaults.
        PrintCommandState s;
        s.rightMode = c.mode;
        s.selectedFiles = c.files;
        s.selectedPages = c.pages;
        EXPECT_EQ(PrintSelectedFilesUi(s).enabled, c.filesOn);
        EXPECT_EQ(PrintSelectedPagesUi(s).enabled, c.pagesOn);
    }
}

// Two conditions have to hold together: the right mode is whole page or whole file, and the page
// shown can be displayed. The last two rows keep the page displayable and fail by mode alone.
TEST(PrintCommandRules, ShownPageNeedsAPageWindowShowingADecodablePage) {
    struct Case {
        int mode;
        bool displayable, on;
        const char* why;
    };
    const Case cases[] = {
        {DISPLAY_WHOLEPAGE, true, true, "the whole page shows a page"},
        {DISPLAY_WHOLEFILE, true, true, "the whole file shows a page"},
        {DISPLAY_WHOLEPAGE, false, false, "a compression the program does not decode"},
        {DISPLAY_FILELIST, true, false, "no page window in the file list"},
        {DISPLAY_PAGETHUMBS, true, false, "nor in the page thumbnails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PrintCommandState s;
        s.rightMode = c.mode;
        s.shownPageDisplayable = c.displayable;
        EXPECT_EQ(PrintShownPageUi(s).enabled, c.on);
    }
}

TEST(PrintCommandRules, ThumbnailPrintsNeedRowsTheOthersAlwaysOn) {
    // The default state has no rows in either list, so both thumbnail prints start disabled. Rows
    // are then added to one list at a time to show that each command looks at its own list only.
    PrintCommandState s;
    EXPECT_FALSE(PrintFileThumbsUi(s).enabled);
    EXPECT_FALSE(PrintPageThumbsUi(s).enabled);
    s.fileListHasRows = true;
    EXPECT_TRUE(PrintFileThumbsUi(s).enabled);
    EXPECT_FALSE(PrintPageThumbsUi(s).enabled);
    s.pageListHasRows = true;
    EXPECT_TRUE(PrintPageThumbsUi(s).enabled);
    // This rule takes no state, so nothing in the frame can disable the commands that use it.
    EXPECT_TRUE(PrintAlwaysUi().enabled);
}

}  // namespace
