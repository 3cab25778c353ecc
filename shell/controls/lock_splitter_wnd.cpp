#include "shell/controls/lock_splitter_wnd.h"

#include "shell/frame/main_frame.h"

CLockSplitterWnd::CLockSplitterWnd(wxWindow* parent, CMainFrame* frame)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3DSASH),
      m_frame(frame) {
    SetMinimumPaneSize(20);
    Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &CLockSplitterWnd::OnSashChanged, this);
}

void CLockSplitterWnd::OnSashChanged(wxSplitterEvent& event) {
    event.Skip();
    if (m_frame != nullptr) {
        m_frame->Relayout();
    }
}
