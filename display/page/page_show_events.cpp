// The page window's event handlers: painting the part in view, the bars, the mouse and keys.
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>

#include "core/util/app_util.h"
#include "display/page/page_show_wnd.h"
#include "display/page/page_view_image.h"
#include "display/page/scroll_math.h"
#include "display/window_messages.h"

namespace {

// The stock light grey brush that the window's background has always been.
const wxColour kLightGrey(192, 192, 192);

// Windows virtual-key codes of the keys that go to the frame.
int NavKeyOf(int wxKey) {
    // 0 means the key is not one for the frame; OnKeyDown then leaves it to the default handling.
    switch (wxKey) {
        case WXK_PAGEUP:
            return kVkPageUp;
        case WXK_PAGEDOWN:
            return kVkPageDown;
        case WXK_END:
            return kVkEnd;
        case WXK_HOME:
            return kVkHome;
        case WXK_DELETE:
            return kVkDelete;
        default:
            return 0;
    }
}

// Event types without a code here give -1, which OnScroll ignores.
int ScrollCodeOf(wxEventType type) {
    if (type == wxEVT_SCROLL_LINEUP) return kScrollLineUp;
    if (type == wxEVT_SCROLL_LINEDOWN) return kScrollLineDown;
    if (type == wxEVT_SCROLL_PAGEUP) return kScrollPageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN) return kScrollPageDown;
    if (type == wxEVT_SCROLL_THUMBTRACK) return kScrollThumbTrack;
    if (type == wxEVT_SCROLL_THUMBRELEASE) return kScrollThumbPosition;
    return -1;
}

int KeyFlagsOf(const wxMouseEvent& e) {
    int flags = 0;
    if (e.LeftIsDown()) flags |= MK_LBUTTON;
    // The press itself counts as the right button being down, whatever the button state in the
    // event says.
    if (e.RightIsDown() || e.GetEventType() == wxEVT_RIGHT_DOWN) flags |= MK_RBUTTON;
    if (e.ShiftDown()) flags |= MK_SHIFT;
    if (e.ControlDown()) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

void CPageShowWnd::PaintImage(wxDC& dc, const wxRect& update) {
    const PageShowLayout& l = m_model.Layout();
    const PageRecord* page = m_model.PaintSource();
    const wxRect area = ImageArea();
    // Where the image lies in the window, and the part of it the update asks for.
    const wxRect shown(l.originX, l.originY, std::min(area.width - l.originX, l.displayWidth - l.hPos),
                       std::min(area.height - l.originY, l.displayHeight - l.vPos));
    // Only the overlap of image and update area is built, so the cost follows the exposed area and
    // not the zoom.
    const wxRect part = shown.Intersect(update);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kLightGrey));
    // The grey strips beside and below an image smaller than the window.
    dc.DrawRectangle(0, 0, area.width, shown.y);
    // GetBottom and GetRight name the last pixel inside, hence the + 1 and - 1. In an area 800
    // wide, an image 400 wide at x 200 ends at 599, and the right strip starts at 600 and is 200
    // wide.
    dc.DrawRectangle(0, shown.GetBottom() + 1, area.width, area.height - shown.GetBottom() - 1);
    dc.DrawRectangle(0, shown.y, shown.x, shown.height);
    dc.DrawRectangle(shown.GetRight() + 1, shown.y, area.width - shown.GetRight() - 1, shown.height);
    if (page == nullptr || part.IsEmpty()) return;
    // From window to display coordinates: take off the centring offset, add the scroll position.
    // With hPos 500 and no offset, window column 20 shows display column 520.
    const wxRect view(part.x - l.originX + l.hPos, part.y - l.originY + l.vPos, part.width, part.height);
    const wxImage image = PageViewImage(*page, m_model.Magnified(), l.displayWidth, l.displayHeight, view);
    // A view that could not be made is painted grey (the brush is still the grey one), so no old
    // pixels stay on screen.
    if (!image.IsOk()) {
        dc.DrawRectangle(part);
        return;
    }
    dc.DrawBitmap(wxBitmap(image), part.x, part.y);
}

void CPageShowWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect area = ImageArea();
    // HasPages gives 0 when there are pages, so != 0 means none. Without a page to show, the whole
    // client area turns grey, the places of the bars included.
    if (!m_model.ShowEnabled() || m_model.HasPages() != 0 || !m_model.Layout().imageShown) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(kLightGrey));
        dc.DrawRectangle(wxRect(GetClientSize()));
        return;
    }
    wxRect update = GetUpdateRegion().GetBox();
    // An empty update box is taken as a request for the whole image area.
    if (update.IsEmpty()) update = area;
    PaintImage(dc, update.Intersect(area));
    // The corner between two bars.
    const PageShowLayout& l = m_model.Layout();
    if (l.hbarShown && l.vbarShown) {
        const wxSize size = GetClientSize();
        // The pen is still the transparent one PaintImage set, so the corner gets no outline.
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(area.width, area.height, size.x - area.width, size.y - area.height);
    }
}

void CPageShowWnd::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Without an image there is nothing to size again, and bars left from an earlier page must not
    // stay.
    if (!m_model.Layout().imageShown) {
        m_hbar->Hide();
        m_vbar->Hide();
        return;
    }
    // Several size events come while a window is laid out: the page is sized once after them.
    if (m_relayoutPending) return;
    m_relayoutPending = true;
    CallAfter([this] {
        // Cleared first, so that a size event caused by the new layout can queue another pass. The
        // geometry is updated before Relayout because the fit is computed from it.
        m_relayoutPending = false;
        UpdateGeometry();
        if (m_model.Relayout()) SyncView();
    });
}

void CPageShowWnd::OnScroll(wxScrollEvent& event) {
    const int code = ScrollCodeOf(event.GetEventType());
    const int axis = event.GetOrientation() == wxVERTICAL ? 1 : 0;
    // The bar is then set to the position the model holds after the move, which need not be the
    // one in the event.
    if (code >= 0 && m_model.Scroll(axis, code, event.GetPosition())) {
        const PageShowLayout& l = m_model.Layout();
        (axis == 1 ? m_vbar : m_hbar)->SetThumbPosition(axis == 1 ? l.vPos : l.hPos);
        const wxRect area = ImageArea();
        Refresh(false, &area);
    }
}

void CPageShowWnd::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    if (!m_model.Layout().imageShown) {
        event.Skip();
        return;
    }
    m_lastMouse = event.GetPosition();
    m_dragging = true;
    // The capture keeps move and release events coming when the pointer leaves the window in
    // mid-drag.
    if (!HasCapture()) CaptureMouse();
}

void CPageShowWnd::OnLeftUp(wxMouseEvent& event) {
    if (!m_dragging) {
        event.Skip();
        return;
    }
    // The flag goes down before the capture is released, so the drag has already ended for any
    // handler the release sets off.
    m_dragging = false;
    if (HasCapture()) ReleaseMouse();
}

void CPageShowWnd::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so it is not released; only the drag ends.
    m_dragging = false;
}

void CPageShowWnd::OnMouseMove(wxMouseEvent& event) {
    if (!m_dragging) {
        event.Skip();
        return;
    }
    const wxPoint p = event.GetPosition();
    // Last minus current: moving the mouse 10 pixels left gives dx 10, which moves the view right,
    // so the image follows the pointer.
    const int dx = m_lastMouse.x - p.x;
    const int dy = m_lastMouse.y - p.y;
    if (dx == 0 && dy == 0) return;
    m_lastMouse = p;
    if (m_model.Drag(dx, dy)) SyncView();
}

void CPageShowWnd::OnSetCursor(wxSetCursorEvent& event) {
    const PageShowLayout& l = m_model.Layout();
    // The drag cursor appears only where dragging can move something: over the image area, with at
    // least one bar shown.
    if (l.imageShown && m_dragCursor.IsOk() && (l.hbarShown || l.vbarShown) &&
        ImageArea().Contains(event.GetX(), event.GetY())) {
        event.SetCursor(m_dragCursor);
        return;
    }
    event.Skip();
}

void CPageShowWnd::OnKeyDown(wxKeyEvent& event) {
    const int key = NavKeyOf(event.GetKeyCode());
    // 0 from ForwardNavKey ends the key here; any other result passes it on as an unmapped key is.
    if (key == 0 || CAppUtil::ForwardNavKey(1, key, 1, 0) != 0) event.Skip();
}

void CPageShowWnd::OnRightDown(wxMouseEvent& event) {
    if (m_sink == nullptr || !m_model.ShowEnabled() || m_model.HasPages() != 0 ||
        !m_model.Layout().imageShown) {
        event.Skip();
        return;
    }
    const wxPoint screen = ClientToScreen(event.GetPosition());
    // The sink gets the address of this local, so it is valid only during the SendMessage call and
    // must not be kept.
    ScreenPoint point{screen.x, screen.y};
    m_sink->SendMessage(UM_IMAGE_CONTEXTMENU, KeyFlagsOf(event), reinterpret_cast<intptr_t>(&point));
}

void CPageShowWnd::OnWheel(wxMouseEvent& event) {
    // Sideways wheels and events without rotation go on to the default handling.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelRotation() == 0) {
        event.Skip();
        return;
    }
    ScrollByWheel(event.GetWheelRotation());
}
