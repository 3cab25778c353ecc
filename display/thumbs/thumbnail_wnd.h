// CThumbnailWnd: the grid of thumbnails of a folder's files or of one file's pages, with its
// own scroll bars, a caption under each cell and a selection that the frame keeps in step
// with the lists. Everything it decides is CThumbnailModel's; the window binds events,
// places its bars and paints the cells in view. Reports go to its message sink (the frame);
// a drag out of it is posted to its parent's sink (UM_BEGINDRAG).
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/window.h>

#include <unordered_map>

#include "display/thumbs/thumb_model.h"

class wxScrollBar;
class wxScrollEvent;
class wxPaintEvent;
class wxSizeEvent;
class wxMouseEvent;
class wxDC;

class CThumbnailWnd : public wxWindow {
public:
    CThumbnailWnd(wxWindow* parent, wxWindowID id, const wxString& name = "Tnl");
    ~CThumbnailWnd() override;

    void SetMessageSink(IMessageSink* frame);
    void SetParentSink(IMessageSink* parent) { m_parentSink = parent; }

    // The owners' operations (thumb_model.h) that lay out, scroll or read the grid again;
    // each shows its result. What only changes how cells look (selection, select mode,
    // colours, captions, the cell size for the next layout) is set on Model() by the caller,
    // who then refreshes the window.
    int ShowItems(const std::string& path, int count, PageRecord* const* items, const ThumbSettings* settings,
                  int pageMode, int layoutFlag);
    void Reset();
    void SetItemList(int count) { m_model.SetItemList(count); }
    void MarkListChanged() { m_model.MarkListChanged(); }
    void ApplyListChange(int count, PageRecord* const* items);
    void SetDirty() { m_model.SetDirty(); }
    void Redraw();
    void ApplySettings(const ThumbSettings& settings);
    void ScrollToItem(int i);
    int ScrollByWheel(int delta);
    void SetPaneId(int id) { m_model.SetPaneId(id); }
    void SetNotifySelection(bool on) { m_model.SetNotifySelection(on); }
    void SetListItemCount(int count) { m_model.SetListItemCount(count); }
    void SetG34BlackIs0(int on) { m_model.SetG34BlackIs0(on); }
    void ApplyG34BlackIs0(int on);

    // True once the window shows a laid-out list (since its last reset).
    bool HasItems() const { return m_model.LaidOut() && m_model.ItemCount() > 0; }
    const CThumbnailModel& Model() const { return m_model; }
    CThumbnailModel& Model() { return m_model; }

private:
    void UpdateGeometry();
    // After any change: bars placed and set, the window repainted.
    void SyncView();
    void PlaceBars();
    void DrawCell(wxDC& dc, int item, int x, int y);
    void DrawImage(wxDC& dc, const ThumbRecord& rec, int x, int y);
    const wxBitmap& BitmapOf(const ThumbRecord& rec);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    struct CachedBitmap {
        uint32_t serial = 0;
        wxBitmap bitmap;
    };

    CThumbnailModel m_model;
    IMessageSink* m_parentSink = nullptr;
    wxScrollBar* m_hbar = nullptr;
    wxScrollBar* m_vbar = nullptr;
    wxFont m_captionFont;
    bool m_dragPosted = false;
    bool m_slidersPending = false;
    // Screen bitmaps of the thumbnails painted last, so that a repaint converts nothing;
    // only those in view are kept.
    std::unordered_map<const ThumbRecord*, CachedBitmap> m_bitmaps;
    uint64_t m_bitmapGeneration = 0;
};
