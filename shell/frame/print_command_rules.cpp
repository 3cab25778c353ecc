/*
 * Turns a snapshot of the right pane's mode, selections and rows into the enabled state of the
 * print commands. The rules build their result through Enabled, which sets that one field and
 * leaves the rest of CommandUi at its defaults.
 */
#include "shell/frame/print_command_rules.h"

#include "display/window_messages.h"

namespace {
CommandUi Enabled(bool on) {
    CommandUi ui;
    ui.enabled = on;
    return ui;
}
}  // namespace

CommandUi PrintSelectedFilesUi(const PrintCommandState& s) {
    // With two files selected but the whole page on the right, mode is false and the command is
    // disabled.
    const bool mode = s.rightMode == DISPLAY_FILELIST || s.rightMode == DISPLAY_FILETHUMBS ||
                      s.rightMode == DISPLAY_WHOLEFILE;
    return Enabled(mode && s.selectedFiles > 0);
}

CommandUi PrintSelectedPagesUi(const PrintCommandState& s) {
    const bool mode = s.rightMode == DISPLAY_WHOLEPAGE || s.rightMode == DISPLAY_PAGETHUMBS ||
                      s.rightMode == DISPLAY_PAGELIST;
    return Enabled(mode && s.selectedPages > 0);
}

CommandUi PrintShownPageUi(const PrintCommandState& s) {
    const bool mode = s.rightMode == DISPLAY_WHOLEPAGE || s.rightMode == DISPLAY_WHOLEFILE;
    return Enabled(mode && s.shownPageDisplayable);
}

CommandUi PrintFileThumbsUi(const PrintCommandState& s) {
    return Enabled(s.fileListHasRows);
}

CommandUi PrintPageThumbsUi(const PrintCommandState& s) {
    return Enabled(s.pageListHasRows);
}

CommandUi PrintAlwaysUi() {
    return Enabled(true);
}
