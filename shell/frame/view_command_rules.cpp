/*
 * Works out the enabled and checked flags of the view commands from the two pane modes and a
 * snapshot of the image window. The rotation, corner and zoom rules share ImageMode as their gate,
 * because the values they compare come from the image window of those two modes.
 */
#include "shell/frame/view_command_rules.h"

#include "display/window_messages.h"

namespace {

bool ImageMode(const FrameCommandState& s) {
    return s.rightMode == DISPLAY_WHOLEPAGE || s.rightMode == DISPLAY_WHOLEFILE;
}

}  // namespace

CommandUi LeftViewCommandUi(const FrameCommandState& s, int mode, int selectedFiles, bool listSelected) {
    CommandUi ui;
    ui.checked = s.leftMode == mode;
    const int r = s.rightMode;
    switch (mode) {
        case DISPLAY_FOLDERS:
            ui.enabled = true;
            break;
        case DISPLAY_FILETHUMBS:
            ui.enabled = r == DISPLAY_WHOLEPAGE || r == DISPLAY_PAGETHUMBS || r == DISPLAY_PAGELIST ||
                         r == DISPLAY_WHOLEFILE || (r == DISPLAY_FILELIST && s.fileListHasRows);
            break;
        case DISPLAY_PAGETHUMBS:
            // A file list on the right needs a selected file: selectedFiles = 2 enables the
            // command, 0 disables it.
            ui.enabled = r == DISPLAY_WHOLEPAGE || r == DISPLAY_PAGELIST || r == DISPLAY_WHOLEFILE ||
                         (r == DISPLAY_FILELIST && selectedFiles > 0) ||
                         (r == DISPLAY_FILETHUMBS && listSelected);
            break;
        default:
            break;
    }
    return ui;
}

CommandUi ViewRefreshUi(const FrameCommandState& s) {
    return CommandUi{s.leftMode == DISPLAY_FOLDERS && s.rightMode == DISPLAY_FILELIST && s.fileListHasRows,
                     false};
}

CommandUi RotateCommandUi(const FrameCommandState& s, const ImageWindowState& w, int angle) {
    if (!ImageMode(s) || !w.hasPages) return CommandUi{};
    if (angle == 0) return CommandUi{w.rotation != 0, w.rotation == 0};
    // At rotation 90 the 90 command is enabled and checked, while 180 and 270 are enabled and
    // unchecked.
    return CommandUi{true, w.rotation == angle};
}

CommandUi ShowCornerCommandUi(const FrameCommandState& s, const ImageWindowState& w, int h, int v) {
    if (!ImageMode(s)) return CommandUi{};
    // hasImage guards the check as well, so no corner is marked without an image.
    return CommandUi{w.hasImage, w.hasImage && w.hAlign == h && w.vAlign == v};
}

CommandUi ZoomCommandUi(const FrameCommandState& s, const ImageWindowState& w, int code) {
    return CommandUi{ImageMode(s), ImageMode(s) && w.zoomCode == code};
}
