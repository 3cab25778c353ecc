#pragma once
// How wide the status bar's panes are. Pane 0 stretches; panes 1 and 2 are as wide as the
// widest of the texts they are made for and of the text they show now, so that no page
// number, size or zoom is cut.

#include <array>
#include <functional>
#include <string>

// The room a pane takes around its text, in pixels.
struct StatusPaneFrame {
    int borderPx = 0;      // the bar's border on each side of a pane
    int textMarginPx = 0;  // between the pane's edge and its text, on each side
    int gripPx = 0;        // taken from the last pane by the size grip
};

// The width in pixels of a text (UTF-8) in the bar's font.
using StatusTextWidth = std::function<int(const std::string&)>;

// The widths to give the three panes (-1: stretches), for the texts shown now.
std::array<int, 3> StatusPaneWidths(const StatusTextWidth& measure, const std::array<std::string, 3>& shown,
                                    const StatusPaneFrame& frame);
