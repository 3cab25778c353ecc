#pragma once
// When the left-pane, refresh, rotation, alignment and zoom commands are enabled and checked:
// pure rules over the frame's state and what the image window of the right pane reports.

#include "shell/frame/command_rules.h"

// What the frame reads from the image window of the right mode (whole page or whole file).
struct ImageWindowState {
    bool hasPages = false;
    bool hasImage = false;
    int rotation = 0;  // the angle the shown page is shown at (its view state, not its record)
    int hAlign = -1;   // alignment modes of the shown image; -1 without one
    int vAlign = -1;
    int zoomCode = -1;  // the window's current zoom code
};

// The left-pane commands (folders 10, file thumbnails 9, page thumbnails 3). selectedFiles:
// the file list's selected rows; listSelected: the frame's selection state.
CommandUi LeftViewCommandUi(const FrameCommandState& s, int mode, int selectedFiles, bool listSelected);
// "最新の情報に更新": folders on the left, the listed file list on the right.
CommandUi ViewRefreshUi(const FrameCommandState& s);
// Turning by 90, 180, 270; 0 resets (shown checked and disabled while nothing is turned).
CommandUi RotateCommandUi(const FrameCommandState& s, const ImageWindowState& w, int angle);
// Showing a corner or the centre: (h, v) alignment modes 0 start, 1 centre, 2 end.
CommandUi ShowCornerCommandUi(const FrameCommandState& s, const ImageWindowState& w, int h, int v);
// A zoom code (fits, fixed percentages, the given factor, the steps -1 and -2).
CommandUi ZoomCommandUi(const FrameCommandState& s, const ImageWindowState& w, int code);
