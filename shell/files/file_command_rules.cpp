/*
 * Rules out mode and pane first, so each command is left with one condition of its own.
 */
#include "shell/files/file_command_rules.h"

#include "display/window_messages.h"

CommandUi EditCommandUi(int code, const EditCommandState& s) {
    if (s.nMode != 0) return CommandUi{};
    if (s.rightMode != DISPLAY_FILELIST && s.rightMode != DISPLAY_FILETHUMBS) return CommandUi{};
    switch (code) {
        case kEditCodeCut:
        case kEditCodeCopy:
        case kEditCodeDelete:
            return CommandUi{s.selectedFiles > 0, false};
        case kEditCodePaste:
            return CommandUi{s.clipboardHasFiles, false};
        default:
            // An unknown code gets the same answer as a wrong pane.
            return CommandUi{};
    }
}
