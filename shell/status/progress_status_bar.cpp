#include "shell/status/progress_status_bar.h"

#include <wx/gauge.h>

#include <algorithm>

namespace {
constexpr int kGaugeId = 101;
}

CProgressStatusBar::CProgressStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE) {
    m_gauge = new wxGauge(this, kGaugeId, 1, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gauge->Hide();
    Bind(wxEVT_SIZE, &CProgressStatusBar::OnSize, this);
}

void CProgressStatusBar::OnSize(wxSizeEvent& event) {
    event.Skip();
    PlaceGauge();
}

void CProgressStatusBar::PlaceGauge() {
    const int count = GetFieldsCount();
    if (count < 1) {
        return;
    }
    wxRect rect;
    // A bar squeezed to a few pixels (while the window is being mapped) has panes of negative
    // size; the gauge keeps its place until the bar is real again.
    if (GetFieldRect(count - 1, rect) && rect.width > 0 && rect.height > 0) {
        m_gauge->SetSize(rect);
    }
}

void CProgressStatusBar::ShowProgress(int count) {
    PlaceGauge();
    m_gauge->SetRange(std::max(count, 1));
    m_gauge->SetValue(0);
    m_gauge->Show();
}

void CProgressStatusBar::StepProgress() {
    const int next = m_gauge->GetValue() + 1;
    if (next <= m_gauge->GetRange()) {
        m_gauge->SetValue(next);
    }
}

void CProgressStatusBar::SetProgress(int position) {
    const int value = std::clamp(position, 0, m_gauge->GetRange());
    if (value != m_gauge->GetValue()) {
        m_gauge->SetValue(value);
    }
}

void CProgressStatusBar::HideProgress() {
    m_gauge->SetValue(0);
    m_gauge->Hide();
}

void CProgressStatusBar::SetPaneTextLater(int pane, const wxString& text) {
    m_paintLater = true;
    SetStatusText(text, pane);
    m_paintLater = false;
}

void CProgressStatusBar::DoUpdateStatusText(int number) {
    if (!m_paintLater) {
        wxStatusBar::DoUpdateStatusText(number);
        return;
    }
    wxRect rect;
    if (GetFieldRect(number, rect)) {
        Refresh(true, &rect);
    }
}
