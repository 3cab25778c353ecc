#include "shell/controls/pane_caption_wnd.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace {

// The captions' pictures are the theme's icons of the same meaning, so that they follow
// the desktop's theme.
wxArtID ArtFor(int bitmapId) {
    switch (bitmapId) {
        case 182:
            return wxART_FOLDER;
        case 208:
            return wxART_FOLDER_OPEN;
        case 177:
            return wxART_REPORT_VIEW;
        case 180:
            return wxART_LIST_VIEW;
        case 178:
        case 181:
            return wxART_NORMAL_FILE;
        case 179:
        case 200:
            return wxART_FIND;
        default:
            return wxArtID();
    }
}

// The smallest width and height a pane's child is laid out at.
constexpr int kPaneChildMin = 120;

}  // namespace

wxBitmap CPaneCaptionWnd::BitmapFor(int bitmapId) {
    const wxArtID art = ArtFor(bitmapId);
    if (art.empty()) {
        return wxNullBitmap;
    }
    return wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16));
}

CPaneCaptionWnd::CPaneCaptionWnd(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(-1, 18), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_font = wxFont(wxFontInfo(9).FaceName("IPAPGothic"));
    if (!m_font.IsOk()) {
        m_font = *wxNORMAL_FONT;
    }
    SetMinSize(wxSize(-1, m_height));
    Bind(wxEVT_PAINT, &CPaneCaptionWnd::OnPaint, this);
}

CPaneCaptionWnd* CPaneCaptionWnd::CreateForPane(wxWindow* pane, wxWindowID id, int bitmapId,
                                                const char* text) {
    auto* caption = new CPaneCaptionWnd(pane, id);
    caption->SetStyle(10);
    caption->SetBitmap(bitmapId);
    caption->SetText(wxString::FromUTF8(text));
    return caption;
}

void CPaneCaptionWnd::LayoutPane(const wxSize& client, const std::vector<wxWindow*>& children) {
    SetSize(0, 0, client.x, m_height);
    // A list or tree needs room for its header and both scroll bars, or GTK lays the bars out
    // at negative sizes; in a smaller pane the child keeps that room and is clipped.
    const int width = std::max(client.x, kPaneChildMin);
    const int height = std::max(client.y - m_height, kPaneChildMin);
    for (wxWindow* child : children) {
        child->SetSize(0, m_height, width, height);
    }
}

void CPaneCaptionWnd::SetBitmap(int bitmapId) {
    m_bitmapId = bitmapId;
    m_bitmap = BitmapFor(bitmapId);
    Refresh();
}

int CPaneCaptionWnd::SetText(const wxString& text) {
    m_text = text;
    SetLabel(text);
    Refresh();
    Update();
    return 0;
}

void CPaneCaptionWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);

    int textLeft = 0;
    if (m_bitmap.IsOk()) {
        // Centred vertically; a picture taller than the bar is clipped at both edges.
        const int y = (size.y - m_bitmap.GetHeight()) / 2;
        dc.DrawBitmap(m_bitmap, 0, y, true);
        textLeft = m_bitmap.GetWidth();
    }
    const wxRect area(textLeft + 1, 1, size.x - textLeft - 2, size.y - 2);
    dc.SetFont(m_font);
    dc.SetTextForeground(IsThisEnabled() ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.SetClippingRegion(area);
    const wxSize extent = dc.GetTextExtent(m_text);
    if (IsThisEnabled()) {
        dc.DrawText(m_text, area.x, area.y + (area.height - extent.y) / 2);
    } else {
        dc.DrawText(m_text, area.x + (area.width - extent.x) / 2, area.y + (area.height - extent.y) / 2);
    }
    dc.DestroyClippingRegion();
}
