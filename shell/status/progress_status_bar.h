#pragma once
// The main window's status bar: three panes whose texts only the frame sets, and a progress
// bar laid over the last pane while a list is built.

#include <wx/statusbr.h>

#include <string>
#include <unordered_map>

class wxGauge;

class CProgressStatusBar : public wxStatusBar {
public:
    explicit CProgressStatusBar(wxWindow* parent);

    // Shows the bar with the range 0..count (the whole count: a folder of 70 000 files must
    // not wrap the range), position 0.
    void ShowProgress(int count);
    void StepProgress();
    // Moves the bar to `position` (kept within its range) in one go.
    void SetProgress(int position);
    void HideProgress();
    // Sets the pane's text; a text wider than its pane widens the pane (pane 0 gives way).
    void SetPaneText(int pane, const wxString& text);
    // The same, painted with the window's next paint instead of at once: for texts set as
    // control goes back to the event loop, which paints the whole window anyway. (A pane
    // text set otherwise is painted at once, so that it shows before a long operation.)
    void SetPaneTextLater(int pane, const wxString& text);

    // Three panes: 0 stretches, 1 and 2 as wide as their longest texts and those shown now.
    void FitPanes();

    wxGauge* Gauge() const { return m_gauge; }

protected:
    void DoUpdateStatusText(int number) override;

private:
    void OnSize(wxSizeEvent& event);
    void PlaceGauge();
    int TextWidth(const std::string& text);

    wxGauge* m_gauge = nullptr;
    bool m_paintLater = false;
    // Widths of texts measured lately: the longest texts are measured again at every pane
    // text, and a listing sets one for each file.
    std::unordered_map<std::string, int> m_textWidths;
};
