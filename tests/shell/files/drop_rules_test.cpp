/*
 * Checks the rules that turn drag keys into a drop effect, decide whether a drop goes on to its
 * action, and enable the edit commands. The rules take plain values and return plain values, so
 * the tests need neither a window nor a real clipboard. Each test walks a table, and the row's why
 * goes into SCOPED_TRACE so that a failure names its row.
 */
#include "shell/files/drop_rules.h"
#include "display/window_messages.h"
#include "shell/files/file_command_rules.h"

#include <gtest/gtest.h>

namespace {

// Shift counts only together with Ctrl: offered with Shift alone still moves, while Ctrl and Shift
// link. Without offered files no key combination gives an effect.
TEST(DropRules, KeysChooseTheEffect) {
    struct Case {
        bool offered;
        bool ctrl;
        bool shift;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {true, false, false, DROPEFFECT_MOVE, "no key moves"},
        {true, true, false, DROPEFFECT_COPY, "Ctrl copies"},
        {true, true, true, DROPEFFECT_LINK, "Ctrl and Shift link"},
        {true, false, true, DROPEFFECT_MOVE, "Shift alone still moves"},
        {false, true, false, DROPEFFECT_NONE, "a drag without files is refused"},
        {false, false, false, DROPEFFECT_NONE, "a drag without files, no key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DropEffectForKeys(c.offered, c.ctrl, c.shift), c.expected);
        EXPECT_EQ(TreeDropEffect(c.offered, c.ctrl, c.shift, DISPLAY_FOLDERS), c.expected);
        // The mode overrides the keys here: the Ctrl row that gives DROPEFFECT_COPY for
        // DISPLAY_FOLDERS gives DROPEFFECT_NONE for both thumbnail modes.
        EXPECT_EQ(TreeDropEffect(c.offered, c.ctrl, c.shift, DISPLAY_FILETHUMBS), DROPEFFECT_NONE);
        EXPECT_EQ(TreeDropEffect(c.offered, c.ctrl, c.shift, DISPLAY_PAGETHUMBS), DROPEFFECT_NONE);
    }
}

TEST(DropRules, WhenTheDropActionGoesOn) {
    // The two answers rest on different facts. DropGoesOn compares target with listed, while
    // ViewDropGoesOn knows only whether the drag began in its own list.
    struct Case {
        int effect;
        const char* target;
        const char* listed;
        bool fromOwnList;
        bool frameGoesOn;
        bool viewGoesOn;
        const char* why;
    };
    // A drop stops only when a move or no effect meets the listed folder. DROPEFFECT_NONE from
    // "/s" to "/t" therefore still goes on, and a copy onto "/s" does too.
    const Case cases[] = {
        {DROPEFFECT_MOVE, "/s", "/s", true, false, false, "moved back onto the listed folder"},
        {DROPEFFECT_NONE, "/s", "/s", true, false, false, "no effect onto the listed folder"},
        {DROPEFFECT_COPY, "/s", "/s", true, true, true, "copied into the listed folder: new names"},
        {DROPEFFECT_LINK, "/s", "/s", true, true, true, "links into the listed folder"},
        {DROPEFFECT_MOVE, "/t", "/s", false, true, true, "moved from outside onto another folder"},
        {DROPEFFECT_MOVE, "/s/", "/s", false, true, true, "the folders are compared byte for byte"},
        {DROPEFFECT_MOVE, "/s", "", false, true, true, "nothing listed"},
        {DROPEFFECT_NONE, "/t", "/s", false, true, true, "no effect elsewhere reaches the action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DropGoesOn(c.effect, c.target, c.listed), c.frameGoesOn);
        EXPECT_EQ(ViewDropGoesOn(c.effect, c.fromOwnList), c.viewGoesOn);
    }
    EXPECT_TRUE(ViewDropGoesOn(DROPEFFECT_NONE, false));
}

TEST(EditCommandRules, ByModeSelectionAndClipboard) {
    struct Case {
        int code;
        // In order: the display mode, the subfolder mode (1 when on), the number of selected
        // files, and whether the clipboard holds files.
        EditCommandState state;
        bool enabled;
        const char* why;
    };
    // Cut, copy and delete look at the selection, paste at the clipboard flag, so {0, 0, true}
    // enables paste but not cut.
    const Case cases[] = {
        {kEditCodeCut, {DISPLAY_FILELIST, 0, 1, false}, true, "cut a selected file"},
        {kEditCodeCopy, {DISPLAY_FILETHUMBS, 0, 3, false}, true, "copy from the file thumbnails"},
        {kEditCodeDelete, {DISPLAY_FILELIST, 0, 2, false}, true, "delete selected files"},
        {kEditCodeCut, {DISPLAY_FILELIST, 0, 0, true}, false, "nothing selected"},
        {kEditCodeDelete, {DISPLAY_FILELIST, 0, 0, false}, false, "nothing to delete"},
        {kEditCodePaste, {DISPLAY_FILELIST, 0, 0, true}, true, "paste needs files on the clipboard only"},
        {kEditCodePaste, {DISPLAY_FILELIST, 0, 5, false}, false, "no files on the clipboard"},
        {kEditCodeCopy, {DISPLAY_PAGELIST, 0, 1, true}, false, "the page list"},
        {kEditCodePaste, {DISPLAY_WHOLEPAGE, 0, 1, true}, false, "a page window"},
        {kEditCodePaste, {DISPLAY_SUBFOLDERLIST, 0, 1, true}, false, "the subfolder list"},
        {kEditCodeCut, {DISPLAY_FILELIST, 1, 1, true}, false, "subfolder mode: cut"},
        {kEditCodeCopy, {DISPLAY_FILELIST, 1, 1, true}, false, "subfolder mode: copy"},
        {kEditCodePaste, {DISPLAY_FILELIST, 1, 1, true}, false, "subfolder mode: paste"},
        {kEditCodeDelete, {DISPLAY_FILELIST, 1, 1, true}, false, "subfolder mode: delete"},
        {226, {DISPLAY_FILELIST, 0, 1, true}, false, "not an edit code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CommandUi ui = EditCommandUi(c.code, c.state);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_FALSE(ui.checked);
    }
}

}  // namespace
