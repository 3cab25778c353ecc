/*
 * Passes requests from callers to m_model and brings the scroll bars and the picture in line with
 * the outcome. Operations that depend on the window's size go through WithGeometry, which measures
 * the window, runs the operation and then calls SyncView. Opening, closing and wheel scrolling
 * skip the measuring, and NextZoomStop measures but has nothing to show. PlaceBars and ImageArea
 * read the layout and bar sizes back from the model, so they follow its last result.
 */
#include "display/page/page_show_wnd.h"

#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "display/page/own_scroll_bars.h"

// The base is default-constructed so that the background style is set before Create makes the
// native window. Full repaint on resize suits a centred page, which shifts with the size, and
// wxWANTS_CHARS lets keys such as Tab and Enter reach the key handler.
CPageShowWnd::CPageShowWnd(wxWindow* parent, wxWindowID id, const wxString& name) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, name);
    // Made before any handler is bound, because UpdateGeometry and PlaceBars use both bars without
    // a null test.
    const OwnScrollBars bars = MakeOwnScrollBars(this);
    m_hbar = bars.horizontal;
    m_vbar = bars.vertical;
    Bind(wxEVT_PAINT, &CPageShowWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CPageShowWnd::OnSize, this);
    // The bars' scroll events come up to this window.
    Bind(wxEVT_SCROLL_LINEUP, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEUP, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &CPageShowWnd::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &CPageShowWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CPageShowWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CPageShowWnd::OnMouseMove, this);
    // wxWidgets requires a window that captures the mouse to handle losing it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPageShowWnd::OnCaptureLost, this);
    Bind(wxEVT_SET_CURSOR, &CPageShowWnd::OnSetCursor, this);
    Bind(wxEVT_KEY_DOWN, &CPageShowWnd::OnKeyDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CPageShowWnd::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CPageShowWnd::OnWheel, this);
}

CPageShowWnd::~CPageShowWnd() {
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
    m_model.SetSink(nullptr);  // the frame may already be going
}

void CPageShowWnd::SetMessageSink(IMessageSink* sink) {
    m_sink = sink;
    m_model.SetSink(sink);
}

// The size is that of the whole client area, bars included, since the bars lie inside it; their
// thickness goes along so that the model can allow for them.
void CPageShowWnd::UpdateGeometry() {
    PageShowGeometry g;
    const wxSize size = GetClientSize();
    g.width = size.x;
    g.height = size.y;
    g.vbarWidth = BarThickness(wxSYS_VSCROLL_X, this, m_vbar->GetBestSize().x);
    g.hbarHeight = BarThickness(wxSYS_HSCROLL_Y, this, m_hbar->GetBestSize().y);
    const wxSize dpi = GetDPI();
    // Falls back to 96 when no usable resolution is reported.
    g.screenDpi = dpi.x > 0 ? dpi.x : 96;
    m_model.SetGeometry(g);
}

wxRect CPageShowWnd::ImageArea() const {
    const PageShowLayout& l = m_model.Layout();
    const PageShowGeometry& g = m_model.Geometry();
    const wxSize size = GetClientSize();
    // A client width of 800 with a 17 pixel vertical bar leaves 783. The lower bound of 0 covers a
    // window narrower than its bar.
    return wxRect(0, 0, std::max(0, size.x - (l.vbarShown ? g.vbarWidth : 0)),
                  std::max(0, size.y - (l.hbarShown ? g.hbarHeight : 0)));
}

void CPageShowWnd::PlaceBars() {
    const PageShowLayout& l = m_model.Layout();
    const PageShowGeometry& g = m_model.Geometry();
    const wxRect area = ImageArea();
    if (l.hbarShown) {
        m_hbar->SetSize(0, area.height, area.width, g.hbarHeight);
        // The thumb is the client size and the range the display size, so the bar's last position
        // is their difference: 2000 and 500 give 1500, the same maximum that the model's Scroll
        // uses.
        m_hbar->SetScrollbar(l.hPos, l.clientWidth, l.displayWidth, l.clientWidth);
    }
    if (l.vbarShown) {
        m_vbar->SetSize(area.width, 0, g.vbarWidth, area.height);
        m_vbar->SetScrollbar(l.vPos, l.clientHeight, l.displayHeight, l.clientHeight);
    }
    // Shown or hidden only after placing, so a bar appears with its new size and range.
    m_hbar->Show(l.hbarShown);
    m_vbar->Show(l.vbarShown);
    PlaceSlidersWhenShown(this, OwnScrollBars{m_hbar, m_vbar}, m_slidersPending);
}

void CPageShowWnd::SyncView() {
    PlaceBars();
    Refresh(false);
}

// The view is brought up to date whatever the result, as in the other operations here.
int CPageShowWnd::OpenFile(const char* path, int count, PageRecord** pages) {
    const int r = m_model.OpenFile(path, count, pages);
    SyncView();
    return r;
}

int CPageShowWnd::CloseFile() {
    const int r = m_model.CloseFile();
    SyncView();
    return r;
}

template <class Op>
int CPageShowWnd::WithGeometry(Op op) {
    // Has to come first: a fit worked out from an earlier window size would give the wrong factor.
    UpdateGeometry();
    const int r = op();
    SyncView();
    return r;
}

int CPageShowWnd::GoToPage(int n) {
    // The busy cursor lasts until the function returns, so it covers the bar update too.
    wxBusyCursor wait;
    return WithGeometry([&] { return m_model.GoToPage(n); });
}

int CPageShowWnd::StepPage(int delta) {
    return WithGeometry([&] { return m_model.StepPage(delta); });
}

int CPageShowWnd::GoToEndPage(int dir) {
    return WithGeometry([&] { return m_model.GoToEndPage(dir); });
}

int CPageShowWnd::SelectPage(int n) {
    return WithGeometry([&] { return m_model.SelectPage(n); });
}

int CPageShowWnd::Rotate(int degrees) {
    wxBusyCursor wait;
    return WithGeometry([&] { return m_model.Rotate(degrees); });
}

int CPageShowWnd::SetZoom(int code, float factor) {
    wxBusyCursor wait;
    return WithGeometry([&] { return m_model.SetZoom(code, factor); });
}

int CPageShowWnd::NextZoomStop(int direction, float* factor) {
    // The stops include the fits, which depend on the window's current size.
    UpdateGeometry();
    return m_model.NextZoomStop(direction, factor);
}

int CPageShowWnd::SetScrollAlign(int hMode, int vMode) {
    return WithGeometry([&] { return m_model.SetScrollAlign(hMode, vMode); });
}

void CPageShowWnd::SetShowEnabled(bool on) {
    m_model.SetShowEnabled(on);
    Refresh(false);
}

int CPageShowWnd::ScrollByWheel(int delta) {
    // Scrolling works on the sizes already in the layout, so nothing is measured.
    const int r = m_model.ScrollByWheel(delta);
    SyncView();
    return r;
}

int CPageShowWnd::ApplyG34BlackIs0(int option) {
    return WithGeometry([&] { return m_model.ApplyG34BlackIs0(option); });
}
