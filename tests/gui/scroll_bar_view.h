// A scroll bar as the screen shows it: where its slider is drawn, read back from the X server,
// for tests that check the bar shows the place the view is at (GTK may draw an old one).
#pragma once

#include <wx/scrolbar.h>
#include <wx/window.h>

#include "tests/gui/gui_support.h"

namespace guitest {

// The first and last pixel of the slider along the bar's middle line, from the bar's start
// (Adwaita draws the slider dark on a light trough); {-1, -1} when no slider shows.
struct SliderSpan {
    int first = -1;
    int last = -1;
};

inline SliderSpan SliderOnScreen(const wxScrollBar* bar) {
    // The window's pending events first (they may set the bar again), then a paint of a corner
    // of its owner, away from the bars: the bar's own pending draw is done in the same frame,
    // and the screen shows what a person sees once the window is idle.
    Pump();
    Repaint(bar->GetParent(), wxRect(0, 0, 1, 1));
    const wxImage img = ScreenImage(wxRect(bar->ClientToScreen(wxPoint(0, 0)), bar->GetClientSize()));
    const bool vertical = bar->HasFlag(wxSB_VERTICAL);
    const int length = vertical ? img.GetHeight() : img.GetWidth();
    SliderSpan span;
    for (int i = 0; i < length; ++i) {
        const int x = vertical ? img.GetWidth() / 2 : i;
        const int y = vertical ? i : img.GetHeight() / 2;
        if (img.GetRed(x, y) < 160 && img.GetGreen(x, y) < 160 && img.GetBlue(x, y) < 160) {
            if (span.first < 0) span.first = i;
            span.last = i;
        }
    }
    return span;
}

// The window's own bar of the style (wxSB_HORIZONTAL or wxSB_VERTICAL), or nullptr.
inline wxScrollBar* OwnBar(const wxWindow* window, long style) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* bar = dynamic_cast<wxScrollBar*>(child); bar != nullptr && bar->HasFlag(style)) {
            return bar;
        }
    }
    return nullptr;
}

}  // namespace guitest
