/*
 * Puts the thumbnail model on screen: wx events and the owner's calls are passed to m_model, and
 * SyncView then sets the scroll bars from the model's state and queues a repaint. Painting asks
 * the model for the rows in view and draws those cells from a cache of screen bitmaps. The cache
 * is keyed by record address, checked against the record's serial and dropped when the model's
 * generation changes. Calls that can lay the grid out again mostly run UpdateGeometry first,
 * because the model works from the client size it was last given.
 */
#include "display/thumbs/thumbnail_wnd.h"

#include <wx/artprov.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

#include "core/imaging/bilevel_shrink.h"
#include "core/imaging/dib.h"
#include "display/bitmap_image.h"
#include "display/page/own_scroll_bars.h"

namespace {

// The stock light grey brush that empty space and unselected cells have always had.
const wxColour kLightGrey(192, 192, 192);

// Red sits in the low byte, so 0xFF0000 gives (0, 0, 255), which is blue.
wxColour ColourOf(uint32_t colorref) {
    return wxColour(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

uint32_t ColorRefOf(const wxColour& c) {
    return uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
}

// A raised or sunken 3-D edge of two pixels around `r`.
void DrawEdge(wxDC& dc, const wxRect& r, bool sunken) {
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const wxColour& outerTopLeft = sunken ? shadow : light;
    const wxColour& outerBottomRight = sunken ? light : dark;
    const wxColour& innerBottomRight = sunken ? wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT) : shadow;
    dc.SetPen(wxPen(outerTopLeft));
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(wxPen(outerBottomRight));
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    // DrawLine leaves out its end point, so the line runs one pixel past the left edge to paint
    // the bottom-left corner too.
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
    dc.SetPen(wxPen(innerBottomRight));
    dc.DrawLine(r.GetRight() - 1, r.GetTop() + 1, r.GetRight() - 1, r.GetBottom() - 1);
    // Ending at the left edge makes left + 1 the last pixel drawn, which keeps the outer left line
    // whole.
    dc.DrawLine(r.GetRight() - 1, r.GetBottom() - 1, r.GetLeft(), r.GetBottom() - 1);
}

// The thumbnail as the screen shows it at width x height: a bilevel one larger than that
// shrinks keeping its strokes; others are averaged.
wxImage ImageAt(const PageRecord& bitmap, int width, int height) {
    // A thumbnail already at the wanted size needs no scaling, and a size below 1 cannot be scaled
    // to; both come back at the record's own size.
    if ((width == bitmap.width && height == bitmap.height) || width < 1 || height < 1)
        return BitmapRecordToImage(bitmap);
    if (bitmap.bitsPerPixel == 1) {
        PageRecord grey;
        wxImage image;
        // When the shrink fails the image stays empty, which callers detect with IsOk; grey is
        // freed either way.
        if (BilevelShrink(&bitmap, &grey, width, height) == 0) image = BitmapRecordToImage(grey);
        DibFree(&grey);
        return image;
    }
    wxImage image = BitmapRecordToImage(bitmap);
    if (image.IsOk()) image.Rescale(width, height, wxIMAGE_QUALITY_BOX_AVERAGE);
    return image;
}

}  // namespace

CThumbnailWnd::CThumbnailWnd(wxWindow* parent, wxWindowID id, const wxString& name) {
    // The paint handler covers the whole client area, so wx need not erase the background first;
    // wxAutoBufferedPaintDC relies on this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, name);
    const OwnScrollBars bars = MakeOwnScrollBars(this);
    m_hbar = bars.horizontal;
    m_vbar = bars.vertical;
    m_captionFont = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    // The caption band is the height of "WWW" in the caption font, plus 2.
    int textHeight = 0;
    // The font is passed explicitly because the window's own font is not set to the caption font.
    GetTextExtent("WWW", nullptr, &textHeight, nullptr, nullptr, &m_captionFont);
    m_model.SetTextHeight(textHeight);
    m_model.SetButtonFace(ColorRefOf(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));

    // Bound only after the bars exist, since OnSize measures and places them.
    Bind(wxEVT_PAINT, &CThumbnailWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CThumbnailWnd::OnSize, this);
    // One handler serves both bars and tells them apart by the event's orientation.
    for (const auto type :
         {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
          wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
        Bind(type, &CThumbnailWnd::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &CThumbnailWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CThumbnailWnd::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CThumbnailWnd::OnMouseMove, this);
    Bind(wxEVT_RIGHT_DOWN, &CThumbnailWnd::OnRightDown, this);
    Bind(wxEVT_MOUSEWHEEL, &CThumbnailWnd::OnWheel, this);
}

CThumbnailWnd::~CThumbnailWnd() {
    m_model.SetFrame(nullptr);  // the frame may already be going
    m_bitmaps.clear();
    m_model.Reset();
}

void CThumbnailWnd::SetMessageSink(IMessageSink* frame) {
    m_model.SetFrame(frame);
}

void CThumbnailWnd::UpdateGeometry() {
    const wxSize size = GetClientSize();
    // The bars lie inside the client area, so the model gets the full size and what each bar would
    // take, and works out itself which bars are needed.
    m_model.SetClientSize(size.x, size.y, BarThickness(wxSYS_VSCROLL_X, this, m_vbar->GetBestSize().x),
                          BarThickness(wxSYS_HSCROLL_Y, this, m_hbar->GetBestSize().y));
}

// Takes each shown bar's thickness off the other direction, so the two do not overlap in the
// corner. A 300 x 200 client with just a vertical bar of 17 gives a view of 283 x 200 and the bar
// at x = 283. A client smaller than a bar gives a view of 0, not a negative size.
void CThumbnailWnd::PlaceBars() {
    const ThumbGrid& g = m_model.Grid();
    const bool laidOut = m_model.LaidOut() && m_model.Db() != nullptr;
    const bool vbar = laidOut && g.HasVertical();
    const bool hbar = laidOut && g.HasHorizontal();
    const wxSize size = GetClientSize();
    const int vw = BarThickness(wxSYS_VSCROLL_X, this, m_vbar->GetBestSize().x);
    const int hh = BarThickness(wxSYS_HSCROLL_Y, this, m_hbar->GetBestSize().y);
    const int viewW = std::max(0, size.x - (vbar ? vw : 0));
    const int viewH = std::max(0, size.y - (hbar ? hh : 0));
    if (hbar) {
        m_hbar->SetSize(0, viewH, viewW, hh);
        // Thumb and page are both one view, so the bar stops at gridWidth - viewW: with a grid of
        // 500 and a view of 283, at 217.
        m_hbar->SetScrollbar(m_model.ScrollX(), viewW, g.gridWidth, viewW);
    }
    if (vbar) {
        m_vbar->SetSize(viewW, 0, vw, viewH);
        m_vbar->SetScrollbar(m_model.ScrollY(), viewH, g.totalHeight, viewH);
    }
    m_hbar->Show(hbar);
    m_vbar->Show(vbar);
    PlaceSlidersWhenShown(this, OwnScrollBars{m_hbar, m_vbar}, m_slidersPending);
}

// Needed after whatever may move or lay out the grid. The bars take their positions back from the
// model, so a scroll that was clamped shows where it really ended; the repaint is only queued.
void CThumbnailWnd::SyncView() {
    PlaceBars();
    Refresh(false);
}

int CThumbnailWnd::ShowItems(const std::string& path, int count, PageRecord* const* items,
                             const ThumbSettings* settings, int pageMode, int layoutFlag) {
    wxBusyCursor wait;
    UpdateGeometry();
    // The view is synced whatever the result, because the model resets itself on a bad list and
    // the old cells must go.
    const int r = m_model.ShowItems(path, count, items, settings, pageMode, layoutFlag);
    SyncView();
    return r;
}

void CThumbnailWnd::Reset() {
    m_model.Reset();
    // A record made later may get the address of an old one, so bitmaps of the old list are not
    // kept.
    m_bitmaps.clear();
    SyncView();
}

void CThumbnailWnd::ApplyListChange(int count, PageRecord* const* items) {
    wxBusyCursor wait;
    UpdateGeometry();
    // False means that nothing on screen changed, so bars and cells are left as they are.
    if (m_model.ApplyListChange(count, items)) SyncView();
}

void CThumbnailWnd::Redraw() {
    UpdateGeometry();
    m_model.Redraw();
    SyncView();
}

void CThumbnailWnd::ApplySettings(const ThumbSettings& settings) {
    wxBusyCursor wait;
    UpdateGeometry();
    m_model.ApplySettings(settings);
    SyncView();
}

void CThumbnailWnd::ScrollToItem(int i) {
    UpdateGeometry();
    m_model.ScrollToItem(i);
    SyncView();
}

int CThumbnailWnd::ScrollByWheel(int delta) {
    const int r = m_model.ScrollByWheel(delta);
    if (r != 0) SyncView();
    return r;
}

void CThumbnailWnd::ApplyG34BlackIs0(int on) {
    wxBusyCursor wait;
    m_model.ApplyG34BlackIs0(on);
    SyncView();
}

void CThumbnailWnd::OnSize(wxSizeEvent& event) {
    // A new width can change the number of columns and which bars are needed, so the grid is
    // computed again; thumbnails already made are kept.
    UpdateGeometry();
    m_model.Redraw();
    SyncView();
    event.Skip();
}

void CThumbnailWnd::OnScroll(wxScrollEvent& event) {
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SCROLL_LINEUP || type == wxEVT_SCROLL_LINEDOWN) {
        const int step = type == wxEVT_SCROLL_LINEUP ? -1 : 1;
        m_model.ScrollLines(vertical ? 0 : step, vertical ? step : 0);
    } else if (type == wxEVT_SCROLL_PAGEUP || type == wxEVT_SCROLL_PAGEDOWN) {
        const int step = type == wxEVT_SCROLL_PAGEUP ? -1 : 1;
        m_model.ScrollPages(vertical ? 0 : step, vertical ? step : 0);
    } else {
        // Following the thumb only moves; the thumbnails are made once it is let go.
        const bool tracking = type == wxEVT_SCROLL_THUMBTRACK;
        const int pos = event.GetPosition();
        // Release, top and bottom come here as well and count as the end of the scroll. The other
        // direction keeps its present position.
        m_model.ScrollTo(vertical ? m_model.ScrollX() : pos, vertical ? pos : m_model.ScrollY(), tracking);
    }
    SyncView();
}

void CThumbnailWnd::OnLeftDown(wxMouseEvent& event) {
    // The event is not skipped, so wx's default handling does not set the focus and it is taken
    // here.
    SetFocus();
    // Cleared on each press, so one press posts at most one drag however far the pointer then
    // moves.
    m_dragPosted = false;
    m_model.OnLeftDown(event.GetX(), event.GetY(), event.ShiftDown(), event.ControlDown());
    Refresh(false);
}

void CThumbnailWnd::OnLeftUp(wxMouseEvent& event) {
    m_model.OnLeftUp();
    Refresh(false);
    event.Skip();
}

void CThumbnailWnd::OnMouseMove(wxMouseEvent& event) {
    if (m_dragPosted || !m_model.OnMouseMove(event.GetX(), event.GetY(), event.LeftIsDown())) return;
    m_dragPosted = true;
    // Posted: the drag starts after this event, and only for the list it began on.
    const uint64_t generation = m_model.Generation();
    // The generation is captured now and compared when the call runs: if the list was replaced or
    // reset in between, the numbers differ and nothing is sent. The index pointer is read at that
    // later moment too, so it belongs to the list being shown.
    CallAfter([this, generation] {
        if (m_parentSink != nullptr && m_model.Generation() == generation)
            m_parentSink->SendMessage(UM_BEGINDRAG, 1, reinterpret_cast<intptr_t>(m_model.Db()));
    });
}

void CThumbnailWnd::OnRightDown(wxMouseEvent& event) {
    // The model reports the click in screen coordinates, unlike the left button's, which stay in
    // client coordinates.
    const wxPoint at = ClientToScreen(event.GetPosition());
    m_model.OnRightDown(at.x, at.y);
}

void CThumbnailWnd::OnWheel(wxMouseEvent& event) {
    // With no vertical bar the wheel has nothing to move here, so the event is passed on.
    if (ScrollByWheel(event.GetWheelRotation()) == 0) event.Skip();
}

// Returns the cached screen bitmap of a record, building it again when the thumbnail was remade
// (its serial moved) or the size it is placed at changed. The reference points into m_bitmaps, so
// it must be used before that entry is erased or the map cleared. A failed conversion leaves an
// invalid bitmap, which is tried again at the next paint.
const wxBitmap& CThumbnailWnd::BitmapOf(const ThumbRecord& rec) {
    static const wxBitmap none;
    if (!rec.bitmap) return none;
    const PageRecord& b = *rec.bitmap;
    const ThumbImagePlace p = PlaceThumbImage(m_model.ThumbWidth(), m_model.ThumbHeight(), b.width, b.height);
    // On first use this inserts an empty entry, whose invalid bitmap forces the build below.
    CachedBitmap& c = m_bitmaps[&rec];
    if (c.serial != rec.serial || !c.bitmap.IsOk() || c.bitmap.GetWidth() != p.width ||
        c.bitmap.GetHeight() != p.height) {
        const wxImage image = ImageAt(b, p.width, p.height);
        c.bitmap = image.IsOk() ? wxBitmap(image) : wxBitmap();
        c.serial = rec.serial;
    }
    return c.bitmap;
}

void CThumbnailWnd::DrawImage(wxDC& dc, const ThumbRecord& rec, int x, int y) {
    const int w = m_model.ThumbWidth();
    const int h = m_model.ThumbHeight();
    if (rec.state == kThumbMade && rec.bitmap) {
        const wxBitmap& bmp = BitmapOf(rec);
        const ThumbImagePlace p = PlaceThumbImage(w, h, rec.bitmap->width, rec.bitmap->height);
        if (bmp.IsOk()) dc.DrawBitmap(bmp, x + p.x, y + p.y);
        return;
    }
    // A thumbnail still waiting leaves its frame empty, so the file icon stands only for items
    // whose making ended without an image.
    if (rec.state == kThumbToMake) return;
    // Not made: the file's icon in the middle of the frame.
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_OTHER, wxSize(32, 32));
    if (icon.IsOk()) dc.DrawBitmap(icon, x + 4 + (w - 32) / 2, y + 4 + (h - 32) / 2, true);
}

// Draws the cell whose top-left corner is (x, y) in client coordinates; these are negative for a
// cell partly scrolled off the top or left. The item must be a valid index into the entries.
void CThumbnailWnd::DrawCell(wxDC& dc, int item, int x, int y) {
    const ThumbCellGeometry& cell = m_model.Cell();
    const ThumbDb* db = m_model.Db();
    const ThumbRecord* rec = db->entries[size_t(item)].record;
    // In mode none a flag that is set is not shown.
    const bool selected = m_model.Selected(item) && m_model.SelectMode() != kThumbSelectNone;
    // The offset is taken off the size as well, so the frame ends exactly at the cell's far edges
    // and the gap lies at the left and top.
    const wxRect frame(x + kThumbFrameOffset, y + kThumbFrameOffset, cell.pitchX - kThumbFrameOffset,
                       cell.pitchY - kThumbFrameOffset);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? ColourOf(m_model.Background()) : kLightGrey));
    dc.DrawRectangle(frame);
    DrawEdge(dc, frame, selected);
    // An entry without a record keeps its empty frame.
    if (rec == nullptr) return;
    DrawImage(dc, *rec, x, y);
    // Runs to the bottom of the cell with 4 pixels free at each side: a thumbnail height of 80 in
    // a cell 120 high puts the band at y + 88, 32 high.
    const wxRect band(x + 4, y + m_model.ThumbHeight() + 8, cell.pitchX - 8,
                      cell.pitchY - m_model.ThumbHeight() - 8);
    dc.SetFont(m_captionFont);
    dc.SetTextForeground(selected ? ColourOf(m_model.CaptionColor()) : *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString text =
        wxControl::Ellipsize(wxString::FromUTF8(m_model.Caption(item)), dc, wxELLIPSIZE_END, band.width);
    dc.DrawLabel(text, band, wxALIGN_CENTER);
}

void CThumbnailWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(kLightGrey));
    dc.Clear();
    const ThumbDb* db = m_model.Db();
    // Checked before the early return below, so bitmaps of a replaced list are let go even when
    // nothing is laid out.
    if (m_model.Generation() != m_bitmapGeneration) {
        m_bitmaps.clear();
        m_bitmapGeneration = m_model.Generation();
    }
    if (!m_model.LaidOut() || db == nullptr) return;
    const ThumbCellGeometry& cell = m_model.Cell();
    const ThumbGrid& grid = m_model.Grid();
    const ThumbRowRange rows = m_model.VisibleRows();
    std::unordered_map<const ThumbRecord*, CachedBitmap> previous;
    // Bitmaps of items in view are moved back from the old map, and the rest are freed with it
    // when the paint ends. Scrolling from items 0-19 to 10-29 keeps 10-19, drops 0-9 and builds
    // 20-29.
    previous.swap(m_bitmaps);
    for (int i = rows.firstItem; i <= rows.lastItem; ++i) {
        const ThumbRecord* rec = db->entries[size_t(i)].record;
        if (rec != nullptr) {
            auto found = previous.find(rec);
            // Must come before DrawCell, which would otherwise find no entry and build the bitmap
            // again.
            if (found != previous.end()) m_bitmaps.emplace(rec, std::move(found->second));
        }
        // With 5 columns item 12 is in row 2, column 2; at a pitch of 120 and a scroll of 100 its
        // cell starts at y = 140.
        const int row = i / grid.columns;
        const int col = i % grid.columns;
        DrawCell(dc, i, col * cell.pitchX - m_model.ScrollX(), row * cell.pitchY - m_model.ScrollY());
    }
}
