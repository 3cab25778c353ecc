#pragma once
// The caption bar across the top of a pane: a small picture and one line of text on the
// button-face colour, cut at the right edge without ellipsis.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <vector>

class CPaneCaptionWnd : public wxWindow {
public:
    CPaneCaptionWnd(wxWindow* parent, wxWindowID id);
    // The caption of a pane as both views make it: drawing style 10, a picture (0: none) and
    // a text.
    static CPaneCaptionWnd* CreateForPane(wxWindow* pane, wxWindowID id, int bitmapId, const char* text);
    // Lays out a pane of the given client size: this bar across the top, each child below it
    // over the rest.
    void LayoutPane(const wxSize& client, const std::vector<wxWindow*>& children);

    void SetStyle(int style) { m_style = style; }
    // A picture id of the panes (182 folders, 178 file thumbnails, 181 page thumbnails, 177
    // file list, 180 page list, 179 whole file, 200 whole page, 208 subfolders); 0 none.
    void SetBitmap(int bitmapId);
    int SetText(const wxString& text);
    const wxString& GetText() const { return m_text; }
    int BitmapId() const { return m_bitmapId; }
    int CaptionHeight() const { return m_height; }

    static wxBitmap BitmapFor(int bitmapId);

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_text;
    wxFont m_font;
    wxBitmap m_bitmap;
    int m_bitmapId = 0;
    int m_style = 10;
    int m_height = 18;
};
