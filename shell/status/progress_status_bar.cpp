#include "shell/status/progress_status_bar.h"

#include <wx/dcclient.h>
#include <wx/gauge.h>

#include <algorithm>

#include "shell/status/status_panes.h"

namespace {
constexpr int kGaugeId = 101;
constexpr int kPaneCount = 3;
// The bar draws a pane's text 2 pixels in from its edge and cuts it 2 pixels before the other
// edge; GTK moves the text one pixel more to the right.
constexpr int kPaneTextMarginPx = 3;
constexpr size_t kKeptTextWidths = 64;
}  // namespace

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

void CProgressStatusBar::SetPaneText(int pane, const wxString& text) {
    SetStatusText(text, pane);
    if (pane > 0) FitPanes();
}

void CProgressStatusBar::SetPaneTextLater(int pane, const wxString& text) {
    m_paintLater = true;
    SetStatusText(text, pane);
    m_paintLater = false;
    if (pane > 0) FitPanes();
}

int CProgressStatusBar::TextWidth(const std::string& text) {
    const auto known = m_textWidths.find(text);
    if (known != m_textWidths.end()) return known->second;
    if (m_textWidths.size() >= kKeptTextWidths) m_textWidths.clear();
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int width = dc.GetTextExtent(wxString::FromUTF8(text)).x;
    m_textWidths.emplace(text, width);
    return width;
}

void CProgressStatusBar::FitPanes() {
    if (GetFieldsCount() != kPaneCount) SetFieldsCount(kPaneCount);
    const auto measure = [this](const std::string& text) { return TextWidth(text); };
    std::array<std::string, kPaneCount> shown;
    for (int i = 0; i < kPaneCount; ++i) shown[size_t(i)] = GetStatusText(i).utf8_string();
    // The grip is reserved also while the window is maximised (and shows none), so that the
    // panes keep their place when the window is restored.
    const StatusPaneFrame frame{GetBorderX(), kPaneTextMarginPx,
                                HasFlag(wxSTB_SIZEGRIP) ? GetSizeGripRect().width : 0};
    const std::array<int, kPaneCount> widths = StatusPaneWidths(measure, shown, frame);
    bool same = true;
    for (int i = 0; i < kPaneCount; ++i) same = same && GetStatusWidth(i) == widths[size_t(i)];
    if (same) return;
    SetStatusWidths(kPaneCount, widths.data());
    PlaceGauge();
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
