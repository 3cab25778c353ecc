/*
 * Creates a window's two scroll bars hidden, later nudges the shown ones so that their sliders are
 * drawn in place, and measures bar thickness.
 */
#include "display/page/own_scroll_bars.h"

#include <wx/scrolbar.h>

OwnScrollBars MakeOwnScrollBars(wxWindow* owner) {
    OwnScrollBars bars;
    bars.horizontal = new wxScrollBar(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    bars.vertical = new wxScrollBar(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    bars.horizontal->Hide();
    bars.vertical->Hide();
    return bars;
}

void PlaceSlidersWhenShown(wxWindow* owner, const OwnScrollBars& bars, bool& pending) {
    if (pending) return;
    pending = true;
    // Bound to the owner: a window destroyed first takes the call with it.
    owner->CallAfter([bars, &pending] {
        // Cleared before the bars are touched, so a later call can queue a new pass.
        pending = false;
        for (wxScrollBar* bar : {bars.horizontal, bars.vertical}) {
            if (bar == nullptr || !bar->IsShown()) continue;
            const int pos = bar->GetThumbPosition();
            // At 0 the detour goes up, as no position lies below: 0, 1, 0; elsewhere down: 40, 39,
            // 40.
            bar->SetThumbPosition(pos > 0 ? pos - 1 : pos + 1);
            bar->SetThumbPosition(pos);
        }
    });
}

int BarThickness(wxSystemMetric metric, const wxWindow* win, int fallback) {
    const int m = wxSystemSettings::GetMetric(metric, win);
    return m > 0 ? m : fallback;
}
