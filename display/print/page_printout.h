// Page printing through wx: one page image on each sheet with a print layout, its header
// and footer, and on a preview the dotted margin guides. The printout owns copies of the
// pages it prints (records and paths), so a list changed or freed meanwhile is never read.
#pragma once

#include <wx/print.h>

#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"
#include "display/print/print_blit.h"
#include "display/print/print_geometry.h"
#include "display/print/print_job.h"
#include "display/print/print_layout.h"
#include "display/print/print_page.h"
#include "display/print/unread_pages.h"

// What the printer of a printout tells of itself, in printer pixels (also in a preview,
// whose DC is a bitmap on the screen). The printable area is the paper less the printer's
// unprintable border: the job's (PrnJobBorder) while it prints, on a preview the one of the
// printer it was told of (CPrnPreviewMedia).
PrintDeviceMetrics PrnPrintoutMetrics(wxPrintout& printout);
// Scales the printout's DC so that its logical units are printer pixels: 1:1 when
// printing, reduced onto a preview's bitmap. Where the printer's unprintable border is known
// it also moves the origin from the paper's corner to the printable area's, as
// PrnPrintoutMetrics measures from there. Called once at the start of each page.
void PrnMapPrinterPixels(wxPrintout& printout);

// Prints one page on the sheet of dc (logical units printer pixels) of the device with
// the layout; sheet counts from 1 for the page number code. With nDifDir 0 a page whose
// shape differs from the paper's is laid out, header, footer and margins too, for the paper
// turned a quarter, and drawn turned onto the sheet (PrnSheetTurn). A page that cannot be
// loaded, placed or turned gets no image, header or footer: the sheet says in their place
// which file and page could not be read (kPrnMsgPageUnread; on a preview the guides are
// still drawn). The page is laid out as its file holds it when the sheet is drawn, not as
// the record was listed; one that is loaded in another shape than that (the file replaced
// meanwhile) is not drawn stretched: kPrnPageChanged. 0, or the code of that failure.
int PrnPrintPageSheet(wxDC& dc, const PrintDeviceMetrics& device, CPageImager& engine, const PageRecord& page,
                      const PrintLayout& layout, int sheet, CPrnMaskCache* cache = nullptr);
// The dotted lines along the margins of a preview: across the whole printable area at the
// top and bottom, left and right edge of the area inside the margins.
void PrnDrawMarginGuides(wxDC& dc, const PrintLayout& layout);

class CPagePrintout : public wxPrintout, public CPrnPreviewMedia {
public:
    CPagePrintout(const wxString& title, std::vector<CPrintPage> pages, const PrintLayout& layout);

    void SetG34BlackIs0(int option) { m_engine.SetG34BlackIs0(option); }
    int PageCount() const { return int(m_pages.size()); }
    // The code of the last sheet that could not be drawn (0 when all were).
    int LastError() const { return m_lastError; }
    // The pages of the last job whose sheets could not be drawn, in the order printed. When
    // a job (not a preview) ends with any, the person is told (PrnTellAfterJob).
    const std::vector<PrnUnreadPage>& Unread() const { return m_unread; }

    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    void OnBeginPrinting() override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

private:
    std::vector<CPrintPage> m_pages;
    PrintLayout m_layout;
    CPageImager m_engine;
    CPrnMaskCache m_masks;
    int m_lastError = 0;
    std::vector<PrnUnreadPage> m_unread;
    std::set<int> m_unreadSheets;  // the job's sheets in m_unread
};
