#include "display/print/page_printout.h"

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/forms/form_table.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_check.h"
#include "display/print/page_paint.h"
#include "display/print/page_sheet.h"
#include "display/print/print_blit.h"
#include "display/print/print_dc.h"
#include "display/print/print_geometry.h"
#include "display/print/print_job.h"
#include "display/print/unread_pages.h"
#include "platform/gdi.h"

void PrnDrawMarginGuides(wxDC& dc, const PrintLayout& layout) {
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetPen(wxPen(*wxBLACK, 0, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const int32_t width = layout.deviceCaps[kCapHorzRes];
    const int32_t height = layout.deviceCaps[kCapVertRes];
    dc.DrawLine(0, layout.originYPx, width, layout.originYPx);
    dc.DrawLine(0, layout.farYPx, width, layout.farYPx);
    dc.DrawLine(layout.originXPx, 0, layout.originXPx, height);
    dc.DrawLine(layout.farXPx, 0, layout.farXPx, height);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

namespace {

// The page made for the sheet and drawn at its placement: on a printer in the form its job
// carries best, on a preview at the pixels the preview shows.
int DrawPlacedPage(wxDC& dc, CPageImager& engine, const PageRecord& page, const PrintLayout& placed,
                   bool preview, CPrnMaskCache* cache) {
    const wxRect area(placed.placedXPx, placed.placedYPx, placed.placedWidthPx, placed.placedHeightPx);
    cairo_t* cr = preview ? nullptr : PrnPrinterCairo(dc);
    if (cr != nullptr)
        return PrnCairoPaintPage(cr, engine, page, dc.LogicalToDeviceX(area.x), dc.LogicalToDeviceY(area.y),
                                 dc.LogicalToDeviceXRel(area.width), dc.LogicalToDeviceYRel(area.height),
                                 cache);
    // A page whose pixels are not square is placed at its size in mm: its two sides take
    // the device's scale each on its own axis.
    const int width = std::max(1, preview ? dc.LogicalToDeviceXRel(area.width) : area.width);
    const int height = std::max(1, preview ? dc.LogicalToDeviceYRel(area.height) : area.height);
    PageRecord image;
    int rc =
        PrnMakeSheetImage(engine, GdiScreenDevice(), page, page.rotation, width, height, preview, &image);
    if (rc == 0) rc = PrnDrawImage(dc, image, area, cache);
    DibFree(&image);
    return rc;
}

// The printer's unprintable border on the printout's page (m: its paper), in points: the job's
// while it prints; on a preview the one of the printer it stands for, when it was told.
bool PrintoutBorder(const wxPrintout& printout, const PrintDeviceMetrics& m, PrnBorder& border) {
    if (!printout.IsPreview()) return PrnJobBorder(border);
    const auto* told = dynamic_cast<const CPrnPreviewMedia*>(&printout);
    return told != nullptr && PrnPaperBorder(told->PrinterMedia(), m, border);
}

// The printout's metrics; *bordered tells whether the printer's border narrowed them.
PrintDeviceMetrics PrintoutMetrics(wxPrintout& printout, bool* bordered) {
    PrintDeviceMetrics m;
    printout.GetPPIPrinter(&m.ppiX, &m.ppiY);
    printout.GetPageSizePixels(&m.widthPx, &m.heightPx);
    // Whole millimetres as the device reports its printable size.
    if (m.ppiX > 0) m.widthMm = int(m.widthPx * 25.4 / m.ppiX);
    if (m.ppiY > 0) m.heightMm = int(m.heightPx * 25.4 / m.ppiY);
    PrnSetPaperRect(m, printout.GetPaperRectPixels());
    PrnBorder border;
    *bordered = PrintoutBorder(printout, m, border);
    if (*bordered) PrnApplyBorder(m, border);
    return m;
}

}  // namespace

PrintDeviceMetrics PrnPrintoutMetrics(wxPrintout& printout) {
    bool bordered = false;
    return PrintoutMetrics(printout, &bordered);
}

void PrnMapPrinterPixels(wxPrintout& printout) {
    wxDC* dc = printout.GetDC();
    int pageW = 0;
    int pageH = 0;
    printout.GetPageSizePixels(&pageW, &pageH);
    if (dc == nullptr || pageW < 1 || pageH < 1) return;
    int dcW = 0;
    int dcH = 0;
    dc->GetSize(&dcW, &dcH);
    dc->SetUserScale(double(dcW) / pageW, double(dcH) / pageH);
    // A printer starts the page at the paper's corner; the layout is measured from the
    // printable area's, inside the printer's unprintable border. Moving the printer's cairo
    // origin (not wx's) moves the pictures drawn straight into cairo, and a turned sheet's
    // matrix, along with what wx draws.
    bool bordered = false;
    const PrintDeviceMetrics m = PrintoutMetrics(printout, &bordered);
    if (!bordered) return;
    // A preview draws only through wx, on a bitmap of the whole paper.
    if (printout.IsPreview()) {
        dc->SetDeviceOrigin(dc->LogicalToDeviceXRel(m.offsetXPx), dc->LogicalToDeviceYRel(m.offsetYPx));
        return;
    }
    cairo_t* cr = PrnPrinterCairo(*dc);
    if (cr != nullptr)
        cairo_translate(cr, dc->LogicalToDeviceXRel(m.offsetXPx), dc->LogicalToDeviceYRel(m.offsetYPx));
}

namespace {

// One sheet on dc laid out for the device as given: the page at its placement, header,
// footer and on a preview the guides.
int DrawSheet(wxDC& dc, const PrintDeviceMetrics& device, CPageImager& engine, const PageRecord& page,
              const PrintLayout& layout, int sheet, bool preview, CPrnMaskCache* cache) {
    PrintLayout l = layout;
    PrnGetMetrics(&device, &l);
    const wxFont font = PrnMakeFont(l, device.ppiY);
    l.textMetrics = PrnTextMetricsOf(dc, font);
    PrnLayoutSheet(&device, &l);
    PrnSetSheetFile(&l, page.path, sheet);
    PrintLayout placed = l;
    int rc = PrnPlacePage(&placed, page, page.rotation);
    if (rc == 0) rc = DrawPlacedPage(dc, engine, page, placed, preview, cache);
    if (rc == 0) {
        const wxColour oldText = dc.GetTextForeground();
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        PrnDrawHeader(dc, placed, font);
        PrnDrawFooter(dc, placed, font);
        dc.SetTextForeground(oldText);
    } else {
        // The sheet is counted in its job and cannot be taken out: a blank one would pass
        // for a white page. It says which page it stands for.
        const wxRect inside(l.originXPx, l.originYPx, l.farXPx - l.originXPx, l.farYPx - l.originYPx);
        PrnDrawNotice(dc, font, inside, PrnUnreadNotice(PrnUnreadOf(page, rc)));
    }
    if (preview) PrnDrawMarginGuides(dc, l);
    return rc;
}

// A printer draws the turned sheet through a quarter turn of its cairo context, so the
// page still goes to the job in its own form (CCITT or JPEG data) and text stays text. Its
// logical units are its device pixels (PrnMapPrinterPixels), which the turn maps.
int PrintTurnedSheet(wxDC& dc, cairo_t* cr, const PrintDeviceMetrics& device, int turn, CPageImager& engine,
                     const PageRecord& page, const PrintLayout& layout, int sheet, CPrnMaskCache* cache) {
    const PrnSheetMatrix t = PrnSheetTransform(device, turn);
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_matrix_t turnMatrix;
    cairo_matrix_init(&turnMatrix, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
    cairo_transform(cr, &turnMatrix);
    // Only the matrix goes back afterwards: wx keeps the colour it set last on the context
    // and would not set it again.
    const int rc = DrawSheet(dc, PrnTurnedDevice(device, turn), engine, page, layout, sheet, false, cache);
    cairo_set_matrix(cr, &saved);
    return rc;
}

// A preview draws the turned sheet at its own pixels on a bitmap of the turned paper's shape
// and puts that on the sheet turned: a preview only shows pixels.
int PreviewTurnedSheet(wxDC& dc, const PrintDeviceMetrics& device, int turn, CPageImager& engine,
                       const PageRecord& page, const PrintLayout& layout, int sheet, CPrnMaskCache* cache) {
    double sx = 1;
    double sy = 1;
    dc.GetUserScale(&sx, &sy);
    const PrintDeviceMetrics turned = PrnTurnedDevice(device, turn);
    // The turned paper's width runs along the sheet's height, and so takes its scale.
    const int width = std::max(1, int(std::lround(turned.widthPx * sy)));
    const int height = std::max(1, int(std::lround(turned.heightPx * sx)));
    wxBitmap bitmap(width, height, 24);
    int rc = 0;
    {
        wxMemoryDC mem(bitmap);
        mem.SetBackground(*wxWHITE_BRUSH);
        mem.Clear();
        mem.SetUserScale(sy, sx);
        rc = DrawSheet(mem, turned, engine, page, layout, sheet, true, cache);
    }
    // A quarter turn counterclockwise puts the turned top on the left edge.
    const wxBitmap shown(bitmap.ConvertToImage().Rotate90(turn == kPrnSheetTopRight));
    const wxPoint at(dc.LogicalToDeviceX(0), dc.LogicalToDeviceY(0));
    dc.SetUserScale(1, 1);
    dc.DrawBitmap(shown, dc.DeviceToLogicalX(at.x), dc.DeviceToLogicalY(at.y));
    dc.SetUserScale(sx, sy);
    return rc;
}

}  // namespace

int PrnPrintPageSheet(wxDC& dc, const PrintDeviceMetrics& device, CPageImager& engine,
                      const PageRecord& listed, const PrintLayout& layout, int sheet, CPrnMaskCache* cache) {
    // The file may have been replaced since the page was listed, or since its job was
    // counted: the sheet is turned and laid out for the page it holds now. A page that cannot
    // be described stays as listed; its load says what is wrong.
    PageRecord page;
    ImgDescribePage(listed, &page);
    const bool preview = !PrnIsPrinterDc(dc);
    const PageShape shape = CFormTable::PageShapeOf(page);
    const int turn = PrnSheetTurn(layout.nDifDir, shape.width, shape.height, page.rotation, device);
    cairo_t* cr = preview ? nullptr : PrnPrinterCairo(dc);
    // A printer without a cairo context cannot be turned: it gets the page fitted as it is.
    if (turn == kPrnSheetAsIs || (!preview && cr == nullptr))
        return DrawSheet(dc, device, engine, page, layout, sheet, preview, cache);
    // The layout's paper orientation is the turned paper's, as it would be had the paper been
    // turned (the placement turns the margins for a landscape page on landscape paper).
    PrintLayout turnedLayout = layout;
    turnedLayout.devMode.orientation = turn == kPrnSheetTopLeft ? kDmOrientLandscape : kDmOrientPortrait;
    if (preview) return PreviewTurnedSheet(dc, device, turn, engine, page, turnedLayout, sheet, cache);
    return PrintTurnedSheet(dc, cr, device, turn, engine, page, turnedLayout, sheet, cache);
}

CPagePrintout::CPagePrintout(const wxString& title, std::vector<CPrintPage> pages, const PrintLayout& layout)
    : wxPrintout(title), m_pages(std::move(pages)), m_layout(layout) {}

bool CPagePrintout::HasPage(int page) {
    return page >= 1 && page <= int(m_pages.size());
}

void CPagePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = 1;
    *maxPage = int(m_pages.size());
    *pageFrom = 1;
    *pageTo = int(m_pages.size());
}

void CPagePrintout::OnBeginPrinting() {
    wxPrintout::OnBeginPrinting();
    // A preview begins again for every sheet it shows: only a job starts its list afresh.
    if (!IsPreview()) {
        m_unread.clear();
        m_unreadSheets.clear();
    }
}

bool CPagePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page)) return false;
    PrnMapPrinterPixels(*this);
    const PageRecord& rec = m_pages[size_t(page) - 1].Record();
    const int rc = PrnPrintPageSheet(*dc, PrnPrintoutMetrics(*this), m_engine, rec, m_layout, page, &m_masks);
    if (rc != 0) {
        m_lastError = rc;
        if (m_unreadSheets.insert(page).second) m_unread.push_back(PrnUnreadOf(rec, rc));
    }
    return true;
}

void CPagePrintout::OnEndPrinting() {
    wxPrintout::OnEndPrinting();
    // A preview shows the notice on its sheet; a job's sheets are on paper by now.
    if (!IsPreview() && !m_unread.empty())
        PrnTellAfterJob(PrnUnreadMessage(m_unread, PrnUnreadWhen::WhilePrinting));
}
