// What the page window does, without a window: it holds a file's page list, loads the chosen
// page through its own page image engine, turns it, sizes it by the zoom code, keeps the
// scroll positions and the per-file view state, and reports each page to its sink. The
// window (page_show_wnd.h) gives it the window's size and draws what it says.
//
// The caller owns the page list and keeps it alive while the file is open; the model writes
// only the pages' rotation field. Operations return 0 or a negative code, as listed.
#pragma once

#include <cstdint>
#include <string>

#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"
#include "display/page/page_view_state.h"
#include "display/page/view_store.h"
#include "display/page/zoom_math.h"

class IMessageSink;

// Results of loading a page.
inline constexpr int kPageShowDisabled = -9;  // painting is not enabled
inline constexpr int kPageShowNoPages = -1;
inline constexpr int kPageShowBelowRange = -2;
inline constexpr int kPageShowAboveRange = -3;
inline constexpr int kPageShowNotImage = -932;  // a document type the window does not show
inline constexpr int kPageShowTooLarge = -940;  // display image above the size limit

// Texts shown to the user.
inline constexpr const char* kRotateFailedText = "回転に失敗しました。";
inline constexpr const char* kDisplayTooLargeText = "表示倍率が大きすぎるため、このページを表示できません。";

// The window as the model sees it.
struct PageShowGeometry {
    int width = 1;  // inside size of the window, bars included
    int height = 1;
    int vbarWidth = 16;   // thickness of the vertical bar
    int hbarHeight = 16;  // thickness of the horizontal bar
    int screenDpi = 96;
};

// Where the page image lies: the display image's size, the part of it in view and where that
// part is drawn. Display coordinates run from the image's top left.
struct PageShowLayout {
    bool imageShown = false;
    int displayWidth = 0;
    int displayHeight = 0;
    int clientWidth = 0;  // the area the zoom gave the image (the window less its bars)
    int clientHeight = 0;
    int hPos = 0;  // display column at the client's left edge
    int vPos = 0;
    int originX = 0;  // where the image starts in the client when it is narrower (centred)
    int originY = 0;
    bool hbarShown = false;
    bool vbarShown = false;
};

class CPageShowModel {
public:
    CPageShowModel();
    // Saves the open file's view state.
    ~CPageShowModel();
    CPageShowModel(const CPageShowModel&) = delete;
    CPageShowModel& operator=(const CPageShowModel&) = delete;

    void SetSink(IMessageSink* sink) { m_sink = sink; }
    void SetGeometry(const PageShowGeometry& g) { m_geometry = g; }
    const PageShowGeometry& Geometry() const { return m_geometry; }

    // -1 for a null path or list. The open path again: takes the (possibly re-read) list and
    // keeps page and zoom. Another path: saves the open file's view state, then takes the new
    // file (no page shown) and reads its view state.
    int OpenFile(const char* path, int count, PageRecord** pages);
    // Saves the view state, forgets the file and its images; painting is disabled again.
    int CloseFile();
    // Shows page n (the default zoom and scroll apply to a view state without its own).
    int GoToPage(int n);
    int CanNavigate(int code) const;
    // delta -1 or +1 only; -1 when refused.
    int StepPage(int delta);
    // dir < 0 first page, else last; -1 when refused.
    int GoToEndPage(int dir);
    // -1 outside the list; 0 at once when n is shown, or is the page just refused as too
    // large for the zoom.
    int SelectPage(int n);
    int ReloadPage(int n);
    // Turns the shown page by 90, 180 or 270 degrees more (0 resets); the new angle, or -1.
    int Rotate(int degrees);

    // A zoom code with its factor (code 5), or a one-tenth step (-1, -2). Re-shows the page.
    int SetZoom(int code, float factor);
    // The next zoom stop up (-1) or down (-2) for the shown page: its code, factor in *factor.
    int NextZoomStop(int direction, float* factor);
    // The factor a code would give the shown page in this window; kZoomErrCode without one.
    int ZoomFactorOfMode(int code, float* factor) const;

    int SetScrollAlign(int hMode, int vMode);
    int GetScrollAlign(int* hMode, int* vMode) const;
    void GetViewState(PageViewState* out) const;
    void SetViewState(const PageViewState* in);

    void SetShowEnabled(bool on) { m_showEnabled = on; }
    bool ShowEnabled() const { return m_showEnabled; }
    int HasPages() const { return m_pages != nullptr && m_count > 0 ? 0 : -1; }
    int HasImage() const { return m_layout.imageShown ? 1 : 0; }
    int CurrentPage() const { return m_current; }
    int PageCount() const { return m_count; }
    int GetPageRecord(int i, PageRecord** out) const;
    int GetCurrentPageRecord(PageRecord** out) const;
    int IsPageDisplayable() const;
    // 0 when path is the open file and index the shown page; else -1 or 1.
    int CompareShown(const char* path, int index) const;
    // 0 when path is the open file (byte comparison), else -1 or 1.
    int ComparePath(const char* path) const;
    void SetFilePath(const char* path) { m_path = path != nullptr ? path : ""; }
    const std::string& FilePath() const { return m_path; }

    void SetG34BlackIs0(int option) { m_engine.SetG34BlackIs0(option); }
    // Passes the option and reloads a shown CCITT page with photometric 1.
    int ApplyG34BlackIs0(int option);

    // Scrolling. axis 0 horizontal, 1 vertical; code of scroll_math.h. True when it moved.
    bool Scroll(int axis, int code, int thumb);
    // One wheel notch: delta < 0 down, > 0 up, 80 pixels.
    int ScrollByWheel(int delta);
    // Dragging the image by (dx, dy) display pixels (the mouse moved the other way).
    bool Drag(int dx, int dy);
    // The window's size changed: the page is sized again for it (decoded again only when a fit
    // mode changes the size of a reduced image). True when anything changed.
    bool Relayout();

    // The view-state store of this window.
    CViewStore& Store() { return m_store; }
    const CViewStore& Store() const { return m_store; }
    void SetViewStoreMode(int mode) { m_store.SetMode(mode); }
    int ActivateViewStore();
    int WriteViewStore();
    int FindRememberedPage(const char* path, PageRecord* const* pages, int count);

    const PageShowLayout& Layout() const { return m_layout; }
    // The image to draw: the display image itself (magnified false) or, for an enlargement,
    // the page at its own size that the view is enlarged from.
    const PageRecord* PaintSource() const { return m_layout.imageShown ? &m_display : nullptr; }
    bool Magnified() const { return m_magnified; }
    const PageViewState& ViewState() const { return m_state; }

private:
    int LoadPage(int n);
    // Decodes page n at its own size (turned when angle is not 0) into m_loaded; a code.
    int DecodePage(int n, int angle);
    // Sizes the decoded page for the zoom into m_display; source is used up. 0 or a code.
    int ApplyZoom(PageRecord* source);
    void TakeFit(const ZoomFit& fit);
    void FinishShow(const PageRecord& page);
    // The shown page again after a zoom change: from the page at hand when the display reads
    // it at its own size, else decoded again.
    int Reshow();
    void ComputeScrollPositions();
    void SetupScrollBars();
    void FreePageImages();
    void ClearView();
    void ResetState();
    void SendStatus(int index);
    void UpdatePageViewRecord();
    // The fit of the current zoom for a page of that shape turned by the shown angle.
    bool FitOf(const PageRecord& shape, ZoomFit* fit) const;
    int NormalisedSize(const PageRecord& page, int angle, int* w, int* h) const;

    CPageImager m_engine;
    IMessageSink* m_sink = nullptr;
    PageShowGeometry m_geometry;
    std::string m_path;
    int m_count = 0;
    PageRecord** m_pages = nullptr;
    int m_current = -1;
    int m_shownPageIndex = -1;  // the IFD position of page m_current
    bool m_showEnabled = false;
    bool m_rotating = false;
    bool m_magnified = false;
    bool m_wheel = false;
    // The last page refused as too large for the zoom, as the user was told: the same page of
    // the same file at the same zoom and turn is refused again without another message, however
    // it is asked for (a list following the page, the file opened again). Cleared once a
    // page shows.
    struct RefusedShow {
        bool set = false;
        std::string path;
        int pageIndex = -1;
        int zoomCode = 0;
        float zoomFactor = 0.0f;
        int rotation = 0;
        bool operator==(const RefusedShow&) const = default;
    };
    RefusedShow RefusedShowOfCurrent() const;
    // The shown page is the one last refused as too large (and so stays empty).
    bool CurrentRefusedTooLarge() const;
    RefusedShow m_refused;
    PageRecord m_shape;    // the shown page as the fits see it (decoded size, before turning)
    PageRecord m_loaded;   // the page as decoded (and turned), while the display needs it
    PageRecord m_display;  // what is drawn: the reduced image, or the page an enlargement reads
    PageShowLayout m_layout;
    PageViewState m_state;
    PageViewState m_default;
    CViewStore m_store;
};
