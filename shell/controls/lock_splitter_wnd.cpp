/*
 * Passes the end of a bar move on to the callback given at construction.
 */
#include "shell/controls/lock_splitter_wnd.h"

#include <utility>

CLockSplitterWnd::CLockSplitterWnd(wxWindow* parent, std::function<void()> onSashMoved)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH),
      m_onSashMoved(std::move(onSashMoved)) {
    // Above zero, so that dragging the bar to an edge cannot unsplit the window.
    SetMinimumPaneSize(20);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &CLockSplitterWnd::OnSashChanged, this);
}

void CLockSplitterWnd::OnSashChanged(wxSplitterEvent& event) {
    event.Skip();
    if (m_onSashMoved) {
        m_onSashMoved();
    }
}
