#include "shell/status/list_progress_dlg.h"

#include "core/util/dispatch_hook.h"
#include "platform/text.h"

#include <climits>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
constexpr int kLine1Id = 1003;
constexpr int kLine2Id = 1019;
constexpr int kGaugeId = 1042;

wxString ToWx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}
}  // namespace

CListProgressDlg::CListProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx(kListProgressCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_line1 = new wxStaticText(this, kLine1Id, wxString(), wxDefaultPosition, wxSize(360, -1),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    // A path may hold '&': show it as it is, never as a mnemonic.
    m_line2 = new wxStaticText(this, kLine2Id, wxString(), wxDefaultPosition, wxSize(360, -1),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_gauge = new wxGauge(this, kGaugeId, 1, wxDefaultPosition, wxSize(360, -1));
    m_cancel = new wxButton(this, wxID_CANCEL, ToWx(kListProgressCancel));
    sizer->Add(m_line1, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_line2, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_cancel, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    m_gauge->Hide();
    // A run without end: the first call paints, later ones once an interval has passed.
    m_paintPace.Begin(INT_MAX);
    Bind(wxEVT_BUTTON, &CListProgressDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CListProgressDlg::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &CListProgressDlg::OnCharHook, this);
    Bind(wxEVT_ACTIVATE, &CListProgressDlg::OnActivate, this);
    CentreOnParent();
}

void CListProgressDlg::SetKind(int kind, const std::string& caption) {
    m_state.SetKind(kind, caption);
    SetTitle(ToWx(caption));
}

void CListProgressDlg::SetLine1(const std::string& text) {
    m_line1->SetLabelText(ToWx(text));
}
void CListProgressDlg::SetLine2(const std::string& text) {
    m_line2->SetLabelText(ToWx(DisplayName(text)));
}
wxString CListProgressDlg::Line1() const {
    return m_line1->GetLabelText();
}
wxString CListProgressDlg::Line2() const {
    return m_line2->GetLabelText();
}
void CListProgressDlg::EnableCancel(bool enable) {
    m_cancel->Enable(enable);
    // Until now the dialog held nothing that takes the keyboard, so GTK gave the keys to no
    // widget of it and Escape reached no handler: the button takes them. Only in a dialog that
    // has the keyboard: wx would report the button focused while the keys go elsewhere, and a
    // dialog activated later gives its first control the keyboard itself.
    if (enable && IsShown() && IsActive()) {
        m_cancel->SetFocus();
    }
}

void CListProgressDlg::ResetProgress() {
    m_state.ResetProgress();
    m_gauge->SetValue(0);
    m_gauge->Hide();
}

void CListProgressDlg::StartProgress(int total, int done) {
    if (!m_state.StartProgress(total, done)) {
        return;
    }
    m_gauge->SetRange(std::max(total, 1));
    m_gauge->SetValue(m_state.Counter());
    m_gauge->Show();
    Layout();
    if (m_state.Counter() > 0) {
        SetLine1(ProgressFileLine(m_state.Counter(), m_state.Total()));
    }
}

void CListProgressDlg::ShowNow(bool takeKeyboard) {
    if (takeKeyboard) {
        // Escape must reach the dialog (GTK's raise of a window also activates it).
        Show();
        Raise();
    } else if (!IsShown()) {
        // A dialog of the window stays above it without being raised.
        ShowWithoutActivating();
    }
    Update();
}

void CListProgressDlg::PaintWhenDue() {
    if (m_paintPace.Step(++m_paints)) {
        Update();
    }
}

int CListProgressDlg::Step(const std::string& path) {
    DispatchPendingMessage();
    if (m_gauge->GetValue() < m_gauge->GetRange()) {
        m_gauge->SetValue(m_gauge->GetValue() + 1);
    }
    std::string line1;
    std::string line2;
    const bool goOn = m_state.Step(path, line1, line2);
    SetLine1(line1);
    SetLine2(line2);
    PaintWhenDue();
    return goOn ? 1 : 0;
}

void CListProgressDlg::ShowCount(int count, const std::string& path) {
    std::string line1;
    std::string line2;
    m_state.ShowCount(count, path, line1, line2);
    SetLine1(line1);
    SetLine2(line2);
}

void CListProgressDlg::PressCancel() {
    // The window stays until the frame ends the listing; the scan stops at its next step.
    if (m_cancel->IsThisEnabled()) {
        m_state.Cancel();
    }
}

void CListProgressDlg::OnCancel(wxCommandEvent&) {
    PressCancel();
}

void CListProgressDlg::OnCharHook(wxKeyEvent& event) {
    // Escape is "中止"; a modeless dialog has no loop of its own that would end on it.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        PressCancel();
        return;
    }
    event.Skip();
}

void CListProgressDlg::OnActivate(wxActivateEvent& event) {
    event.Skip();
    // A dialog that came up without the keyboard gets it with a click into it. The listing lets
    // no call queued for later run, so the button takes the keys now, or Escape reaches nothing.
    if (event.GetActive() && m_cancel->IsThisEnabled() && wxWindow::FindFocus() != m_cancel) {
        m_cancel->SetFocus();
    }
}

void CListProgressDlg::OnCloseWindow(wxCloseEvent& event) {
    // Closing the window by its frame button is a cancel request, never a destruction under
    // the scan that still reports to it.
    if (event.CanVeto()) {
        event.Veto();
        if (m_cancel->IsThisEnabled()) {
            m_state.Cancel();
        }
        return;
    }
    event.Skip();
}
