// The order of the page list's rows: by one column in one direction, pages of equal value
// in page-number order.
#include <algorithm>

#include "core/forms/paper_form.h"
#include "shell/lists/list_order.h"
#include "shell/lists/page_list_model.h"

namespace {

// A resolution in dots per inch by its unit; 0 for a unit without a length.
double DotsPerInch(double res, int unit) {
    // Brings both sides to one scale before they are compared: 100 under unit 3 becomes 254 and
    // sorts beside 254 under unit 2. Any other unit yields 0, whatever the number.
    switch (unit) {
        case 2:
            return res;
        case 3:
            return res * 2.54;
        case 4:
            return res * 25.4;
        case 5:
            return res * 0.0254;
        default:
            return 0.0;
    }
}

// Axis 0 is the width and 1 the height; a page whose size cannot be worked out sorts as 0 mm.
double SizeMm(const PageRecord& page, int axis) {
    double mm = 0.0;
    return CFormTable::PageSizeMm(page, &mm, axis) == 0 ? mm : 0.0;
}

const char* FormName(const PageRecord& page) {
    return (page.paperForm != nullptr && page.paperForm->name != nullptr) ? page.paperForm->name : "";
}

}  // namespace

void CPageListModel::SetNameSortMode(int on) {
    const CChoiceKeeper keep(m_display);
    m_nameSort = on;
    // A sort on a column above 0 moves to column 0 and flips direction: column 4 with direction 1
    // becomes column 0 with -1. Otherwise column and direction stay, and only the rows are sorted
    // again.
    if (m_sortColumn > 0) {
        m_activeColumn = 0;
        SortPages(kResortFlip);
    } else {
        SortPages(kResortKept);
    }
}

void CPageListModel::OnColumnClick(int column) {
    if (m_docSet == nullptr) {
        return;
    }
    const CChoiceKeeper keep(m_display);
    if (column != m_activeColumn) {
        // Both fields are set because kResortKept sorts by m_sortColumn, while a later flip copies
        // m_activeColumn over it.
        m_activeColumn = column;
        m_sortColumn = column;
        SortPages(kResortKept);
    } else {
        SortPages(kResortFlip);
    }
}

int CPageListModel::CompareItem(const PageRecord& a, const PageRecord& b, int item) const {
    switch (item) {
        case kPageItemFolder:
        case kPageItemName:
            // Folder and name share one comparison, so sorting by either column gives the same
            // order.
            return CompareFolderThenPath(m_names, m_nameSort != 0, a.path, b.path);
        case kPageItemNo:
            return Compare3(a.pageNumber, b.pageNumber);
        case kPageItemComp:
            return CompareBytes(PageCompressionText(a, false).c_str(), PageCompressionText(b, false).c_str());
        case kPageItemColors:
            return Compare3(a.bitsPerPixel, b.bitsPerPixel);
        case kPageItemSize:
            return Compare3(a.dataBytes, b.dataBytes);
        case kPageItemDotX:
            return Compare3(a.width, b.width);
        case kPageItemDotY:
            return Compare3(a.height, b.height);
        case kPageItemResX:
            return Compare3(DotsPerInch(a.xRes, a.resUnit), DotsPerInch(b.xRes, b.resUnit));
        case kPageItemResY:
            return Compare3(DotsPerInch(a.yRes, a.resUnit), DotsPerInch(b.yRes, b.resUnit));
        case kPageItemWidth:
            return Compare3(SizeMm(a, 0), SizeMm(b, 0));
        case kPageItemHeight:
            return Compare3(SizeMm(a, 1), SizeMm(b, 1));
        case kPageItemForm:
            return CompareBytes(FormName(a), FormName(b));
        case kPageItemLonger:
            // The -1 keeps pages without a form apart from those whose form has nLonger 0.
            return Compare3(a.paperForm != nullptr ? a.paperForm->nLonger : -1,
                            b.paperForm != nullptr ? b.paperForm->nLonger : -1);
        case kPageItemOrient:
            return Compare3(a.landscape, b.landscape);
        default:
            return 0;
    }
}

int CPageListModel::ComparePages(const PageRecord* a, const PageRecord* b) const {
    // Reads the m_used pair, not m_sortColumn and m_sortDir. A column the mode lacks, such as 14
    // in single-document mode, gives -1 and leaves page number alone to decide.
    const int item = ItemOfColumn(m_usedSortColumn);
    int r = item >= 0 ? CompareItem(*a, *b, item) : 0;
    if (r == 0) {
        r = Compare3(a->pageNumber, b->pageNumber);
    }
    // Direction is applied after the tie-break and so covers it too: with -1, pages 1 and 2 of
    // equal value show as 2, 1.
    return ApplyDirection(r, m_usedSortDir);
}

int CPageListModel::SortPages(int mode) {
    if (mode == kResortFlip) {
        // A direction of 0 or -1 becomes 1, and 1 becomes -1.
        m_sortDir = m_sortDir != 1 ? 1 : -1;
        m_sortColumn = m_activeColumn;
    }
    // kResortAsBefore skips this copy, so the rows follow the previous sort even if the kept
    // column or direction has changed since.
    if (mode == kResortFlip || mode == kResortKept) {
        m_usedSortColumn = m_sortColumn;
        m_usedSortDir = m_sortDir;
    }
    if (PageRecord** rows = ShownArray()) {
        // Stable: pages equal in column and page number keep the file order.
        std::stable_sort(rows, rows + GetRowCount(),
                         [this](const PageRecord* a, const PageRecord* b) { return ComparePages(a, b) < 0; });
    }
    UpdateHeaderImages();
    RefreshRows();
    // The frame hears last, when array, arrow and rows already agree; it is told even when there
    // are no rows to sort.
    if (m_frame != nullptr) {
        m_frame->OnPageListSorted(m_activeColumn, m_sortDir);
    }
    return 0;
}

void CPageListModel::UpdateHeaderImages() {
    const SortArrow arrow = SortArrowOf(m_sortColumn, m_sortDir, static_cast<int>(m_columns.size()));
    m_shownDir = arrow.direction;
    if (m_display != nullptr) {
        m_display->SetSortArrow(arrow.column, arrow.direction);
    }
}

// The count is sent even when unchanged, since it makes the control redraw its rows. The page list
// control also drops its selection here, which is why Reload, OnColumnClick and SetNameSortMode
// hold a CChoiceKeeper around the sort.
void CPageListModel::RefreshRows() {
    if (m_display != nullptr) {
        m_display->SetRowCount(GetRowCount());
    }
}
