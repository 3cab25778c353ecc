/*
 * Checks the enabled and marked states of the view commands: left pane modes, refresh, rotation,
 * corners and zoom. The frame state says which panes are shown, and for the image commands an
 * ImageWindowState adds what the image window currently displays. Most rules first ask whether the
 * right pane is a suitable mode and then compare the command's value with the state. Several tests
 * alter one state in sequence, so each check builds on the lines before it.
 */
#include "shell/frame/view_command_rules.h"

#include <gtest/gtest.h>

#include "display/window_messages.h"

namespace {

// One row for the left pane commands. The last three fields are the expected answers for the tree,
// the file thumbnails and the page thumbnails, in that order.
struct LeftCase {
    const char* why;
    int rightMode;
    bool fileListHasRows;
    int selectedFiles;
    bool listSelected;
    bool folders, fileThumbs, pageThumbs;  // enabled
};

TEST(ViewCommandRules, LeftPaneCommands) {
    // The tree is on in each row. File thumbnails need listed rows and are off when the right pane
    // already shows them. Page thumbnails need a selection, which comes from the file count in
    // most modes but from listSelected when file thumbnails are on the right: there 0 files with a
    // selected thumbnail is enough. The subfolder list turns both off whatever is selected.
    const LeftCase cases[] = {
        {"empty file list", DISPLAY_FILELIST, false, 0, false, true, false, false},
        {"listed, nothing selected", DISPLAY_FILELIST, true, 0, false, true, true, false},
        {"listed, a file selected", DISPLAY_FILELIST, true, 1, false, true, true, true},
        {"whole page", DISPLAY_WHOLEPAGE, true, 1, false, true, true, true},
        {"whole file", DISPLAY_WHOLEFILE, true, 1, false, true, true, true},
        {"page list", DISPLAY_PAGELIST, true, 1, false, true, true, true},
        {"page thumbnails on the right", DISPLAY_PAGETHUMBS, true, 1, false, true, true, false},
        {"file thumbnails, nothing selected", DISPLAY_FILETHUMBS, true, 0, false, true, false, false},
        {"file thumbnails, a thumbnail selected", DISPLAY_FILETHUMBS, true, 0, true, true, false, true},
        {"subfolder list", DISPLAY_SUBFOLDERLIST, true, 1, true, true, false, false},
    };
    for (const LeftCase& c : cases) {
        SCOPED_TRACE(c.why);
        FrameCommandState s;
        // The left pane shows file thumbnails in all rows, yet their command may still be enabled;
        // the current left mode gives the mark and does not disable the item.
        s.leftMode = DISPLAY_FILETHUMBS;
        s.rightMode = c.rightMode;
        s.fileListHasRows = c.fileListHasRows;
        EXPECT_EQ(LeftViewCommandUi(s, DISPLAY_FOLDERS, c.selectedFiles, c.listSelected).enabled, c.folders);
        EXPECT_EQ(LeftViewCommandUi(s, DISPLAY_FILETHUMBS, c.selectedFiles, c.listSelected).enabled,
                  c.fileThumbs);
        EXPECT_EQ(LeftViewCommandUi(s, DISPLAY_PAGETHUMBS, c.selectedFiles, c.listSelected).enabled,
                  c.pageThumbs);
        EXPECT_TRUE(LeftViewCommandUi(s, DISPLAY_FILETHUMBS, 0, false).checked) << "the left mode is marked";
        EXPECT_FALSE(LeftViewCommandUi(s, DISPLAY_FOLDERS, 0, false).checked);
    }
}

TEST(ViewCommandRules, RefreshNeedsTheListedFolder) {
    FrameCommandState s;
    // The default modes, tree on the left and file list on the right, already fit, so rows are all
    // that is needed for the first check.
    s.fileListHasRows = true;
    EXPECT_TRUE(ViewRefreshUi(s).enabled);
    EXPECT_FALSE(ViewRefreshUi(s).checked);
    s.rightMode = DISPLAY_PAGELIST;
    EXPECT_FALSE(ViewRefreshUi(s).enabled);
    // Put back so that the next failure comes from the left mode alone.
    s.rightMode = DISPLAY_FILELIST;
    s.leftMode = DISPLAY_FILETHUMBS;
    EXPECT_FALSE(ViewRefreshUi(s).enabled);
    s.leftMode = DISPLAY_FOLDERS;
    // Both panes fit again here, which leaves the missing rows as the only reason for the refusal.
    s.fileListHasRows = false;
    EXPECT_FALSE(ViewRefreshUi(s).enabled);
}

struct RotateCase {
    const char* why;
    int rightMode;
    bool hasPages;
    int rotation;
    int angle;
    bool enabled, checked;
};

TEST(ViewCommandRules, Rotation) {
    // An item is marked when its angle equals the current rotation, so at 90 the 90 item is marked
    // and 270 is not. Angle 0 is the reset: it is enabled only when the page is turned, which
    // leaves it marked and disabled at rotation 0. Without pages, or with a list on the right,
    // both answers are false even where the angles match, as 90 and 90 do.
    const RotateCase cases[] = {
        {"not turned: reset marked and disabled", DISPLAY_WHOLEPAGE, true, 0, 0, false, true},
        {"not turned: a quarter turn enabled, unmarked", DISPLAY_WHOLEPAGE, true, 0, 90, true, false},
        {"turned 90: its item marked", DISPLAY_WHOLEPAGE, true, 90, 90, true, true},
        {"turned 90: 270 unmarked", DISPLAY_WHOLEPAGE, true, 90, 270, true, false},
        {"turned: reset enabled, unmarked", DISPLAY_WHOLEFILE, true, 180, 0, true, false},
        {"turned 180 in the whole-file view", DISPLAY_WHOLEFILE, true, 180, 180, true, true},
        {"no pages: all disabled", DISPLAY_WHOLEPAGE, false, 0, 0, false, false},
        {"no pages: a turn disabled", DISPLAY_WHOLEPAGE, false, 90, 90, false, false},
        {"a list on the right", DISPLAY_PAGELIST, true, 90, 90, false, false},
        {"a list on the right: reset", DISPLAY_FILELIST, true, 0, 0, false, false},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.why);
        FrameCommandState s;
        s.rightMode = c.rightMode;
        ImageWindowState w;
        w.hasPages = c.hasPages;
        // The image flag follows the page flag, so a row without pages also has no image.
        w.hasImage = c.hasPages;
        w.rotation = c.rotation;
        const CommandUi ui = RotateCommandUi(s, w, c.angle);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.checked, c.checked);
    }
}

TEST(ViewCommandRules, CornersAreMarkedOnlyWhenTheAlignmentMatches) {
    FrameCommandState s;
    s.rightMode = DISPLAY_WHOLEPAGE;
    ImageWindowState w;
    w.hasPages = true;
    w.hasImage = true;
    // Horizontal 2 is right and vertical 0 is top; 1 is the centre on both axes.
    w.hAlign = 2;
    w.vAlign = 0;
    const int corners[][2] = {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}};
    for (const auto& c : corners) {
        SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1]);
        const CommandUi ui = ShowCornerCommandUi(s, w, c[0], c[1]);
        EXPECT_TRUE(ui.enabled);
        // Both axes have to match. The pair 2,2 shares the horizontal value and 0,0 the vertical
        // one, and neither is marked.
        EXPECT_EQ(ui.checked, c[0] == 2 && c[1] == 0) << "the top right is shown";
    }
    // 3 equals none of the offered values 0 to 2, so no corner matches while the commands
    // themselves stay usable.
    w.hAlign = 3;  // the user scrolled freely
    for (const auto& c : corners) EXPECT_FALSE(ShowCornerCommandUi(s, w, c[0], c[1]).checked);
    w.hasImage = false;
    EXPECT_FALSE(ShowCornerCommandUi(s, w, 0, 0).enabled) << "a failed page has nothing to align";
    w.hasImage = true;
    // The image is back, so this refusal comes from the mode alone.
    s.rightMode = DISPLAY_PAGETHUMBS;
    EXPECT_FALSE(ShowCornerCommandUi(s, w, 0, 0).enabled);
}

TEST(ViewCommandRules, TheZoomCommandOfTheShownZoomCodeIsChecked) {
    FrameCommandState s;
    s.rightMode = DISPLAY_WHOLEFILE;
    ImageWindowState w;
    // 1800 is the code for 800 %, not a percentage. The mark compares codes, so 1600, which stands
    // for 1600 %, stays unmarked.
    w.zoomCode = 1800;
    EXPECT_TRUE(ZoomCommandUi(s, w, 1800).checked) << "\"800%\" marked";
    EXPECT_TRUE(ZoomCommandUi(s, w, 1800).enabled);
    EXPECT_FALSE(ZoomCommandUi(s, w, 1600).checked);
    EXPECT_TRUE(ZoomCommandUi(s, w, -1).enabled) << "zoom in";
    EXPECT_FALSE(ZoomCommandUi(s, w, -1).checked);
    w.zoomCode = 5;
    EXPECT_TRUE(ZoomCommandUi(s, w, 5).checked) << "the given factor";
    // The zoom code is still 5 and would match, but outside the image modes the item is neither
    // enabled nor marked.
    s.rightMode = DISPLAY_FILELIST;
    EXPECT_FALSE(ZoomCommandUi(s, w, 5).enabled);
    EXPECT_FALSE(ZoomCommandUi(s, w, 5).checked);
}

}  // namespace
