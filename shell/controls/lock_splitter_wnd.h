#pragma once
// The frame's splitter: when the user lets go of the bar, the window that holds it lays its
// panes out again.

#include <wx/splitter.h>

#include <functional>

class CLockSplitterWnd : public wxSplitterWindow {
public:
    // onSashMoved runs after each move of the bar (empty: nothing runs).
    CLockSplitterWnd(wxWindow* parent, std::function<void()> onSashMoved);

private:
    void OnSashChanged(wxSplitterEvent& event);

    std::function<void()> m_onSashMoved;
};
