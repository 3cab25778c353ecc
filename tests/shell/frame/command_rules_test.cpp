/*
 * Checks when the frame's display, save and page-move commands are enabled or marked. Each test
 * fills a FrameCommandState by hand and passes it to the rule functions, so no window is needed.
 * Fields left alone keep their defaults, and several tests change one state step by step, so the
 * order of the lines matters.
 */
#include "shell/frame/command_rules.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandRulesTest, RightViewCommandsWithTheFolderTree) {
    FrameCommandState empty;  // just started: no folder listed
    struct Case {
        int mode;
        bool enabled;
    };
    const Case startup[] = {{DISPLAY_FILELIST, true},    {DISPLAY_FILETHUMBS, false},
                            {DISPLAY_WHOLEFILE, false},  {DISPLAY_PAGELIST, false},
                            {DISPLAY_PAGETHUMBS, false}, {DISPLAY_WHOLEPAGE, false}};
    for (const Case& c : startup) {
        SCOPED_TRACE(c.mode);
        const CommandUi ui = RightViewCommandUi(empty, c.mode);
        EXPECT_EQ(ui.enabled, c.enabled);
        // The default state already has the file list on the right, so that command is marked
        // before anything is listed.
        EXPECT_EQ(ui.checked, c.mode == DISPLAY_FILELIST);
    }

    FrameCommandState listed;
    listed.fileListHasRows = true;
    listed.fileSelected = true;
    // Row 0 is a real row, the first one, and counts as a current file just as row 2 counts as a
    // current page.
    listed.fileRow = 0;
    listed.pageRow = 2;
    for (const int mode : {DISPLAY_FILELIST, DISPLAY_FILETHUMBS, DISPLAY_WHOLEFILE, DISPLAY_PAGELIST,
                           DISPLAY_PAGETHUMBS, DISPLAY_WHOLEPAGE}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(RightViewCommandUi(listed, mode).enabled);
    }
}

TEST(CommandRulesTest, RightViewCommandsWithThumbnailPanes) {
    FrameCommandState s;
    s.leftMode = DISPLAY_FILETHUMBS;
    s.fileSelected = true;
    s.fileRow = 1;
    s.pageRow = 0;
    s.fileListHasRows = true;
    EXPECT_FALSE(RightViewCommandUi(s, DISPLAY_FILETHUMBS).enabled) << "the left pane shows them";
    EXPECT_FALSE(RightViewCommandUi(s, DISPLAY_WHOLEPAGE).enabled);
    EXPECT_TRUE(RightViewCommandUi(s, DISPLAY_WHOLEFILE).enabled);
    // Whole file was enabled just above with the file list on the right. Only the right mode
    // changes here, and that alone turns it off.
    s.rightMode = DISPLAY_PAGELIST;
    EXPECT_FALSE(RightViewCommandUi(s, DISPLAY_WHOLEFILE).enabled) << "only from the file list or itself";
    s.nMode = 1;
    EXPECT_FALSE(RightViewCommandUi(s, DISPLAY_FILELIST).enabled) << "subfolder mode";

    // A fresh state drops nMode and the right mode set above, which would otherwise affect the
    // checks that follow.
    s = FrameCommandState{};
    s.leftMode = DISPLAY_PAGETHUMBS;
    s.fileSelected = true;
    s.pageRow = 0;
    EXPECT_TRUE(RightViewCommandUi(s, DISPLAY_WHOLEPAGE).enabled);
    EXPECT_TRUE(RightViewCommandUi(s, DISPLAY_PAGELIST).enabled);
    EXPECT_FALSE(RightViewCommandUi(s, DISPLAY_FILELIST).enabled);
}

TEST(CommandRulesTest, ListAndImageCommands) {
    FrameCommandState s;
    EXPECT_FALSE(SaveFileListUi(s).enabled);
    EXPECT_FALSE(SavePageListUi(s).enabled);
    EXPECT_FALSE(PageMoveUi(s, true).enabled);
    s.fileListHasRows = true;
    s.rightMode = DISPLAY_WHOLEFILE;
    EXPECT_TRUE(SaveFileListUi(s).enabled);
    // The second argument says that a move is possible, but the whole-file view still refuses it.
    // The two checks below show that the whole-page view needs that argument to be true as well.
    EXPECT_FALSE(PageMoveUi(s, true).enabled) << "page moves only in the whole-page view";
    s.rightMode = DISPLAY_WHOLEPAGE;
    EXPECT_TRUE(PageMoveUi(s, true).enabled);
    EXPECT_FALSE(PageMoveUi(s, false).enabled);
}

}  // namespace
