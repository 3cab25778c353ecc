// CColorSwatch: a small static area filled with one solid colour, which a settings dialog
// shows beside its colour button and repaints when the user picks another colour.
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <cstdint>

class CColorSwatch : public wxWindow {
public:
    // Starts in the button-face colour of the desktop theme.
    CColorSwatch(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);

    // Shows `color` (red + green * 256 + blue * 65536, as the settings files hold colours,
    // which is wxColour's RGB number) and repaints the whole area. 0.
    int SetColor(uint32_t color);
    uint32_t GetColor() const { return m_color; }

private:
    void OnPaint(wxPaintEvent& event);

    uint32_t m_color = 0;
};
