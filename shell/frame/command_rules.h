#pragma once
// When the toolbar's and menus' view commands are enabled and checked: pure rules over the
// frame's state, asked by the update handlers during idle time.

#include "shell/command_ui.h"

struct FrameCommandState {
    int leftMode = 10;  // DISPLAY_ value of the left pane
    int rightMode = 7;  // DISPLAY_ value of the right pane
    int nMode = 0;      // [COMMON] nMode: 1 while folders are listed in subfolder mode
    int fileRow = -1;   // the frame's current file row
    int pageRow = -1;   // the frame's current page row
    bool fileListHasRows = false;
    bool fileSelected = false;  // the file list's first selected row holds a record
    bool pageListHasRows = false;
    bool dirListHasRows = false;
    bool busy = false;  // a listing or scan is letting events through
};

// The right-pane commands (file list, file thumbnails, whole file, page list, page thumbnails,
// whole page) by their display mode.
CommandUi RightViewCommandUi(const FrameCommandState& s, int mode);
// "ﾌｧｲﾙﾘｽﾄを保存": enabled when the file list has rows; "ﾍﾟｰｼﾞﾘｽﾄを保存" when the page list has.
CommandUi SaveFileListUi(const FrameCommandState& s);
CommandUi SavePageListUi(const FrameCommandState& s);
// "ｻﾌﾞﾌｫﾙﾀﾞﾘｽﾄを保存する": enabled when the subfolder list has rows.
CommandUi SaveDirListUi(const FrameCommandState& s);
// Page moves need the whole-page window (right mode 2); canMove comes from that window.
CommandUi PageMoveUi(const FrameCommandState& s, bool canMove);
