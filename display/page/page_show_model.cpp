/*
 * Turns a page number, a zoom and a rotation into an image and a layout that the window can draw.
 * OpenFile takes the list; the page moves, ReloadPage and Rotate end in LoadPage, which decodes,
 * turns, sizes through ApplyZoom and lays out through FinishShow. Reshow and Relayout repeat only
 * the later steps where they can. These steps share m_state (zoom, scroll, rotation), m_layout and
 * the two images m_loaded and m_display. The view state is written before a file's path and list
 * are replaced, because the write needs both.
 */
#include "display/page/page_show_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/forms/form_table.h"
#include "core/imaging/dib.h"
#include "core/imaging/dib_palette.h"
#include "core/imaging/page_scale.h"
#include "core/util/file_types.h"
#include "display/page/page_rules.h"
#include "display/page/scroll_math.h"
#include "display/window_messages.h"
#include "platform/gdi.h"
#include "platform/prompt.h"

namespace {

// Document types listed beside images that the window leaves grey (.pdf, .xdw).
constexpr int kFileTypePdf = 17;
constexpr int kFileTypeXdw = 30;

// 0 is not among them, so callers treat an unturned page and a damaged angle alike.
bool Quarter(int angle) {
    return angle == 90 || angle == 180 || angle == 270;
}

bool Sideways(int angle) {
    return angle == 90 || angle == 270;
}

// Tells ApplyZoom whether the pixels can be handed over or must be copied first.
bool OwnsBits(const PageRecord& rec) {
    return rec.bitsOwner != kDibBorrowsBits || rec.dibSection != nullptr;
}

// A copy of a decoded page that owns its pixels: the engine's buffer, which a decoded page
// borrows, is overwritten by the next load of the engine.
int OwnedCopy(const PageRecord& from, PageRecord* to) {
    DibInit(from.hdcOwner, to);
    to->width = from.width;
    to->height = from.height;
    to->bitsPerPixel = from.bitsPerPixel;
    int r = DibAllocInfo(to, kDibBitsHeap);
    if (r != 0) return r;
    // A target row longer than the source's would make the copy below read past the source row. On
    // this return `to` may already hold memory, which the caller's FreePageImages releases.
    if (to->bits == nullptr || to->rowBytes > from.rowBytes) return kDibErrBitsMemory;
    for (int y = 0; y < from.height; ++y)
        std::memcpy(to->bits + int64_t{y} * to->rowBytes, from.bits + int64_t{y} * from.rowBytes,
                    size_t(to->rowBytes));
    DibCopyPalette(&from, to);
    DibCopyResolution(&from, to);
    to->path = from.path;
    to->fileType = from.fileType;
    to->compression = from.compression;
    to->photometric = from.photometric;
    to->pageIndex = from.pageIndex;
    to->pageNumber = from.pageNumber;
    return 0;
}

}  // namespace

CPageShowModel::CPageShowModel() = default;

CPageShowModel::~CPageShowModel() {
    WriteViewStore();
    FreePageImages();
}

void CPageShowModel::SendStatus(int index) {
    if (m_sink != nullptr) m_sink->SendMessage(UM_UPDATE_STATUS, index, 0);
}

void CPageShowModel::FreePageImages() {
    DibFree(&m_loaded);
    DibFree(&m_display);
    // The records go back to their defaults, so no pointer to freed pixels stays in them.
    m_loaded = PageRecord{};
    m_display = PageRecord{};
    m_magnified = false;
}

void CPageShowModel::ClearView() {
    m_layout = PageShowLayout{};
}

void CPageShowModel::ResetState() {
    m_path.clear();
    m_count = 0;
    // The list belongs to the caller, so it is dropped and not freed.
    m_pages = nullptr;
    m_current = -1;
    m_showEnabled = false;
    ClearView();
}

int CPageShowModel::ComparePath(const char* path) const {
    // A null path compares as an empty one.
    const int c = std::strcmp(m_path.c_str(), path != nullptr ? path : "");
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

int CPageShowModel::OpenFile(const char* path, int count, PageRecord** pages) {
    if (path == nullptr || count < 0 || (pages == nullptr && count > 0)) return -1;
    // A file held without a list does not count as open here; it takes the path for a new file
    // below.
    if (m_pages != nullptr && ComparePath(path) == 0) {
        // The list may have been read again, its old records freed: the shown page is looked up
        // in the new records by what the window noted of it, never through the old ones.
        const int shownIfd = m_current >= 0 ? m_shownPageIndex : -1;
        m_pages = pages;
        m_count = count;
        m_current = -1;
        for (int i = 0; i < count && shownIfd >= 0 && m_current < 0; ++i)
            if (pages[i] != nullptr && pages[i]->pageIndex == shownIfd) m_current = i;
        // The shown page is gone from the new list, or none was shown: image and layout go, while
        // the view state keeps its zoom.
        if (m_current < 0) {
            FreePageImages();
            ClearView();
        }
        return 0;
    }
    WriteViewStore();  // the file that goes keeps what the user did with it
    m_path = path;
    m_count = count;
    m_pages = pages;
    m_current = -1;
    FreePageImages();
    ClearView();
    if (!m_path.empty()) m_store.Load(m_path);
    return 0;
}

int CPageShowModel::CloseFile() {
    // Writing comes first: it needs the path, the list and the records that the next lines clear.
    WriteViewStore();
    m_store.Clear();
    FreePageImages();
    ResetState();
    return 0;
}

int CPageShowModel::WriteViewStore() {
    if (HasPages() != 0) return 0;
    return m_store.Write(m_path);
}

int CPageShowModel::ActivateViewStore() {
    // Acts only on a store that is off. A file already open has its state read now, since OpenFile
    // ran before the store was on.
    if (m_store.Mode() != kViewStoreOff) return 0;
    m_store.SetMode(kViewStoreActivated);
    if (HasPages() == 0) m_store.Load(m_path);
    return 0;
}

int CPageShowModel::FindRememberedPage(const char* path, PageRecord* const* pages, int count) {
    return m_store.FindRememberedPage(path != nullptr ? path : "", pages, count);
}

int CPageShowModel::GoToPage(int n) {
    // A set mark below 1 means this view state has no zoom of its own. LoadPage may still replace
    // it with what the store remembers.
    if (m_state.zoom.zoomSet < 1) m_state.zoom = m_default.zoom;
    if (m_state.scroll.scrollSet < 1) m_state.scroll = m_default.scroll;
    return LoadPage(n);
}

int CPageShowModel::CanNavigate(int code) const {
    return CanNavigatePage(code, m_current, m_pages != nullptr ? m_count : 0) ? 1 : 0;
}

int CPageShowModel::StepPage(int delta) {
    // Checked first, because CanNavigate looks only at the sign: a delta of 5 would pass as
    // "next".
    if (delta != -1 && delta != 1) return -1;
    if (!CanNavigate(delta < 0 ? kNavPrevious : kNavNext)) return -1;
    return GoToPage(m_current + delta);
}

int CPageShowModel::GoToEndPage(int dir) {
    if (!CanNavigate(dir < 0 ? kNavFirst : kNavLast)) return -1;
    return GoToPage(dir < 0 ? 0 : m_count - 1);
}

int CPageShowModel::SelectPage(int n) {
    if (m_pages == nullptr || n < 0 || n >= m_count) return -1;
    // The refused page counts as shown although its window is empty; loading it again would only
    // end in the same refusal.
    if (n == m_current && (m_layout.imageShown || CurrentRefusedTooLarge())) return 0;
    return GoToPage(n);
}

int CPageShowModel::ReloadPage(int n) {
    if (n < 0) return -1;
    FreePageImages();
    return LoadPage(n);
}

int CPageShowModel::Rotate(int degrees) {
    if (m_pages == nullptr || m_current < 0 || m_current >= m_count) return -1;
    PageRecord* page = m_pages[m_current];
    // With the store on, the page record's own angle goes back to 0 after each turn and the
    // store keeps it: the next turn adds to the angle shown, not to the record's.
    const PageViewRecord* remembered = m_store.Active() ? m_store.Current() : nullptr;
    const int shown = remembered != nullptr ? remembered->rotation : page->rotation;
    // With 90 remembered and a turn of 90, the record gets 180. LoadPage uses the record's angle
    // while m_rotating is set, then gives the new angle to the store.
    page->rotation = AddRotation(shown, degrees);
    m_rotating = true;
    FreePageImages();
    LoadPage(m_current);
    m_rotating = false;
    // Read after loading, so a turn that failed gives 0 and not the angle asked for.
    return m_state.rotation;
}

int CPageShowModel::NormalisedSize(const PageRecord& page, int angle, int* w, int* h) const {
    PageRecord square;
    CFormTable::NormalizePage(page, &square, 0);
    *w = Sideways(angle) ? square.height : square.width;
    *h = Sideways(angle) ? square.width : square.height;
    // A page with no width or height has no zoom, and every fit for it fails with this code.
    return *w >= 1 && *h >= 1 ? 0 : kZoomErrCode;
}

bool CPageShowModel::FitOf(const PageRecord& page, ZoomFit* fit) const {
    ZoomPage zp;
    if (NormalisedSize(page, m_state.rotation, &zp.width, &zp.height) != 0) return false;
    zp.resUnit = page.resUnit;
    // The horizontal resolution of a page turned by 90 or 270 degrees is its former vertical one,
    // just as its width is its former height.
    zp.xRes = Sideways(m_state.rotation) ? page.yRes : page.xRes;
    const ZoomWindow win =
        ZoomWindowOf(m_geometry.width, m_geometry.height, m_geometry.vbarWidth, m_geometry.hbarHeight);
    return ZoomFitOfCode(m_state.zoom.zoomCode, m_state.zoom.zoomFactor, zp, win, m_geometry.screenDpi,
                         fit) == 0;
}

int CPageShowModel::DecodePage(int n, int angle) {
    PageRecord copy = *m_pages[n];  // the engine rewrites its row and data bytes
    if (copy.fileType == kFileTypePdf || copy.fileType == kFileTypeXdw) return kPageShowNotImage;
    DibInit(GdiScreenDevice(), &m_loaded);
    const int r = m_engine.LoadPageData(copy.path, &copy, &m_loaded);
    if (r != 0) return r;
    // The list record's resolution: not every decoder fills it in, and the fits need it.
    m_loaded.resUnit = copy.resUnit;
    m_loaded.xRes = copy.xRes;
    m_loaded.yRes = copy.yRes;
    if (angle == 0) return 0;
    PageRecord turned;
    // The turn goes into a second record, so a failure leaves the upright page intact in m_loaded
    // for LoadPage to show.
    const int t = m_engine.Rotate(&m_loaded, &turned, angle);
    if (t != 0) {
        DibFree(&turned);
        return 1;  // decoded, not turned
    }
    DibFree(&m_loaded);
    DibMove(nullptr, &turned, &m_loaded);
    return 0;
}

int CPageShowModel::ApplyZoom(PageRecord* source) {
    // The page as the fits see it: as decoded, before any turn (FitOf turns it).
    m_shape = *m_pages[m_current];
    // The source is already turned, so its sides are swapped back: 300 x 200 at 90 degrees is kept
    // as 200 x 300. Relayout fits from this shape later, when m_loaded may be gone.
    m_shape.width = Sideways(m_state.rotation) ? source->height : source->width;
    m_shape.height = Sideways(m_state.rotation) ? source->width : source->height;
    ZoomFit fit;
    // The early returns leave source untouched; LoadPage and Reshow free it.
    if (!FitOf(m_shape, &fit)) return kZoomErrCode;
    if (!ZoomDisplayFits(fit)) {
        // Whatever asks for the page again (a list following the page, a window laid out
        // again) is answered by the empty window; the user has been told once.
        const RefusedShow refused = RefusedShowOfCurrent();
        if (!(refused == m_refused)) PromptShow(kDisplayTooLargeText, "", kPromptOk | kPromptIconExclamation);
        m_refused = refused;
        return kPageShowTooLarge;
    }
    // Only now, with the size known to be within the limit, do zoom and layout change. A refusal
    // therefore leaves the zoom factor as asked for, which CurrentRefusedTooLarge relies on to
    // recognise it.
    TakeFit(fit);
    const int dw = m_layout.displayWidth;
    const int dh = m_layout.displayHeight;
    int r = 0;
    // Both sides must be at least the page's own size. A 600 x 800 page shown at 1200 x 1600, or
    // at exactly 600 x 800, is kept as it is; at 300 x 400 it is reduced once and the full-size
    // pixels are given up.
    if (dw >= source->width && dh >= source->height) {
        // An enlargement is drawn from the page itself, part by part as it comes into view.
        if (OwnsBits(*source)) {
            DibMove(nullptr, source, &m_display);
        } else {
            r = OwnedCopy(*source, &m_display);
            DibFree(source);
        }
        m_magnified = true;
    } else {
        r = m_engine.Scale(source, &m_display, dw, dh, kScaleExactBox);
        DibFree(source);
        m_magnified = false;
    }
    if (r != 0) return r;
    return DibMapToSystemPalette(GdiScreenDevice(), &m_display);
}

void CPageShowModel::TakeFit(const ZoomFit& fit) {
    // Callers pass only sizes that fit an int: ApplyZoom after ZoomDisplayFits, Relayout when the
    // size equals the one already shown.
    const int dw = int(fit.displayWidth);
    const int dh = int(fit.displayHeight);
    ZoomPart& z = m_state.zoom;
    z.displayWidth = dw;
    z.displayHeight = dh;
    z.zoomFactor = fit.factor;
    z.visibleWidth = std::min(fit.clientWidth, dw);
    z.visibleHeight = std::min(fit.clientHeight, dh);
    m_layout.clientWidth = fit.clientWidth;
    m_layout.clientHeight = fit.clientHeight;
    m_layout.displayWidth = dw;
    m_layout.displayHeight = dh;
}

CPageShowModel::RefusedShow CPageShowModel::RefusedShowOfCurrent() const {
    RefusedShow r;
    // Without a valid page the result stays unset, so CurrentRefusedTooLarge also asks for
    // m_refused.set: two unset records would compare equal.
    if (m_pages == nullptr || m_current < 0 || m_current >= m_count) return r;
    r.set = true;
    r.path = m_path;
    r.pageIndex = m_pages[m_current]->pageIndex;
    r.zoomCode = m_state.zoom.zoomCode;
    r.zoomFactor = m_state.zoom.zoomFactor;
    r.rotation = m_state.rotation;
    return r;
}

bool CPageShowModel::CurrentRefusedTooLarge() const {
    return !m_layout.imageShown && m_refused.set && RefusedShowOfCurrent() == m_refused;
}

void CPageShowModel::FinishShow(const PageRecord& page) {
    // Once any page shows, a later refusal is news to the user again and brings the message back.
    m_refused = RefusedShow{};
    m_display.fileType = page.fileType;
    m_display.compression = page.compression;
    m_display.photometric = page.photometric;
    m_layout.imageShown = true;
    // Positions come first, since SetupScrollBars then limits them to the range of the bars.
    ComputeScrollPositions();
    SetupScrollBars();
}

int CPageShowModel::LoadPage(int n) {
    FreePageImages();
    ClearView();
    int r = 0;
    if (!m_showEnabled)
        r = kPageShowDisabled;
    else if (m_pages == nullptr || m_count < 1)
        r = kPageShowNoPages;
    else if (n < 0)
        r = kPageShowBelowRange;
    else if (n >= m_count)
        r = kPageShowAboveRange;
    if (r != 0) {
        // The view is already empty here, but m_current stays. The result is 0 as for every load:
        // callers learn the outcome from the status message and the layout.
        SendStatus(m_current);
        return 0;
    }
    PageRecord* page = m_pages[n];
    if (m_store.Active()) m_store.Select(*page, m_rotating, &m_state);
    // Set before decoding, because ApplyZoom reads the page record through m_current.
    m_current = n;
    m_shownPageIndex = page->pageIndex;
    int angle = Quarter(page->rotation) ? page->rotation : 0;
    const PageViewRecord* remembered = m_store.Current();
    // The store's angle overrules the record's, except during Rotate, when the record carries the
    // new angle and the store still has the old one.
    if (m_store.Active() && !m_rotating && remembered != nullptr)
        angle = Quarter(remembered->rotation) ? remembered->rotation : 0;
    m_state.rotation = angle;
    r = DecodePage(n, angle);
    // The page was decoded but not turned: the user is told, and it is shown upright with its
    // angle back at 0.
    if (r == 1) {
        PromptShow(kRotateFailedText, "", kPromptOk);
        page->rotation = 0;
        m_state.rotation = 0;
        angle = 0;
        r = 0;
    }
    if (r == 0) r = ApplyZoom(&m_loaded);
    // Runs after the failed-turn case, so that the store gets the angle really used.
    if (m_store.Active() && m_rotating) {
        m_store.SetCurrentRotation(angle);
        if (m_store.RotationReset()) page->rotation = 0;
    }
    // Decoding or sizing failed: both images and the layout are emptied, so nothing half-made is
    // painted. The page stays current and its status is still sent.
    if (r != 0) {
        FreePageImages();
        ClearView();
    } else {
        FinishShow(*page);
    }
    SendStatus(n);
    return 0;
}

int CPageShowModel::Reshow() {
    // A reduced image has lost the page's full pixels, so any new size needs the decoder.
    if (!m_layout.imageShown || !m_magnified) return ReloadPage(m_current);
    // The page at its own size is at hand: no decoding.
    PageRecord source;
    // Taken out of m_display first, because ApplyZoom fills m_display anew from source.
    DibMove(nullptr, &m_display, &source);
    ClearView();
    m_magnified = false;
    const int r = ApplyZoom(&source);
    DibFree(&source);
    if (r != 0) {
        FreePageImages();
    } else {
        FinishShow(*m_pages[m_current]);
    }
    SendStatus(m_current);
    return 0;
}

bool CPageShowModel::Relayout() {
    if (!m_layout.imageShown) return false;
    ZoomFit fit;
    // Uses the kept shape, so a resize can be judged without decoding.
    if (!FitOf(m_shape, &fit)) return false;
    if (fit.displayWidth == m_layout.displayWidth && fit.displayHeight == m_layout.displayHeight) {
        // Three outcomes: nothing changed; only the visible area changed, as with a fixed zoom,
        // where new positions and bars are enough; or the image size changed, which needs Reshow.
        if (fit.clientWidth == m_layout.clientWidth && fit.clientHeight == m_layout.clientHeight)
            return false;
        TakeFit(fit);
        ComputeScrollPositions();
        SetupScrollBars();
        return true;
    }
    Reshow();
    return true;
}

void CPageShowModel::ComputeScrollPositions() {
    AxisAlign h{m_state.scroll.hMode, m_state.scroll.hRatio};
    AxisAlign v{m_state.scroll.vMode, m_state.scroll.vRatio};
    m_layout.hPos = ScrollPositionFromAlign(m_layout.displayWidth, m_layout.clientWidth, &h);
    m_layout.vPos = ScrollPositionFromAlign(m_layout.displayHeight, m_layout.clientHeight, &v);
    // The alignment call works on copies that it may adjust, so mode and ratio are stored back for
    // the next page or layout.
    m_state.scroll.hMode = h.mode;
    m_state.scroll.hRatio = h.ratio;
    m_state.scroll.vMode = v.mode;
    m_state.scroll.vRatio = v.ratio;
}

void CPageShowModel::SetupScrollBars() {
    PageShowLayout& l = m_layout;
    l.hbarShown = l.clientWidth < l.displayWidth;
    l.vbarShown = l.clientHeight < l.displayHeight;
    // With a client 800 wide, a display of 1000 gets a bar and hPos is at most 200; one of 500
    // gets no bar, hPos 0 and originX 150.
    l.hPos = l.hbarShown ? std::min(l.hPos, l.displayWidth - l.clientWidth) : 0;
    l.vPos = l.vbarShown ? std::min(l.vPos, l.displayHeight - l.clientHeight) : 0;
    l.originX = l.clientWidth > l.displayWidth ? (l.clientWidth - l.displayWidth) / 2 : 0;
    l.originY = l.clientHeight > l.displayHeight ? (l.clientHeight - l.displayHeight) / 2 : 0;
}

void CPageShowModel::UpdatePageViewRecord() {
    // Without an image the layout holds no real positions, so the remembered record is left as it
    // was.
    if (m_store.Active() && m_layout.imageShown) m_store.Update(m_state);
}
