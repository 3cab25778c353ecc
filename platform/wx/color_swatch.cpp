/*
 * Keeps one colour number and fills the client area with it at each paint; SetColor stores a new
 * number and requests the repaint.
 */
#include "platform/wx/color_swatch.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

CColorSwatch::CColorSwatch(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN) {
    // wxAutoBufferedPaintDC needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_color = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB();
    Bind(wxEVT_PAINT, &CColorSwatch::OnPaint, this);
}

int CColorSwatch::SetColor(uint32_t color) {
    m_color = color;
    Refresh();
    return 0;
}

void CColorSwatch::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour colour(static_cast<unsigned long>(m_color));
    dc.SetBrush(wxBrush(colour));
    // DrawRectangle outlines with the pen, so it matches the fill.
    dc.SetPen(wxPen(colour));
    dc.DrawRectangle(GetClientRect());
}
