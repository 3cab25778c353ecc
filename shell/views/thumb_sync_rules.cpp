/*
 * Answers questions about pairs of pane modes from the arguments alone: which thumbnails follow a
 * list, which list or image window follows a click, and what the left pane shows. No state is
 * kept, so the callers do all the window work.
 */
#include "shell/views/thumb_sync_rules.h"

#include "display/window_messages.h"

// A pair not named here returns the defaults, with pane None. Beside the folder tree both flags
// stay false, so the right-hand thumbnails copy the list's whole selection and do not scroll.
ListToThumbs ListToThumbsRule(int leftMode, int rightMode) {
    ListToThumbs r;
    if (leftMode == DISPLAY_PAGETHUMBS && rightMode == DISPLAY_PAGELIST) {
        r.pane = ThumbPane::LeftPage;
        r.pageRow = true;
        r.scrollToRow = true;
    } else if (leftMode == DISPLAY_FILETHUMBS && rightMode == DISPLAY_FILELIST) {
        r.pane = ThumbPane::LeftFile;
        r.scrollToRow = true;
        r.selectOnlyRow = true;
    } else if (leftMode == DISPLAY_FOLDERS && rightMode == DISPLAY_FILELIST) {
        r.pane = ThumbPane::RightFile;
    } else if (leftMode == DISPLAY_FOLDERS && rightMode == DISPLAY_PAGELIST) {
        r.pane = ThumbPane::RightPage;
        r.pageRow = true;
    }
    return r;
}

ThumbList ThumbClickList(int leftMode, bool pageWindow) {
    // pageWindow is not consulted in this mode.
    if (leftMode == DISPLAY_PAGETHUMBS) {
        return ThumbList::Page;
    }
    if (leftMode == DISPLAY_FILETHUMBS || leftMode == DISPLAY_FOLDERS) {
        return pageWindow ? ThumbList::Page : ThumbList::File;
    }
    return ThumbList::None;
}

int ThumbClickImageMode(int leftMode, int rightMode) {
    if (leftMode == DISPLAY_PAGETHUMBS && rightMode == DISPLAY_WHOLEPAGE) {
        return DISPLAY_WHOLEPAGE;
    }
    if (leftMode == DISPLAY_FILETHUMBS && rightMode == DISPLAY_WHOLEFILE) {
        return DISPLAY_WHOLEFILE;
    }
    return 0;
}

LeftPaneRow LeftPaneOf(int mode) {
    switch (mode) {
        case DISPLAY_FOLDERS:
            return {ThumbPane::None, true, 182, " フォルダ"};
        case DISPLAY_FILETHUMBS:
            return {ThumbPane::LeftFile, false, 178, " ファイル縮小"};
        case DISPLAY_PAGETHUMBS:
            return {ThumbPane::LeftPage, false, 181, " ページ縮小"};
        default:
            // Shares picture 182 with the folder tree; tree being false and the empty caption tell
            // them apart.
            return {ThumbPane::None, false, 182, ""};
    }
}
