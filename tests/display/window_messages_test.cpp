/*
 * Compares a table of display, hint, message and child event constants with literal numbers in a
 * single loop, so that renumbering a constant, or shifting a base that offsets are added to, fails
 * under that case's own description.
 */
#include "display/window_messages.h"

#include <gtest/gtest.h>

namespace {

// The numbers are shared with stored settings and with every window: pin a sample of each
// set, including the ones written as a base plus an offset.
TEST(WindowMessagesTest, NumbersKeepTheirValues) {
    struct Case {
        int32_t value, expected;
        const char* why;
    };
    // An entry with an offset pins its base too: HINT_LEFT_FOLDERS + 2 being 222 needs a base of
    // 220, and HINT_LEFT_SWITCH + 1 being 224 needs 223, the number right after it.
    const Case cases[] = {
        {DISPLAY_WHOLEPAGE, 2, "display: whole page"},
        {DISPLAY_FOLDERS, 10, "display: folder tree"},
        {DISPLAY_SUBFOLDERLIST, 25, "display: subfolder list"},
        {HINT_FOLDERSELECTED, -128, "hint: folder selected is negative"},
        {HINT_LEFT_FOLDERS + 2, 222, "hint: left switch to page thumbnails, first half"},
        {HINT_LEFT_SWITCH + 1, 224, "hint: left switch to file thumbnails, second half"},
        {HINT_PRINT_SELECTED + 3, 344, "hint: print preview of selected pages"},
        {kHintTreeRefreshed, 410, "hint: tree relay of code 410"},
        {UM_CHILDEVENT, 0x4C8, "message: child event"},
        {UM_FILELIST_SORTED, 0x4E7, "message: file list sorted"},
        {UM_IMAGE_CONTEXTMENU, 0x4FF, "message: image context menu"},
        {UM_PROGRESS_BEGIN, 0x504, "message: progress begin"},
        {UM_BEGINDRAG, 0x536, "message: begin drag"},
        {UM_SCAN_PROGRESS, 0x658, "message: scan progress"},
        {UM_SCAN_STATUS, 0x66C, "message: scan status"},
        {CHILDEVENT_FILE_DBLCLICK, 129, "child event: file list double click"},
        {CHILDEVENT_PAGE_SELECTED, 138, "child event: page list selection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.value, c.expected);
    }
}

}  // namespace
