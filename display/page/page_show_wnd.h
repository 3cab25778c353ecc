// CPageShowWnd: the page image window. It shows one page of one file at a time, centred on
// light grey, with its own scroll bars, and lets the user scroll with the bars, the wheel and
// by dragging. Everything it decides is CPageShowModel's; the window binds events, places
// its bars and paints the part of the page in view. It reports each page to its message
// sink (UM_UPDATE_STATUS), forwards navigation keys (CAppUtil::ForwardNavKey) and right
// clicks (UM_IMAGE_CONTEXTMENU).
#pragma once

#include <wx/cursor.h>
#include <wx/window.h>

#include "display/page/page_show_model.h"

class wxScrollBar;
class wxScrollEvent;
class wxPaintEvent;
class wxSizeEvent;
class wxMouseEvent;
class wxKeyEvent;
class wxSetCursorEvent;
class wxMouseCaptureLostEvent;

class CPageShowWnd : public wxWindow {
public:
    CPageShowWnd(wxWindow* parent, wxWindowID id, const wxString& name = "PageShow");
    ~CPageShowWnd() override;

    void SetMessageSink(IMessageSink* sink);

    // The page operations (page_show_model.h); each shows its result.
    int OpenFile(const char* path, int count, PageRecord** pages);
    int CloseFile();
    int GoToPage(int n);
    int CanNavigate(int code) const { return m_model.CanNavigate(code); }
    int StepPage(int delta);
    int GoToEndPage(int dir);
    int SelectPage(int n);
    int Rotate(int degrees);
    int SetZoom(int code, float factor);
    int NextZoomStop(int direction, float* factor);
    int SetScrollAlign(int hMode, int vMode);
    int GetScrollAlign(int* hMode, int* vMode) const { return m_model.GetScrollAlign(hMode, vMode); }
    void GetViewState(PageViewState* out) const { m_model.GetViewState(out); }
    void SetViewState(const PageViewState* in) { m_model.SetViewState(in); }
    void SetShowEnabled(bool on);
    int HasPages() const { return m_model.HasPages(); }
    int HasImage() const { return m_model.HasImage(); }
    int GetPageRecord(int i, PageRecord** out) const { return m_model.GetPageRecord(i, out); }
    int GetCurrentPageRecord(PageRecord** out) const { return m_model.GetCurrentPageRecord(out); }
    int IsPageDisplayable() const { return m_model.IsPageDisplayable(); }
    int CompareShown(const char* path, int index) const { return m_model.CompareShown(path, index); }
    int ComparePath(const char* path) const { return m_model.ComparePath(path); }
    void SetFilePath(const char* path) { m_model.SetFilePath(path); }
    void SetDragCursor(const wxCursor& cursor) { m_dragCursor = cursor; }
    int ScrollByWheel(int delta);
    void SetG34BlackIs0(int option) { m_model.SetG34BlackIs0(option); }
    int ApplyG34BlackIs0(int option);

    // The view-state store (view_store.h).
    void SetViewStoreMode(int mode) { m_model.SetViewStoreMode(mode); }
    int ActivateViewStore() { return m_model.ActivateViewStore(); }
    void SetMatchByName() { m_model.Store().SetMatchByName(); }
    void SetRequireNameMatch(int flag) { m_model.Store().SetRequireNameMatch(flag); }
    void SetRotationReset(int flag) { m_model.Store().SetRotationReset(flag); }
    int WriteViewStore() { return m_model.WriteViewStore(); }
    int FindRememberedPage(const char* path, PageRecord* const* pages, int count) {
        return m_model.FindRememberedPage(path, pages, count);
    }

    const CPageShowModel& Model() const { return m_model; }
    // The area the page is drawn in: the window less the bars shown.
    wxRect ImageArea() const;

private:
    void UpdateGeometry();
    // After any change: bars placed and set, the window repainted.
    void SyncView();
    // A model operation run with the window's current geometry, then shown; its result.
    template <class Op>
    int WithGeometry(Op op);
    void PlaceBars();
    void PaintImage(wxDC& dc, const wxRect& update);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);

    CPageShowModel m_model;
    IMessageSink* m_sink = nullptr;
    wxScrollBar* m_hbar = nullptr;
    wxScrollBar* m_vbar = nullptr;
    wxCursor m_dragCursor;
    bool m_dragging = false;
    wxPoint m_lastMouse;
    bool m_relayoutPending = false;
    bool m_slidersPending = false;
};
