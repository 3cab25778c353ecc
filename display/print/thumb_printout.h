// Thumbnail printing through wx: contact sheets of a thumbnail window's items, five cells
// of an inch and a half across, each with the item's page reduced into a one-inch box and
// its caption, and the layout's header and footer. The items are copied when the printout
// is made; their images are loaded anew from the files, never taken from the screen.
#pragma once

#include <wx/print.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/page_imager.h"
#include "display/print/page_printout.h"
#include "display/print/print_layout.h"
#include "display/print/thumb_sheet.h"
#include "display/print/unread_pages.h"

struct ThumbDb;

// The items of a thumbnail index in the order the window shows them.
std::vector<CPrintPage> PrnThumbItems(const ThumbDb* db);

class CThumbPrintout : public wxPrintout {
public:
    // document: the folder (file thumbnails, its path ending in '/') or file (page
    // thumbnails) the header and footer codes name.
    CThumbPrintout(const wxString& title, std::vector<CPrintPage> items, int captionMode,
                   const PrintLayout& layout, const std::string& document);

    void SetG34BlackIs0(int option) { m_engine.SetG34BlackIs0(option); }
    // Asked before each item: true stops the job.
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // The grid's code once the job was prepared: 0, kThumbPrintNoItems, kThumbPrintNoRoom.
    int SetupCode() const { return m_setupCode; }
    const ThumbPrintGrid& Grid() const { return m_grid; }
    bool Stopped() const { return m_stopped; }
    // The items of the last job whose pages could not be loaded, in the order printed; their
    // cells say so, and when the job ends with any the person is told (PrnTellAfterJob).
    const std::vector<PrnUnreadPage>& Unread() const { return m_unread; }

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    void OnBeginPrinting() override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

private:
    int ReduceToPaperShape(const PageRecord& page, PageRecord* loaded, PageRecord* reduced);
    void PrintItem(wxDC& dc, const wxFont& font, int index, const ThumbCellRect& cell);
    void PrintCaption(wxDC& dc, const CPrintPage& item, const ThumbCellRect& cell);

    std::vector<CPrintPage> m_items;
    int m_captionMode = 0;
    PrintLayout m_layout;
    std::string m_document;
    CPageImager m_engine;
    ThumbPrintGrid m_grid;
    std::vector<int> m_order;  // the sheet of each printed page
    int m_setupCode = kThumbPrintNoItems;
    std::function<bool()> m_cancelled;
    bool m_stopped = false;
    std::vector<PrnUnreadPage> m_unread;
    std::set<int> m_unreadItems;  // the items in m_unread
};
