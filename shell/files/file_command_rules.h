#pragma once
// When the edit commands (cut, copy, paste, delete) are enabled: a pure rule over what the
// frame knows, asked by their update handlers.

#include "shell/command_ui.h"

// The update codes of the four commands.
inline constexpr int kEditCodeCut = 222;
inline constexpr int kEditCodeCopy = 223;
inline constexpr int kEditCodePaste = 224;
inline constexpr int kEditCodeDelete = 225;

struct EditCommandState {
    int rightMode = 7;      // DISPLAY_ value of the right pane
    int nMode = 0;          // [COMMON] nMode: not 0 in subfolder mode
    int selectedFiles = 0;  // selected rows of the file list
    bool clipboardHasFiles = false;
};

// Disabled unless the right pane shows the file list or the file thumbnails, and always in
// subfolder mode; cut, copy and delete need a selected file, paste files on the clipboard.
CommandUi EditCommandUi(int code, const EditCommandState& s);
