#pragma once
// The modeless progress window of a file-list scan ("ﾌｧｲﾙﾘｽﾄの作成"). The frame makes it hidden
// before a listing and shows it for a folder of more than 1000 files or a listing that turns
// out slow; "中止" asks the scan to stop at its next step, and so does Escape.

#include "shell/status/list_progress.h"
#include "shell/status/progress_pace.h"

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

class CListProgressDlg : public wxDialog {
public:
    explicit CListProgressDlg(wxWindow* parent);

    void SetKind(int kind, const std::string& caption);
    void SetLine1(const std::string& text);
    void SetLine2(const std::string& text);
    void EnableCancel(bool enable);
    void ResetProgress();
    // done: steps already taken when the dialog comes up during a listing.
    void StartProgress(int total, int done = 0);
    // Lets one pending event through (so that "中止" can arrive), advances the bar and shows the
    // counts and the path below the root folder. 1 go on, 0 cancelled.
    int Step(const std::string& path);
    void ShowCount(int count, const std::string& path);
    // Shows the dialog above the window and paints it at once: the listing holds the loop, and
    // the events it lets through one at a time would leave the new window blank for a while.
    // takeKeyboard: whether it comes up active; without, the keys go on to the window that
    // has them (a path being typed) until the person clicks into the dialog.
    void ShowNow(bool takeKeyboard = true);
    // Paints what changed now, at most once a CProgressPace interval: the listing that calls
    // this returns to no loop that would paint it.
    void PaintWhenDue();

    // A cancel from outside the dialog (the main window closing).
    void RequestCancel() { m_state.Cancel(); }
    // "中止" as a click or Escape gives it: no effect while the button is disabled.
    void PressCancel();
    bool Cancelled() const { return m_state.Cancelled(); }
    const CListProgressState& State() const { return m_state; }
    wxString Line1() const;
    wxString Line2() const;
    wxButton* CancelButton() const { return m_cancel; }
    wxGauge* Gauge() const { return m_gauge; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnActivate(wxActivateEvent& event);

    CListProgressState m_state;
    CProgressPace m_paintPace;
    int m_paints = 0;
    wxStaticText* m_line1 = nullptr;
    wxStaticText* m_line2 = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_cancel = nullptr;
};
