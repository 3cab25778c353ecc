#pragma once
// The display-mode, page, rotation, alignment and zoom commands as plain tables: what each
// command asks of the frame, the menus of the menu bar that hold them, and when each is
// enabled and checked. The frame builds its menus from these tables and its handlers look
// the command up here; no window code.

#include "shell/frame/view_command_rules.h"
#include "shell/views/thumb_sync_rules.h"

#include <vector>

enum class ViewCommandKind {
    RightView,   // a: the right pane's display mode
    Refresh,     // list the folder again
    PageMove,    // a: -1 previous, +1 next; b: the window's navigation code
    PageEnd,     // a: -1 first, +1 last; b: the window's navigation code
    Rotate,      // a: degrees to add (0 resets)
    Corner,      // a, b: horizontal and vertical alignment modes
    Zoom,        // a: zoom code, applied with factor 0
    ZoomStep,    // a: -1 in, -2 out (to the next zoom stop)
    ZoomCustom,  // the zoom dialog, zoom code 5
};

struct ViewCommandDef {
    int id;            // command number (shell/command_ids.h)
    const char* text;  // menu text, '&' before the access key
    ViewCommandKind kind;
    int a;
    int b;
    bool checkable;  // the update rule can mark it
};

// The command of a number, or null.
const ViewCommandDef* FindViewCommand(int id);

struct ViewMenuDef {
    const char* title;
    std::vector<int> ids;  // 0: a separator
};
// "表示(&V)", "ﾍﾟｰｼﾞ(&P)", "回転(&R)", "位置合わせ(&A)" and "ｽﾞｰﾑ(&Z)", in menu-bar order.
const std::vector<ViewMenuDef>& ViewMenus();

// Whether a command is enabled and checked. canNavigate: the whole-page window allows the
// move of the command's navigation code.
CommandUi ViewCommandUi(const ViewCommandDef& c, const FrameCommandState& s, const ImageWindowState& w,
                        bool canNavigate);

// The thumbnail window that follows a page move (it brings the shown item into view and
// selects it alone): in the folder mode of the left pane the right pane's thumbnails of the
// shown kind, in the thumbnail modes the left pane of the kind; None for other modes.
ThumbPane PageMoveThumbPane(int leftMode, int rightMode);
