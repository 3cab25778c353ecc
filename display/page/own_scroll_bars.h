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

// Call after setting the bars. GTK keeps drawing a bar's slider where it was when the bar took
// a new position while its window was coming back on screen (a page window shown again after
// the file list, a thumbnail pane listing another folder): the bar holds the new position but
// shows the old one until the next scroll. Once the window's pending events have run, each
// shown bar is moved one step and back, which places its slider; no scroll event is sent.
// pending (a member of the owner) keeps one such pass queued at a time.
void PlaceSlidersWhenShown(wxWindow* owner, const OwnScrollBars& bars, bool& pending);
