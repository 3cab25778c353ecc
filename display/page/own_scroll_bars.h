// The scroll bars the page and thumbnail windows make for themselves: GTK's own scrolled
// windows overlay their bars, where these windows lay their contents out around the bars.
#pragma once

#include <wx/settings.h>

class wxScrollBar;
class wxWindow;

struct OwnScrollBars {
    wxScrollBar* horizontal = nullptr;
    wxScrollBar* vertical = nullptr;
};

// Both bars as hidden children of owner: each is shown only when the layout needs it.
OwnScrollBars MakeOwnScrollBars(wxWindow* owner);

// A bar's thickness as the system gives it, else fallback (the bar's own best size).
int BarThickness(wxSystemMetric metric, const wxWindow* win, int fallback);
