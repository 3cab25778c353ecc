/*
 * Checks when the paper form settings and the tag dump may be chosen, and which follow-up work a
 * change of the general settings calls for. The first two tests fill a FrameCommandState from a
 * table row and read the answer of the rule. The last compares two SettingsBlock values, before
 * and after OK, and looks at the effects derived from them.
 */
#include "shell/frame/tool_rules.h"

#include "display/window_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolRulesTest, PaperFormSettingsOnlyOverTheTreeAndTheFileList) {
    struct Case {
        int left;
        int right;
        bool busy;
        bool enabled;
        const char* why;
    };
    // The first row is the one enabled combination. Each later row changes a single input of it,
    // so a failure points at the condition that was lost.
    const Case cases[] = {
        {DISPLAY_FOLDERS, DISPLAY_FILELIST, false, true, "tree and file list"},
        {DISPLAY_FOLDERS, DISPLAY_FILELIST, true, false, "a listing lets events through: its rows stay"},
        {DISPLAY_FOLDERS, DISPLAY_PAGELIST, false, false, "the page list has no form columns"},
        {DISPLAY_FOLDERS, DISPLAY_WHOLEPAGE, false, false, "a page is shown"},
        {DISPLAY_FOLDERS, DISPLAY_SUBFOLDERLIST, false, false, "subfolder mode"},
        {DISPLAY_FILETHUMBS, DISPLAY_FILELIST, false, false, "left pane shows file thumbnails"},
        {DISPLAY_PAGETHUMBS, DISPLAY_FILELIST, false, false, "left pane shows page thumbnails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FrameCommandState s;
        s.leftMode = c.left;
        s.rightMode = c.right;
        s.busy = c.busy;
        EXPECT_EQ(PaperFormSettingsUi(s).enabled, c.enabled);
        // Neither tool is a mode that can be on, so no state may put a mark on it.
        EXPECT_FALSE(PaperFormSettingsUi(s).checked);
    }
}

TEST(ToolRulesTest, TagDumpWantsPageListRowsWhateverThePaneShows) {
    struct Case {
        int right;
        bool pageListHasRows;
        bool fileSelected;
        bool busy;
        bool enabled;
        const char* why;
    };
    // In these rows the result is on exactly when the page list has rows and no listing is
    // running. The right mode and the file selection vary around that without changing the answer:
    // a page list hidden behind the file list can still be dumped.
    const Case cases[] = {
        {DISPLAY_FILELIST, false, false, false, false, "nothing listed or selected"},
        {DISPLAY_FILELIST, false, true, false, false, "a selected file is no page list"},
        {DISPLAY_FILETHUMBS, false, true, false, false, "nor are its thumbnails"},
        {DISPLAY_WHOLEFILE, false, true, false, false, "nor the whole file shown"},
        {DISPLAY_FILELIST, true, false, false, true, "the page list kept its rows behind the file list"},
        {DISPLAY_FILELIST, true, true, false, true, "its rows, whatever file is selected now"},
        {DISPLAY_PAGELIST, true, true, false, true, "the page list shown"},
        {DISPLAY_PAGETHUMBS, true, false, false, true, "page thumbnails"},
        {DISPLAY_WHOLEPAGE, true, false, false, true, "a whole page"},
        {DISPLAY_PAGELIST, false, true, false, false, "an empty page list"},
        {DISPLAY_SUBFOLDERLIST, false, false, false, false, "subfolder mode with no pages listed"},
        {DISPLAY_PAGELIST, true, true, true, false, "not while a listing runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        FrameCommandState s;
        s.rightMode = c.right;
        s.pageListHasRows = c.pageListHasRows;
        s.fileSelected = c.fileSelected;
        s.busy = c.busy;
        EXPECT_EQ(TagDumpUi(s).enabled, c.enabled);
        EXPECT_FALSE(TagDumpUi(s).checked);
        // "ﾍﾟｰｼﾞﾘｽﾄを保存" goes by the same rows.
        if (!c.busy) {
            EXPECT_EQ(SavePageListUi(s).enabled, c.enabled);
        }
    }
}

TEST(ToolRulesTest, WhatTheSheetsOkPassesOnToTheImageWindows) {
    struct Case {
        int viewExBefore, viewExAfter;
        int blackBefore, blackAfter;
        bool activate, blackChanged;
        const char* why;
    };
    // The two effects follow different rules. The view store is activated whenever the new value
    // is on, so 1 to 1 activates it again while 1 to 0 does not. The black-is-zero flag reports a
    // difference in either direction, so 1 to 1 gives nothing.
    const Case cases[] = {
        {0, 0, 0, 0, false, false, "OK without changes"},
        {0, 1, 0, 0, true, false, "view states kept from now on"},
        {1, 1, 0, 0, true, false, "kept already: the store is activated again"},
        {1, 0, 1, 1, false, false, "no longer kept"},
        {0, 0, 0, 1, false, true, "black-is-zero turned on"},
        {0, 0, 1, 0, false, true, "black-is-zero turned off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both blocks start from the same defaults, so they differ at most in the two fields set
        // below.
        SettingsBlock before;
        SettingsBlock after;
        before.nDibViewEx = c.viewExBefore;
        after.nDibViewEx = c.viewExAfter;
        before.nG34BlackIs0 = c.blackBefore;
        after.nG34BlackIs0 = c.blackAfter;
        const SettingsEffects e = GeneralSettingsEffects(before, after);
        EXPECT_EQ(e.activateViewStore, c.activate);
        EXPECT_EQ(e.blackIs0Changed, c.blackChanged);
    }
}

}  // namespace
