#include "shell/views/view_modes.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewModes, CaptionTextsAndPictures) {
    struct Case {
        int mode;
        int count;
        const char* text;
        int bitmap;
        const char* why;
    };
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
        ASSERT_NE(FindViewMode(c.mode), nullptr);
        EXPECT_EQ(FindViewMode(c.mode)->captionBitmap, c.bitmap);
    }
    EXPECT_EQ(FindViewMode(DISPLAY_FOLDERS), nullptr) << "a left-pane mode";
    EXPECT_EQ(ViewCaptionText(0, 5), "");
}

TEST(ViewModes, WhichModesLeaveTheSelectionAtTwo) {
    for (int mode :
         {DISPLAY_PAGELIST, DISPLAY_FILETHUMBS, DISPLAY_PAGETHUMBS, DISPLAY_WHOLEFILE, DISPLAY_WHOLEPAGE}) {
        EXPECT_TRUE(ModeMarksListSelected(mode)) << mode;
    }
    EXPECT_FALSE(ModeMarksListSelected(DISPLAY_FILELIST));
    EXPECT_FALSE(ModeMarksListSelected(DISPLAY_SUBFOLDERLIST));
}

}  // namespace
