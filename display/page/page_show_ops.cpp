// The page window's zoom, alignment, scrolling and query operations.
#include <algorithm>

#include "display/page/page_show_model.h"
#include "display/page/scroll_math.h"
#include "platform/prompt.h"

namespace {

// Compressions whose pages the window shows: none, CCITT, LZW, old and new JPEG, PackBits.
bool DisplayableCompression(int compression) {
    // In the TIFF numbering 2 to 4 are the CCITT codings, 5 is LZW, 6 and 7 are JPEG and 32773 is
    // PackBits.
    return (compression >= 1 && compression <= 7) || compression == 32773;
}

}  // namespace

// The wanted zoom is built in a copy, so an unknown code or a refused step returns 0 with m_state
// untouched. The factor argument counts for kZoomFactor and, while no image is shown, as the start
// of a step; the other codes ignore it.
int CPageShowModel::SetZoom(int code, float factor) {
    ZoomPart next = m_state.zoom;
    if (code == kZoomStepIn || code == kZoomStepOut) {
        float f = m_layout.imageShown ? m_state.zoom.zoomFactor : factor;
        if (!StepZoomFactor(code, &f)) return 0;
        // A step always ends as a plain factor, so stepping from a fit leaves that fit.
        next.zoomCode = kZoomFactor;
        next.zoomFactor = f;
    } else if (code >= kZoomFitHeight && code <= kZoomActualSize) {
        next.zoomCode = code;
    } else if (code == kZoomFactor) {
        next.zoomCode = code;
        next.zoomFactor = BoundZoomFactor(factor);
    } else if (FixedZoomFactor(code) > 0.0f) {
        next.zoomCode = code;
        next.zoomFactor = FixedZoomFactor(code);
    } else {
        return 0;
    }
    const ZoomPart before = m_state.zoom;
    // Asked before the new zoom goes into m_state, so that the answer belongs to the old one.
    const bool leftEmpty = CurrentRefusedTooLarge();
    m_state.zoom = next;
    if (!m_layout.imageShown) {
        // The page left empty as too large for the zoom before is tried at the new one.
        const bool same = next.zoomCode == before.zoomCode && next.zoomFactor == before.zoomFactor;
        // The new zoom stays in m_state even when nothing is reloaded here.
        if (!leftEmpty || same) return 0;
        if (m_store.Active()) m_store.Update(m_state);
        return ReloadPage(m_current);
    }
    // A zoom the page cannot be shown at is refused before anything changes.
    ZoomFit fit;
    // FitOf is handed only the page's shape, so the new zoom has to be in m_state already for this
    // trial; a refusal puts the old one back.
    if (FitOf(m_shape, &fit) && !ZoomDisplayFits(fit)) {
        m_state.zoom = before;
        PromptShow(kDisplayTooLargeText, "", kPromptOk | kPromptIconExclamation);
        return kPageShowTooLarge;
    }
    UpdatePageViewRecord();
    return Reshow();
}

// Returns 0 and the factor that the given code would show the current page at, without changing
// the zoom. On failure the factor is 0, except that a null pointer is refused at once.
int CPageShowModel::ZoomFactorOfMode(int code, float* factor) const {
    if (factor == nullptr) return kZoomErrCode;
    *factor = 0.0f;
    PageRecord shape;
    // A shown page is measured at the view's rotation, one that is not shown at the rotation in
    // its own record.
    int angle = m_state.rotation;
    if (m_layout.imageShown) {
        shape = m_shape;
    } else if (m_pages != nullptr && m_current >= 0 && m_current < m_count) {
        shape = *m_pages[m_current];
        angle = shape.rotation;
    } else {
        return kZoomErrCode;
    }
    ZoomPage zp;
    if (NormalisedSize(shape, angle, &zp.width, &zp.height) != 0) return kZoomErrCode;
    zp.resUnit = shape.resUnit;
    // A quarter turn swaps the axes: a page with xRes 200 and yRes 100 turned by 90 has 100
    // across.
    zp.xRes = angle == 90 || angle == 270 ? shape.yRes : shape.xRes;
    const ZoomWindow win =
        ZoomWindowOf(m_geometry.width, m_geometry.height, m_geometry.vbarWidth, m_geometry.hbarHeight);
    ZoomFit fit;
    const int r = ZoomFitOfCode(code, m_state.zoom.zoomFactor, zp, win, m_geometry.screenDpi, &fit);
    if (r != 0) return r;
    *factor = fit.factor;
    return 0;
}

// Picks the stop after the current zoom and returns its code, leaving m_state as it is. If one of
// the three fits cannot be worked out the result is -1 with factor 0; factor may be null.
int CPageShowModel::NextZoomStop(int direction, float* factor) {
    float h = 0.0f, w = 0.0f, p = 0.0f;
    // The fits of the page as it is shown (turned, square pixels), so that the factor shown
    // by a fit is itself a stop and the step leaves it.
    if (ZoomFactorOfMode(kZoomFitHeight, &h) != 0 || ZoomFactorOfMode(kZoomFitWidth, &w) != 0 ||
        ZoomFactorOfMode(kZoomWholePage, &p) != 0) {
        if (factor != nullptr) *factor = 0.0f;
        return -1;
    }
    const ZoomStop current{m_state.zoom.zoomCode, m_state.zoom.zoomFactor};
    // The leading colons reach the free function; inside this method the plain name means the
    // method itself.
    const ZoomStop next = ::NextZoomStop(direction, current, ZoomStopList(h, w, p));
    if (factor != nullptr) *factor = next.factor;
    return next.code;
}

// The modes are kept even with no image shown. The ratios are left alone, so kAlignRatio goes with
// whatever ratio is already stored.
int CPageShowModel::SetScrollAlign(int hMode, int vMode) {
    m_state.scroll.hMode = hMode;
    m_state.scroll.vMode = vMode;
    if (!m_layout.imageShown) return 0;
    // The positions follow from the new modes, so they are worked out before the bars are set up.
    ComputeScrollPositions();
    SetupScrollBars();
    UpdatePageViewRecord();
    return 0;
}

int CPageShowModel::GetScrollAlign(int* hMode, int* vMode) const {
    if (!m_layout.imageShown) return -1;
    if (hMode != nullptr) *hMode = m_state.scroll.hMode;
    if (vMode != nullptr) *vMode = m_state.scroll.vMode;
    return 0;
}

void CPageShowModel::GetViewState(PageViewState* out) const {
    if (out != nullptr) *out = m_state;
}

// While showing is disabled the block replaces both the state and the default. Once it is enabled
// only the set flags of the state change, and a zoom or scroll part whose flag is below 1 becomes
// the new default. For example, zoomSet 0 with a new zoomCode changes m_default.zoom, while the
// current zoomCode stays; the rotation handed in is ignored.
void CPageShowModel::SetViewState(const PageViewState* in) {
    if (in == nullptr) return;
    if (!m_showEnabled) {
        m_default = *in;
        m_state = *in;
        return;
    }
    if (in->zoom.zoomSet < 1) {
        m_default.zoom = in->zoom;
        m_state.zoom.zoomSet = 0;
    } else {
        m_state.zoom.zoomSet = 1;
    }
    if (in->scroll.scrollSet > 0) {
        m_state.scroll.scrollSet = 1;
        m_state.scroll.vSet = 1;
    } else {
        m_default.scroll = in->scroll;
        m_state.scroll.scrollSet = 0;
        m_state.scroll.vSet = 0;
    }
}

int CPageShowModel::GetPageRecord(int i, PageRecord** out) const {
    // This range check also covers m_current, which GetCurrentPageRecord passes on untested. On -1
    // the caller's pointer is not written.
    if (out == nullptr || m_pages == nullptr || i < 0 || i >= m_count) return -1;
    *out = m_pages[i];
    return 0;
}

int CPageShowModel::GetCurrentPageRecord(PageRecord** out) const {
    return GetPageRecord(m_current, out);
}

// Returns 0 for yes and -1 for no, the latter also when there is no current page.
int CPageShowModel::IsPageDisplayable() const {
    PageRecord* page = nullptr;
    if (HasPages() != 0 || GetCurrentPageRecord(&page) != 0) return -1;
    return DisplayableCompression(page->compression) ? 0 : -1;
}

// Orders a file and page against the shown one, by path first and then by index: with page 4
// current, index 2 of the same file gives -1. Only the same page of the same file gives 0.
int CPageShowModel::CompareShown(const char* path, int index) const {
    const int c = ComparePath(path);
    if (c != 0) return c;
    if (index == m_current) return 0;
    return index < m_current ? -1 : 1;
}

// The engine gets the option first, so that a reload already works with it. Only a Group 3 or
// Group 4 page with photometric 1 (black is zero in TIFF) is loaded again.
int CPageShowModel::ApplyG34BlackIs0(int option) {
    m_engine.SetG34BlackIs0(option);
    PageRecord* page = nullptr;
    if (GetCurrentPageRecord(&page) != 0) return 0;
    if ((page->compression == 3 || page->compression == 4) && page->photometric == 1)
        return ReloadPage(m_current);
    return 0;
}

// Axis 0 is horizontal, any other value vertical. Returns true only when the position really
// changed, so an image that fits its client area or a bar already at its end gives false.
bool CPageShowModel::Scroll(int axis, int code, int thumb) {
    if (!m_layout.imageShown) return false;
    const bool vertical = axis != 0;
    const int d = vertical ? m_layout.displayHeight : m_layout.displayWidth;
    const int c = vertical ? m_layout.clientHeight : m_layout.clientWidth;
    // A reference, so the assignment below moves the layout's own position.
    int& pos = vertical ? m_layout.vPos : m_layout.hPos;
    const int max = d - c;
    if (max <= 0) return false;
    const int line = vertical && m_wheel ? kWheelLinePixels : 1;
    const int next = ScrollStepPosition(code, pos, max, c, line, thumb);
    if (next < 0 || next == pos) return false;
    pos = next;
    // The move is also kept as an alignment, so that the place can be found again at another
    // display size. With d 2000 and c 500, position 600 becomes ratio 0.3, and position 1500, the
    // maximum, becomes kAlignEnd.
    const AxisAlign a = AlignOfPosition(pos, max, d);
    if (vertical) {
        m_state.scroll.vMode = a.mode;
        m_state.scroll.vRatio = a.ratio;
    } else {
        m_state.scroll.hMode = a.mode;
        m_state.scroll.hRatio = a.ratio;
    }
    UpdatePageViewRecord();
    return true;
}

// Only the sign of delta counts, and the result is 1 whether or not anything moved. Scroll reads
// m_wheel to take the larger line step, so the flag must be cleared again before a bar click is
// handled.
int CPageShowModel::ScrollByWheel(int delta) {
    m_wheel = true;
    if (delta < 0) Scroll(1, kScrollLineDown, 0);
    if (delta > 0) Scroll(1, kScrollLineUp, 0);
    m_wheel = false;
    return 1;
}

bool CPageShowModel::Drag(int dx, int dy) {
    if (!m_layout.imageShown || (dx == 0 && dy == 0)) return false;
    bool moved = false;
    const int h = DragPosition(m_layout.hPos, dx, m_layout.displayWidth - m_layout.clientWidth);
    // Scroll stands to the left of the || so that it runs whatever moved already holds. An axis
    // whose image fits has a maximum of 0 or less, so a real move along it gets -1 and is skipped.
    if (dx != 0 && h >= 0) moved = Scroll(0, kScrollThumbTrack, h) || moved;
    const int v = DragPosition(m_layout.vPos, dy, m_layout.displayHeight - m_layout.clientHeight);
    if (dy != 0 && v >= 0) moved = Scroll(1, kScrollThumbTrack, v) || moved;
    return moved;
}
