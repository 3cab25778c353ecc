/*
 * Checks what the right-hand view modes say about themselves. FindViewMode looks up a mode's
 * entry, ViewCaptionText joins a count with the noun of the mode, and ModeMarksListSelected sorts
 * the modes into two groups. A mode without an entry gives null or an empty caption.
 */
#include "shell/views/view_modes.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ViewModes, CaptionTextsAndPictures) {
    struct Case {
        int mode;
        int count;
        const char* text;
        int bitmap;
        const char* why;
    };
    // Modes can share a noun but not a picture: the file list and the whole file both count files,
    // yet have 177 and 179. The count is written as plain digits without a range check.
    const Case cases[] = {
        {DISPLAY_FILELIST, 0, "0 個のファイル", 177, "an empty folder"},
        {DISPLAY_FILELIST, 1234, "1234 個のファイル", 177, "no thousands separator"},
        {DISPLAY_WHOLEFILE, 3, "3 個のファイル", 179, "whole file counts files"},
        {DISPLAY_PAGELIST, 0, "0 個のページ", 180, "an empty page list"},
        {DISPLAY_WHOLEPAGE, 8, "8 個のページ", 200, "whole page counts pages"},
        {DISPLAY_SUBFOLDERLIST, 0, "0 個のサブフォルダ", 208, "subfolders use the noun even for none"},
        {DISPLAY_FILETHUMBS, -1, "-1 個のファイル", 178, "a negative count stays as given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ViewCaptionText(c.mode, c.count), c.text);
        // Stops the test here for a mode without an entry, as the next line reads through the
        // pointer.
        ASSERT_NE(FindViewMode(c.mode), nullptr);
        EXPECT_EQ(FindViewMode(c.mode)->captionBitmap, c.bitmap);
    }
    EXPECT_EQ(FindViewMode(DISPLAY_FOLDERS), nullptr) << "a left-pane mode";
    EXPECT_EQ(ViewCaptionText(0, 5), "");
}

// A file list cut short by a cancel says so in every mode that counts its rows; the modes
// counting pages or subfolders are not the file list and say nothing of it.
TEST(ViewModes, StoppedFileListCaptionSaysItIsPartial) {
    struct Case {
        int mode;
        bool stopped;
        const char* text;
    };
    // The note follows the count after one blank. A mode without a caption stays empty even when
    // stopped, so the note never stands alone.
    const Case cases[] = {
        {DISPLAY_FILELIST, true, "4 個のファイル 中止しました（一部のみ表示）"},
        {DISPLAY_FILELIST, false, "4 個のファイル"},
        {DISPLAY_FILETHUMBS, true, "4 個のファイル 中止しました（一部のみ表示）"},
        {DISPLAY_WHOLEFILE, true, "4 個のファイル 中止しました（一部のみ表示）"},
        {DISPLAY_PAGELIST, true, "4 個のページ"},
        {DISPLAY_SUBFOLDERLIST, true, "4 個のサブフォルダ"},
        {0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.stopped ? " stopped" : ""));
        EXPECT_EQ(ViewCaptionText(c.mode, 4, c.stopped), c.text);
    }
}

TEST(ViewModes, WhichModesLeaveTheSelectionAtTwo) {
    // The page list belongs here although it is a list itself; only the file list and the
    // subfolder list are in the other group.
    for (int mode :
         {DISPLAY_PAGELIST, DISPLAY_FILETHUMBS, DISPLAY_PAGETHUMBS, DISPLAY_WHOLEFILE, DISPLAY_WHOLEPAGE}) {
        EXPECT_TRUE(ModeMarksListSelected(mode)) << mode;
    }
    EXPECT_FALSE(ModeMarksListSelected(DISPLAY_FILELIST));
    EXPECT_FALSE(ModeMarksListSelected(DISPLAY_SUBFOLDERLIST));
}

}  // namespace
