/*
 * Pins down what a print takes from the working files. The first test maps a display mode to the
 * list it belongs to. The second feeds the mode, the page in the window and the selected row into
 * one state and expects a job. The third fixes when two records count as the same page. The cases
 * are plain tables run in a loop, on records made by hand, so no TIFF file is opened.
 */
#include "shell/views/working_file_print.h"

#include <gtest/gtest.h>

#include "core/tiff/page_record.h"
#include "display/window_messages.h"

namespace {

// Pages as the lists and the page windows hold them: a.tif with two pages, b.tif with one.
PageRecord Page(const char* path, int index) {
    // Only the path and page index are set here; the last test also passes a null path, for a
    // record without a file.
    PageRecord r;
    r.path = path;
    r.pageIndex = index;
    return r;
}

TEST(WorkingFilePrint, EachDisplayModeHasItsList) {
    struct Case {
        int mode;
        WorkingFileList list;
    };
    // List, thumbnail and whole view of one kind share a list, while the folder views and an
    // unknown mode such as 0 have none.
    const Case cases[] = {
        {DISPLAY_FILELIST, WorkingFileList::Files},
        {DISPLAY_FILETHUMBS, WorkingFileList::Files},
        {DISPLAY_WHOLEFILE, WorkingFileList::Files},
        {DISPLAY_PAGELIST, WorkingFileList::Pages},
        {DISPLAY_PAGETHUMBS, WorkingFileList::Pages},
        {DISPLAY_WHOLEPAGE, WorkingFileList::Pages},
        {DISPLAY_SUBFOLDERLIST, WorkingFileList::None},
        {DISPLAY_FOLDERS, WorkingFileList::None},
        {0, WorkingFileList::None},
    };
    for (const Case& c : cases) EXPECT_EQ(PrnWorkingFileList(c.mode), c.list) << c.mode;
}

TEST(WorkingFilePrint, ThePageOfTheFileThePersonLooksAt) {
    // Copies, as the print of selected pages keeps them and as another list holds them: the
    // same page is known by its file and IFD, not by its address.
    const PageRecord a1 = Page("/scans/a.tif", 0);
    // Equal fields at another address: were pages compared by pointer, the row with a1 and a1Copy
    // would give ListedPage instead of ShownPage.
    const PageRecord a1Copy = Page("/scans/a.tif", 0);
    const PageRecord a2 = Page("/scans/a.tif", 1);
    const PageRecord b1 = Page("/scans/b.tif", 0);
    using J = WorkingFileJob;
    // A null shown means an empty page window and a null listed means no selected row; both point
    // at the records above.
    struct Case {
        int mode;
        const PageRecord* shown;
        const PageRecord* listed;
        J job;
        const char* why;
    };
    // In lists and thumbnails the selection decides: null gives Nothing even with a page shown,
    // the shown page gives ShownPage, another gives ListedPage. In whole views the shown page wins
    // whatever is selected, so a1 shown with b1 listed prints a1.
    const Case cases[] = {
        {DISPLAY_FILELIST, nullptr, &b1, J::ListedPage,
         "after a restart the page window is empty: the selected row's file"},
        {DISPLAY_FILELIST, &a1, &b1, J::ListedPage,
         "the whole-file window still holds a file viewed earlier: the selected one prints"},
        {DISPLAY_FILETHUMBS, &a1, &b1, J::ListedPage, "the same over the file thumbnails"},
        {DISPLAY_PAGELIST, &a2, &b1, J::ListedPage,
         "after a print of a.tif's selected pages, a page of b.tif selected: the kept set is no input"},
        {DISPLAY_FILELIST, &a1, &a1Copy, J::ShownPage,
         "the window holds the selected file: printed as shown"},
        {DISPLAY_FILELIST, &a1, nullptr, J::Nothing, "no file selected: not the window's old file"},
        {DISPLAY_FILETHUMBS, nullptr, nullptr, J::Nothing, "no file selected, nothing shown"},
        {DISPLAY_PAGELIST, &a1, &a2, J::ListedPage,
         "another page of the file selected in the page list than the window shows"},
        {DISPLAY_PAGETHUMBS, &a2, &a2, J::ShownPage, "the selected page is the window's"},
        {DISPLAY_PAGELIST, nullptr, &a2, J::ListedPage, "the window never showed a page"},
        {DISPLAY_PAGELIST, &a1, nullptr, J::Nothing, "no page selected"},
        {DISPLAY_WHOLEFILE, &a1, &b1, J::ShownPage, "whole file: the page on the screen"},
        {DISPLAY_WHOLEPAGE, &a2, &a1, J::ShownPage, "whole page: the page on the screen"},
        {DISPLAY_WHOLEPAGE, nullptr, &a1, J::ListedPage, "whole page showing nothing: the selected page"},
        {DISPLAY_WHOLEFILE, nullptr, nullptr, J::NoShownPage,
         "whole file with no file: the window has no page to print, not 'nothing selected'"},
        {DISPLAY_WHOLEPAGE, nullptr, nullptr, J::NoShownPage, "whole page with no page likewise"},
        {DISPLAY_SUBFOLDERLIST, &a1, &b1, J::Nothing, "the subfolder list shows no file"},
        {0, &a1, &b1, J::Nothing, "no display mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh state for each row, so no pointer is carried over from the row before.
        WorkingFileState state;
        state.mode = c.mode;
        state.shown = c.shown;
        state.listed = c.listed;
        EXPECT_EQ(PrnWorkingFileJob(state), c.job);
    }
}

TEST(WorkingFilePrint, SamePageIsTheSameFileAndIfd) {
    const PageRecord a1 = Page("/scans/a.tif", 0);
    const PageRecord a2 = Page("/scans/a.tif", 1);
    const PageRecord b1 = Page("/scans/b.tif", 0);
    // Differs from a1 only in the case of one letter, which makes it another file.
    const PageRecord A1 = Page("/scans/A.tif", 0);
    const PageRecord none = Page(nullptr, 0);
    EXPECT_TRUE(PrnSamePage(a1, Page("/scans/a.tif", 0)));
    EXPECT_FALSE(PrnSamePage(a1, a2)) << "another page of the file";
    EXPECT_FALSE(PrnSamePage(a1, b1)) << "the first page of another file";
    EXPECT_FALSE(PrnSamePage(a1, A1)) << "paths are compared exactly";
    // Both records have a null path and index 0, so equal fields alone are not enough.
    EXPECT_FALSE(PrnSamePage(none, Page(nullptr, 0))) << "a record without a file is no page of one";
    // The very same object passes even with a null path, so identity has to count ahead of the
    // rule on missing files.
    EXPECT_TRUE(PrnSamePage(none, none)) << "but it is itself";
}

}  // namespace
