/*
 * Tests the rules that keep lists, thumbnails and image windows in step, as plain functions of the
 * modes of the left and right panes, with no window made. ListToThumbsRule leads from a list row
 * to the thumbnails, while ThumbClickList and ThumbClickImageMode lead from a thumbnail click to
 * the list and the image window. LeftPaneOf tells what the left pane shows for a mode. A value of
 * None or 0 means there is nothing to move.
 */
#include "shell/views/thumb_sync_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "display/window_messages.h"

namespace {

// One pair of modes and the rule expected for it; the three flags are compared only when a pane is
// named.
struct SyncCase {
    const char* why;
    int leftMode;
    int rightMode;
    ThumbPane pane;
    bool pageRow;
    bool scroll;
    bool selectOnly;
};

TEST(ThumbSyncRules, AListRowMovesTheThumbnailsOfTheShownPanesOnly) {
    // Only a left thumbnail pane beside the list of its own kind is scrolled. There the file pane
    // is reduced to the one row, while the page pane takes over the list's whole selection. With
    // the tree on the left the right thumbnails are not scrolled and keep the selection as it is.
    const SyncCase cases[] = {
        {"left page pane beside the page list: scrolled, the list's selection copied", DISPLAY_PAGETHUMBS,
         DISPLAY_PAGELIST, ThumbPane::LeftPage, true, true, false},
        {"left file pane beside the file list: scrolled, the one row selected", DISPLAY_FILETHUMBS,
         DISPLAY_FILELIST, ThumbPane::LeftFile, false, true, true},
        {"tree and file list: the right file thumbnails keep the list's selection", DISPLAY_FOLDERS,
         DISPLAY_FILELIST, ThumbPane::RightFile, false, false, false},
        {"tree and page list: the right page thumbnails keep the list's selection", DISPLAY_FOLDERS,
         DISPLAY_PAGELIST, ThumbPane::RightPage, true, false, false},
        {"left file pane beside the page list: no pane shows those rows", DISPLAY_FILETHUMBS,
         DISPLAY_PAGELIST, ThumbPane::None, false, false, false},
        {"left page pane beside the file list", DISPLAY_PAGETHUMBS, DISPLAY_FILELIST, ThumbPane::None, false,
         false, false},
        {"right file thumbnails shown: the list is hidden and reports nothing of its own", DISPLAY_FOLDERS,
         DISPLAY_FILETHUMBS, ThumbPane::None, false, false, false},
        {"whole page", DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, ThumbPane::None, false, false, false},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.why);
        const ListToThumbs r = ListToThumbsRule(c.leftMode, c.rightMode);
        EXPECT_EQ(r.pane, c.pane);
        // Without a pane the flags have no meaning, so their values are left open.
        if (c.pane != ThumbPane::None) {
            EXPECT_EQ(r.pageRow, c.pageRow);
            EXPECT_EQ(r.scrollToRow, c.scroll);
            EXPECT_EQ(r.selectOnlyRow, c.selectOnly);
        }
    }
}

TEST(ThumbSyncRules, AThumbnailClickGoesToTheListOfItsKindExceptBesideThePagePane) {
    struct Case {
        const char* why;
        int leftMode;
        bool pageWindow;
        ThumbList list;
    };
    // The left mode is looked at first: beside page thumbnails the kind of window makes no
    // difference, while beside file thumbnails or the tree it decides. A mode that the left pane
    // does not have gives no list, which a caller has to expect.
    const Case cases[] = {
        {"page pane on the left: always the page list", DISPLAY_PAGETHUMBS, false, ThumbList::Page},
        {"page pane on the left, page window", DISPLAY_PAGETHUMBS, true, ThumbList::Page},
        {"file pane on the left, file window", DISPLAY_FILETHUMBS, false, ThumbList::File},
        {"file pane on the left, page window", DISPLAY_FILETHUMBS, true, ThumbList::Page},
        {"tree, right file thumbnails", DISPLAY_FOLDERS, false, ThumbList::File},
        {"tree, right page thumbnails", DISPLAY_FOLDERS, true, ThumbList::Page},
        {"no such left mode", DISPLAY_FILELIST, false, ThumbList::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ThumbClickList(c.leftMode, c.pageWindow), c.list);
    }
}

TEST(ThumbSyncRules, ALeftPaneClickMovesTheImageWindowOfItsKindBesideIt) {
    // When both sides are of one kind the answer is the right mode itself, naming the window to
    // move. A mixed pair gives 0, because an item picked among files does not name a page shown on
    // the right, nor the other way round.
    const struct {
        int leftMode;
        int rightMode;
        int image;
        const char* why;
    } cases[] = {
        {DISPLAY_PAGETHUMBS, DISPLAY_WHOLEPAGE, DISPLAY_WHOLEPAGE, "page thumbnails beside the whole page"},
        {DISPLAY_FILETHUMBS, DISPLAY_WHOLEFILE, DISPLAY_WHOLEFILE, "file thumbnails beside the whole file"},
        {DISPLAY_PAGETHUMBS, DISPLAY_WHOLEFILE, 0, "page thumbnails beside the whole file: not its items"},
        {DISPLAY_FILETHUMBS, DISPLAY_WHOLEPAGE, 0, "file thumbnails beside the whole page: not its items"},
        {DISPLAY_PAGETHUMBS, DISPLAY_PAGELIST, 0, "beside a list no image is shown"},
        {DISPLAY_FILETHUMBS, DISPLAY_FILELIST, 0, "beside the file list"},
        {DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, 0, "the tree beside: the click came from the right pane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ThumbClickImageMode(c.leftMode, c.rightMode), c.image);
    }
}

TEST(ThumbSyncRules, TheLeftPaneShowsOneWindowUnderItsCaption) {
    struct Case {
        int mode;
        ThumbPane pane;
        bool tree;
        int bitmap;
        std::string caption;
    };
    // The leading blank belongs to each caption. The last row shows the fallback for a mode the
    // left pane does not have: no thumbnails, no tree and an empty caption, but still the same
    // picture number as the folder row.
    const Case cases[] = {
        {DISPLAY_FOLDERS, ThumbPane::None, true, 182, " フォルダ"},
        {DISPLAY_FILETHUMBS, ThumbPane::LeftFile, false, 178, " ファイル縮小"},
        {DISPLAY_PAGETHUMBS, ThumbPane::LeftPage, false, 181, " ページ縮小"},
        {DISPLAY_FILELIST, ThumbPane::None, false, 182, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const LeftPaneRow row = LeftPaneOf(c.mode);
        EXPECT_EQ(row.pane, c.pane);
        EXPECT_EQ(row.tree, c.tree);
        EXPECT_EQ(row.captionBitmap, c.bitmap);
        EXPECT_EQ(row.caption, c.caption);
    }
}

}  // namespace
