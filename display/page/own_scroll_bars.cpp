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

int BarThickness(wxSystemMetric metric, const wxWindow* win, int fallback) {
    const int m = wxSystemSettings::GetMetric(metric, win);
    return m > 0 ? m : fallback;
}
