/*
 * Prints contact sheets through wxPrintout: every sheet draws its run of items as reduced images
 * with captions, then the header and footer. OnPreparePrinting has to come first, since it works
 * out m_grid and m_order; page numbers are positions in m_order, so copies count as further pages.
 * OnBeginPrinting clears the unread lists, PrintItem fills them and OnEndPrinting reports them. A
 * cancel sets m_stopped, which is not reset here, so later pages are refused as well.
 */
#include "display/print/thumb_printout.h"

#include <wx/dc.h>

#include "core/forms/form_table.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_check.h"
#include "core/imaging/page_scale.h"
#include "core/util/dispatch_hook.h"
#include "display/print/page_sheet.h"
#include "display/print/print_blit.h"
#include "display/print/print_dc.h"
#include "display/print/print_geometry.h"
#include "display/print/print_job.h"
#include "display/print/unread_pages.h"
#include "display/thumbs/thumb_db.h"
#include "platform/gdi.h"

std::vector<CPrintPage> PrnThumbItems(const ThumbDb* db) {
    std::vector<CPrintPage> items;
    if (db == nullptr) return items;
    for (const ThumbIndexEntry& e : db->entries) {
        if (e.record == nullptr) continue;
        PageRecord rec = e.record->item;
        // Only borrowed from the index until CPrintPage copies the text, so the items outlive the
        // database.
        rec.path = e.record->name.c_str();
        items.emplace_back(rec);
    }
    return items;
}

CThumbPrintout::CThumbPrintout(const wxString& title, std::vector<CPrintPage> items, int captionMode,
                               const PrintLayout& layout, const std::string& document)
    : wxPrintout(title),
      m_items(std::move(items)),
      m_captionMode(captionMode),
      m_layout(layout),
      m_document(document) {}

void CThumbPrintout::OnPreparePrinting() {
    const PrintDeviceMetrics device = PrnPrintoutMetrics(*this);
    m_setupCode = ThumbSetupPrintGrid(device.ppiX, device.ppiY, device.widthPx, device.heightPx,
                                      int(m_items.size()), &m_grid);
    // Stays empty when the setup fails, so HasPage refuses every page and GetPageInfo reports 0 to
    // 0.
    m_order.clear();
    // The copies are the sheets printed here, so the spooler is asked for one.
    if (m_setupCode == 0)
        m_order = ThumbSheetOrder(m_grid.sheets, m_layout.nDmCopies, m_layout.nDmCollate != 0);
}

void CThumbPrintout::OnBeginPrinting() {
    wxPrintout::OnBeginPrinting();
    m_unread.clear();
    m_unreadItems.clear();
}

void CThumbPrintout::OnEndPrinting() {
    wxPrintout::OnEndPrinting();
    if (!m_unread.empty()) PrnTellAfterJob(PrnUnreadMessage(m_unread, PrnUnreadWhen::WhilePrinting));
}

bool CThumbPrintout::HasPage(int page) {
    return page >= 1 && page <= int(m_order.size());
}

void CThumbPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = m_order.empty() ? 0 : 1;
    *maxPage = int(m_order.size());
    *pageFrom = *minPage;
    *pageTo = *maxPage;
}

bool CThumbPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page) || m_stopped) return false;
    PrnMapPrinterPixels(*this);
    // With 3 sheets and 2 collated copies m_order holds 1 2 3 1 2 3, so page 4 prints sheet 1
    // again.
    const int sheet = m_order[size_t(page) - 1];
    // Worked out on a copy for each page, in an order where each step feeds the next: device
    // metrics, the font made from them, the text sizes measured with that font, and then the
    // sheet's layout.
    PrintLayout l = m_layout;
    const PrintDeviceMetrics device = PrnPrintoutMetrics(*this);
    PrnGetMetrics(&device, &l);
    const wxFont font = PrnMakeFont(l, device.ppiY);
    l.textMetrics = PrnTextMetricsOf(*dc, font);
    PrnLayoutSheet(&device, &l);
    PrnSetSheetFile(&l, m_document.c_str(), sheet);
    int first = 0;
    int last = 0;
    ThumbSheetItems(m_grid, sheet, int(m_items.size()), &first, &last);
    for (int i = first; i < last; ++i) {
        // Waiting messages are dispatched before the check, so a cancel pressed during the
        // previous item is noticed before the next one is loaded.
        DispatchPendingMessage();
        if (m_cancelled && m_cancelled()) {
            m_stopped = true;
            return false;
        }
        PrintItem(*dc, font, i, ThumbPrintCell(m_grid, i - first));
    }
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    PrnDrawHeader(*dc, l, font);
    PrnDrawFooter(*dc, l, font);
    return true;
}

// Reduces the loaded page into the one-inch box with the proportions it has on paper, so a
// page of unequal resolutions (a standard fax, 204 x 98 dpi) is not squeezed to the shape of
// its pixels.
int CThumbPrintout::ReduceToPaperShape(const PageRecord& page, PageRecord* loaded, PageRecord* reduced) {
    // The normalized record only lends its width and height to find the target size; the pixels
    // are taken straight from the loaded page. A fax of 1728 x 1078 pixels at 204 x 98 dpi covers
    // about 8.5 x 11 inches, so it has to come out taller than wide.
    PageRecord square;
    CFormTable::NormalizePage(page, &square, 2);
    ScaleGeometry g;
    const int rc = ScaleFitBox(square.width, square.height, m_grid.dpiX, m_grid.dpiY, &g);
    if (rc != 0) return rc;
    return m_engine.Scale(loaded, reduced, g.width, g.height, kScaleExactBox);
}

void CThumbPrintout::PrintItem(wxDC& dc, const wxFont& font, int index, const ThumbCellRect& cell) {
    const CPrintPage& item = m_items[size_t(index)];
    // The cell shows the page its file holds now, in that page's shape (the file may have
    // been replaced since it was listed).
    PageRecord page;
    ImgDescribePage(item.Record(), &page);
    PageRecord work = page;  // the engine rewrites its row and data bytes
    PageRecord loaded;
    PageRecord reduced;
    DcHandle hdc = GdiScreenDevice();
    // Both are initialised before anything can fail, because the DibFree calls at the end run on
    // every path.
    DibInit(hdc, &loaded);
    DibInit(hdc, &reduced);
    int rc = m_engine.LoadPageData(work.path, &work, &loaded);
    if (rc == 0) {
        loaded.hdcOwner = hdc;
        // A page that no longer matches its description counts as unread, since the shape worked
        // out from the description would not fit the loaded pixels.
        rc = PrnLoadedAsDescribed(loaded, page) ? ReduceToPaperShape(page, &loaded, &reduced)
                                                : kPrnPageChanged;
    }
    if (rc == 0) {
        int x = 0;
        int y = 0;
        ThumbPrintImagePos(m_grid, cell, reduced.width, reduced.height, &x, &y);
        PrnDrawImage(dc, reduced, wxRect(x, y, reduced.width, reduced.height));
    } else {
        // An empty cell would pass for a white page: the one-inch box says it could not be read.
        int x = 0;
        int y = 0;
        ThumbPrintImagePos(m_grid, cell, m_grid.dpiX, m_grid.dpiY, &x, &y);
        PrnDrawNotice(dc, font, wxRect(x, y, m_grid.dpiX, m_grid.dpiY), kPrnCellUnread);
        // Copies bring the same item round again; the set lets it into the list only the first
        // time.
        if (m_unreadItems.insert(index).second) m_unread.push_back(PrnUnreadOf(item.Record(), rc));
    }
    DibFree(&reduced);
    DibFree(&loaded);
    // PrintCaption measures and draws with the font set on the DC, so it is set here, after the
    // image or notice was drawn.
    dc.SetFont(font);
    PrintCaption(dc, item, cell);
}

void CThumbPrintout::PrintCaption(wxDC& dc, const CPrintPage& item, const ThumbCellRect& cell) {
    const PageRecord& rec = item.Record();
    std::string text;
    if (!ThumbPrintCaption(m_captionMode, rec.path != nullptr ? rec.path : "", rec.pageIndex, rec.pageNumber,
                           &text) ||
        text.empty())
        return;
    const wxString shown = wxString::FromUTF8(text.c_str());
    const wxSize size = dc.GetTextExtent(shown);
    const ThumbCaptionPlace at = ThumbPrintCaptionPlace(cell, size.x, size.y);
    dc.SetTextForeground(*wxBLACK);
    if (at.clip) dc.SetClippingRegion(at.x, at.y, cell.right - at.x, size.y);
    dc.DrawText(shown, at.x, at.y);
    // Left in place, the region would also cut off the items drawn after this one.
    if (at.clip) dc.DestroyClippingRegion();
}
