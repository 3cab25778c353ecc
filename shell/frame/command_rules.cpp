/*
 * Works out from the frame's state whether view, save and page-move commands are enabled and
 * checked. RightViewCommandUi checks the mode the right pane shows, then the left pane's mode
 * picks one of three rule functions to decide on enabling. Nothing here changes the state, so the
 * calls need no order.
 */
#include "shell/frame/command_rules.h"

#include "display/window_messages.h"

namespace {

bool RightEnabledWithTree(const FrameCommandState& s, int mode) {
    switch (mode) {
        case DISPLAY_WHOLEPAGE:
            // Rows count from 0 and -1 means none, so row 0 enables the command.
            return s.pageRow >= 0;
        case DISPLAY_PAGETHUMBS:
        case DISPLAY_PAGELIST:
            return s.fileSelected;
        case DISPLAY_FILELIST:
            return true;
        case DISPLAY_FILETHUMBS:
            return s.fileListHasRows;
        case DISPLAY_WHOLEFILE:
            return s.fileRow >= 0;
        default:
            return false;
    }
}

bool RightEnabledWithFileThumbs(const FrameCommandState& s, int mode) {
    // Any nonzero nMode disables every mode here, unlike beside the folder tree, where nMode is
    // not consulted.
    if (s.nMode != 0) {
        return false;
    }
    switch (mode) {
        case DISPLAY_PAGETHUMBS:
        case DISPLAY_PAGELIST:
            return s.fileSelected;
        case DISPLAY_FILELIST:
            return true;
        case DISPLAY_WHOLEFILE:
            // A current file row is not enough: with fileRow 3 this is enabled from
            // DISPLAY_FILELIST but disabled from DISPLAY_PAGELIST.
            return (s.rightMode == DISPLAY_FILELIST || s.rightMode == DISPLAY_WHOLEFILE) && s.fileRow >= 0;
        default:
            return false;
    }
}

bool RightEnabledWithPageThumbs(const FrameCommandState& s, int mode) {
    if (s.nMode != 0) {
        return false;
    }
    switch (mode) {
        case DISPLAY_WHOLEPAGE:
            return s.pageRow >= 0;
        case DISPLAY_PAGELIST:
            return s.fileSelected;
        default:
            return false;
    }
}

}  // namespace

CommandUi RightViewCommandUi(const FrameCommandState& s, int mode) {
    CommandUi ui;
    // Set apart from enabling, so a command can be checked and disabled at once.
    ui.checked = s.rightMode == mode;
    switch (s.leftMode) {
        case DISPLAY_FOLDERS:
            ui.enabled = RightEnabledWithTree(s, mode);
            break;
        case DISPLAY_FILETHUMBS:
            ui.enabled = RightEnabledWithFileThumbs(s, mode);
            break;
        case DISPLAY_PAGETHUMBS:
            ui.enabled = RightEnabledWithPageThumbs(s, mode);
            break;
        default:
            ui.enabled = false;
            break;
    }
    return ui;
}

CommandUi SaveFileListUi(const FrameCommandState& s) {
    return CommandUi{s.fileListHasRows, false};
}

CommandUi SavePageListUi(const FrameCommandState& s) {
    return CommandUi{s.pageListHasRows, false};
}

CommandUi SaveDirListUi(const FrameCommandState& s) {
    return CommandUi{s.dirListHasRows, false};
}

CommandUi PageMoveUi(const FrameCommandState& s, bool canMove) {
    // A true canMove has no effect while the right pane shows another mode.
    return CommandUi{s.rightMode == DISPLAY_WHOLEPAGE && canMove, false};
}
