/*
 * Checks the table behind the view menu: which ids the menus hold, what each command asks for, and
 * when it is enabled or marked. FindViewCommand turns an id into a definition with a kind and two
 * numbers. ViewCommandUi then answers for that definition from the frame state, the image window
 * state and a flag for whether the page can move. A last test picks the thumbnail pane that
 * follows a page move.
 */
#include "shell/frame/view_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "display/window_messages.h"
#include "shell/command_ids.h"

namespace {

TEST(ViewCommands, EveryMenuItemIsACommandOfItsOwn) {
    // Shared by all menus, so an id used twice is found even when the two places are in different
    // menus.
    std::set<int> seen;
    for (const ViewMenuDef& menu : ViewMenus()) {
        SCOPED_TRACE(menu.title);
        for (int id : menu.ids) {
            // A 0 in a menu's list is no command, so it is neither looked up nor counted.
            if (id == 0) {
                continue;
            }
            EXPECT_NE(FindViewCommand(id), nullptr) << id;
            EXPECT_TRUE(seen.insert(id).second) << id << " is in two places";
        }
    }
    // Six display modes and the refresh, four page moves, four turns, five corners, the two
    // steps, four fits, twelve percentages and the given factor.
    EXPECT_EQ(seen.size(), 7u + 4u + 4u + 5u + 2u + 4u + 12u + 1u);
    // An id from outside the view menus gives a null result, so callers with an arbitrary id have
    // to test for it.
    EXPECT_EQ(FindViewCommand(ID_APP_EXIT), nullptr);
}

// The meaning of a and b depends on the kind. For page moves a is the direction and b the
// navigation code, for corners they are the horizontal and vertical position, and for turns and
// zooms a alone carries the angle or code.
struct ArgsCase {
    int id;
    ViewCommandKind kind;
    int a, b;
    const char* why;
};

TEST(ViewCommands, WhatEachCommandAsks) {
    // Turns are counted to the left, so a right turn is 270 instead of -90. Percentage codes
    // cannot be computed by one formula: 800 % is 1800 and 12.5 % is 1125, but 1600 % is plain
    // 1600. The negative values -1 and -2 are steps and match no zoom code that is shown.
    const ArgsCase cases[] = {
        {ID_VIEW_WHOLEPAGE, ViewCommandKind::RightView, DISPLAY_WHOLEPAGE, 0, "whole page"},
        {ID_VIEW_WHOLEFILE, ViewCommandKind::RightView, DISPLAY_WHOLEFILE, 0, "whole file"},
        {ID_PAGE_PREV, ViewCommandKind::PageMove, -1, 0, "back one page: navigation code 0"},
        {ID_PAGE_NEXT, ViewCommandKind::PageMove, 1, 1, "on one page: code 1"},
        {ID_PAGE_FIRST, ViewCommandKind::PageEnd, -1, 2, "first page: code 2"},
        {ID_PAGE_LAST, ViewCommandKind::PageEnd, 1, 3, "last page: code 3"},
        {ID_ROTATE_LEFT, ViewCommandKind::Rotate, 90, 0, "a left turn adds 90 degrees"},
        {ID_ROTATE_RIGHT, ViewCommandKind::Rotate, 270, 0, "a right turn adds 270 degrees"},
        {ID_ROTATE_NONE, ViewCommandKind::Rotate, 0, 0, "0 resets"},
        {ID_ALIGN_BOTTOM_LEFT, ViewCommandKind::Corner, 0, 2, "left, bottom"},
        {ID_ALIGN_TOP_RIGHT, ViewCommandKind::Corner, 2, 0, "right, top"},
        {ID_ALIGN_CENTER, ViewCommandKind::Corner, 1, 1, "centre"},
        {ID_ZOOM_IN, ViewCommandKind::ZoomStep, -1, 0, "next stop up"},
        {ID_ZOOM_OUT, ViewCommandKind::ZoomStep, -2, 0, "next stop down"},
        {ID_ZOOM_FIT_ALL, ViewCommandKind::Zoom, 3, 0, "whole page is code 3"},
        {ID_ZOOM_NONE, ViewCommandKind::Zoom, 4, 0, "actual size is code 4"},
        {ID_ZOOM_12, ViewCommandKind::Zoom, 1125, 0, "12.5 %"},
        {ID_ZOOM_800, ViewCommandKind::Zoom, 1800, 0, "800 % has code 1800"},
        {ID_ZOOM_1600, ViewCommandKind::Zoom, 1600, 0, "1600 % has code 1600"},
        {ID_ZOOM_CUSTOM, ViewCommandKind::ZoomCustom, 5, 0, "the dialog's factor, code 5"},
    };
    for (const ArgsCase& c : cases) {
        SCOPED_TRACE(c.why);
        const ViewCommandDef* def = FindViewCommand(c.id);
        // ASSERT stops before the pointer is used, so an unknown id is reported as a failed test
        // instead of a crash.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->kind, c.kind);
        EXPECT_EQ(def->a, c.a);
        EXPECT_EQ(def->b, c.b);
    }
}

// One row with a complete input for ViewCommandUi: the id, the right mode, whether a page move is
// possible and the image window's state. The last two fields are the expected answers.
struct UiCase {
    const char* why;
    int id;
    int rightMode;
    bool canNavigate;
    ImageWindowState window;
    bool enabled, checked;
};

TEST(ViewCommands, EnabledAndCheckedByTheImageWindow) {
    // A page shown turned left at 800 %, aligned to the bottom right.
    const ImageWindowState turned{true, true, 90, 2, 2, 1800};
    // The values fill the struct in the order of its fields: two flags, the rotation, two
    // alignments and the zoom code. This one is an unturned page at the top left with code 1,
    // which is fit width. A changed field order would alter the meaning of all these states.
    const ImageWindowState plain{true, true, 0, 0, 0, 1};
    // Alignment 3 on both axes stands for a position the user scrolled to, and code 5 for the
    // factor given in the dialog.
    const ImageWindowState scrolled{true, true, 0, 3, 3, 5};
    // With empty braces the window has neither pages nor an image, as in the list modes.
    const ImageWindowState none{};
    // The navigation flag matters for page moves only: turns, corners and zooms are enabled here
    // while it is false. A page move in turn needs the whole-page view even when the flag is true.
    // The turned state marks three items at once, one for each property: left turn, bottom right
    // corner and 800 %.
    const UiCase cases[] = {
        {"next page in whole page", ID_PAGE_NEXT, DISPLAY_WHOLEPAGE, true, plain, true, false},
        {"next page past the last", ID_PAGE_NEXT, DISPLAY_WHOLEPAGE, false, plain, false, false},
        {"page moves are not for the whole file", ID_PAGE_NEXT, DISPLAY_WHOLEFILE, true, plain, false, false},
        {"page moves without an image window", ID_PAGE_FIRST, DISPLAY_FILELIST, true, none, false, false},
        {"the turn shown is marked", ID_ROTATE_LEFT, DISPLAY_WHOLEPAGE, false, turned, true, true},
        {"other turns are not", ID_ROTATE_180, DISPLAY_WHOLEFILE, false, turned, true, false},
        {"a turn can be undone", ID_ROTATE_NONE, DISPLAY_WHOLEPAGE, false, turned, true, false},
        {"nothing to undo: marked and disabled", ID_ROTATE_NONE, DISPLAY_WHOLEPAGE, false, plain, false,
         true},
        {"no turns without pages", ID_ROTATE_LEFT, DISPLAY_WHOLEPAGE, false, none, false, false},
        {"turns only in the image modes", ID_ROTATE_LEFT, DISPLAY_PAGELIST, false, turned, false, false},
        {"the corner shown is marked", ID_ALIGN_BOTTOM_RIGHT, DISPLAY_WHOLEPAGE, false, turned, true, true},
        {"another corner is not", ID_ALIGN_TOP_LEFT, DISPLAY_WHOLEPAGE, false, turned, true, false},
        {"scrolled freely: no corner", ID_ALIGN_CENTER, DISPLAY_WHOLEPAGE, false, scrolled, true, false},
        {"no corner without an image", ID_ALIGN_CENTER, DISPLAY_WHOLEPAGE, false, none, false, false},
        {"the zoom code shown is marked", ID_ZOOM_800, DISPLAY_WHOLEPAGE, false, turned, true, true},
        {"a given factor marks the dialog's item", ID_ZOOM_CUSTOM, DISPLAY_WHOLEFILE, false, scrolled, true,
         true},
        {"fit width", ID_ZOOM_FIT_WIDTH, DISPLAY_WHOLEPAGE, false, plain, true, true},
        {"steps are never marked", ID_ZOOM_IN, DISPLAY_WHOLEPAGE, false, turned, true, false},
        {"no zoom outside the image modes", ID_ZOOM_OUT, DISPLAY_FILELIST, false, none, false, false},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.why);
        FrameCommandState s;
        s.rightMode = c.rightMode;
        // The result of the look-up is used without a test, so each id in the table above has to
        // be a known view command.
        const CommandUi ui = ViewCommandUi(*FindViewCommand(c.id), s, c.window, c.canNavigate);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.checked, c.checked);
    }
}

TEST(ViewCommands, DisplayModesFollowTheFrameState) {
    FrameCommandState s;  // folders on the left, the file list on the right
    // Has no pages, which makes no difference here: the display modes are decided by the frame
    // state alone.
    const ImageWindowState w;
    EXPECT_TRUE(ViewCommandUi(*FindViewCommand(ID_VIEW_FILELIST), s, w, false).checked);
    EXPECT_FALSE(ViewCommandUi(*FindViewCommand(ID_VIEW_WHOLEPAGE), s, w, false).enabled) << "no page row";
    EXPECT_FALSE(ViewCommandUi(*FindViewCommand(ID_VIEW_WHOLEFILE), s, w, false).enabled) << "no file row";
    // Setting the two rows is the only change before the same commands are asked again, so the
    // missing rows were what disabled them.
    s.fileRow = 0;
    s.pageRow = 2;
    EXPECT_TRUE(ViewCommandUi(*FindViewCommand(ID_VIEW_WHOLEPAGE), s, w, false).enabled);
    EXPECT_TRUE(ViewCommandUi(*FindViewCommand(ID_VIEW_WHOLEFILE), s, w, false).enabled);
    // The mark moves with the right mode: whole file gains it and the file list loses it.
    s.rightMode = DISPLAY_WHOLEFILE;
    EXPECT_TRUE(ViewCommandUi(*FindViewCommand(ID_VIEW_WHOLEFILE), s, w, false).checked);
    EXPECT_FALSE(ViewCommandUi(*FindViewCommand(ID_VIEW_FILELIST), s, w, false).checked);
    EXPECT_FALSE(ViewCommandUi(*FindViewCommand(ID_VIEW_REFRESH), s, w, false).enabled)
        << "the folder is listed again only from the file list";
}

TEST(ViewCommands, TheThumbnailsThatFollowAPageMove) {
    struct Case {
        int left, right;
        ThumbPane pane;
        const char* why;
    };
    // The right mode decides the kind: whole page and page list go with page thumbnails, whole
    // file and file list with file thumbnails. The left mode decides the side. With the tree on
    // the left only the two image modes have a pane to follow; otherwise it is the left pane, and
    // even a left file pane answers LeftPage when a whole page is shown.
    const Case cases[] = {
        {DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, ThumbPane::RightPage, "tree: the right pane's page thumbnails"},
        {DISPLAY_FOLDERS, DISPLAY_WHOLEFILE, ThumbPane::RightFile, "tree: the right pane's file thumbnails"},
        {DISPLAY_FOLDERS, DISPLAY_PAGELIST, ThumbPane::None, "tree and a list: none"},
        {DISPLAY_FILETHUMBS, DISPLAY_WHOLEPAGE, ThumbPane::LeftPage,
         "left file pane, whole page: left pages"},
        {DISPLAY_PAGETHUMBS, DISPLAY_PAGELIST, ThumbPane::LeftPage, "left pages with the page list"},
        {DISPLAY_PAGETHUMBS, DISPLAY_WHOLEFILE, ThumbPane::LeftFile, "left pane, whole file: left files"},
        {DISPLAY_FILETHUMBS, DISPLAY_FILELIST, ThumbPane::LeftFile, "left files with the file list"},
        {DISPLAY_FILETHUMBS, DISPLAY_SUBFOLDERLIST, ThumbPane::None, "subfolders: none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageMoveThumbPane(c.left, c.right), c.pane);
    }
}

}  // namespace
