/*
 * Maps a toolbar command id to a 16 by 16 picture. ToolBitmapFor picks a shape and an ink for the
 * view modes and has Draw paint them, and it asks wxArtProvider through Art for the other ids.
 * This code keeps no pictures, so a second call for a view mode draws it again.
 */
#include "shell/frame/toolbar_art.h"

#include "shell/frame/main_frame.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

namespace {

enum class Shape { List, Thumbs, Whole };

wxBitmap Draw(Shape shape, const wxColour& ink) {
    wxImage blank(16, 16);
    blank.InitAlpha();
    // InitAlpha leaves a fresh image opaque, so the alpha is cleared pixel by pixel; otherwise the
    // margin around the shape would start as opaque black.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            blank.SetAlpha(x, y, 0);
        }
    }
    wxBitmap bmp(blank, 32);
    wxMemoryDC dc(bmp);
    dc.SetPen(wxPen(ink));
    switch (shape) {
        case Shape::List:
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(1, 1, 14, 14);
            // Gives lines at y = 4, 7 and 10; the next step, 13, ends the loop, short of the
            // frame's bottom edge at y = 14.
            for (int y = 4; y <= 12; y += 3) {
                dc.DrawLine(3, y, 13, y);
            }
            break;
        case Shape::Thumbs:
            dc.SetBrush(wxBrush(ink));
            dc.DrawRectangle(1, 1, 6, 6);
            dc.DrawRectangle(9, 1, 6, 6);
            dc.DrawRectangle(1, 9, 6, 6);
            dc.DrawRectangle(9, 9, 6, 6);
            break;
        case Shape::Whole:
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(3, 1, 10, 14);
            dc.DrawLine(5, 5, 11, 5);
            dc.DrawLine(5, 8, 11, 8);
            dc.DrawLine(5, 11, 9, 11);
            break;
    }
    // The bitmap has to leave the DC before it is handed out, because wxWidgets does not allow a
    // bitmap to be used elsewhere while it is selected into one.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

wxBitmap Art(const wxArtID& id) {
    return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16));
}

}  // namespace

wxBitmap ToolBitmapFor(int commandId) {
    const wxColour fileInk(0, 64, 192);
    const wxColour pageInk(0, 128, 64);
    switch (commandId) {
        case ID_FILE_SAVE_FILELIST:
            return Art(wxART_FILE_SAVE);
        case ID_FILE_SAVE_PAGELIST:
            return Art(wxART_FILE_SAVE_AS);
        case ID_VIEW_FILELIST:
            return Draw(Shape::List, fileInk);
        case ID_VIEW_FILETHUMBS:
            return Draw(Shape::Thumbs, fileInk);
        case ID_VIEW_WHOLEFILE:
            return Draw(Shape::Whole, fileInk);
        case ID_VIEW_PAGELIST:
            return Draw(Shape::List, pageInk);
        case ID_VIEW_PAGETHUMBS:
            return Draw(Shape::Thumbs, pageInk);
        case ID_VIEW_WHOLEPAGE:
            return Draw(Shape::Whole, pageInk);
        case ID_PAGE_FIRST:
            return Art(wxART_GOTO_FIRST);
        case ID_PAGE_PREV:
            return Art(wxART_GO_BACK);
        case ID_PAGE_NEXT:
            return Art(wxART_GO_FORWARD);
        case ID_PAGE_LAST:
            return Art(wxART_GOTO_LAST);
        case ID_ZOOM_IN:
            return Art(wxART_PLUS);
        case ID_ZOOM_OUT:
            return Art(wxART_MINUS);
        default:
            return Art(wxART_MISSING_IMAGE);
    }
}
