#pragma once
// The frame's splitter: when the user lets go of the bar, the frame lays its panes out again.

#include <wx/splitter.h>

class CMainFrame;

class CLockSplitterWnd : public wxSplitterWindow {
public:
    CLockSplitterWnd(wxWindow* parent, CMainFrame* frame);

private:
    void OnSashChanged(wxSplitterEvent& event);

    CMainFrame* m_frame;
};
