/*
 * Keeps the rows of the page list as two arrays of pointers into m_records: m_docSet in the order
 * the pages came, m_shownSet in the order they are sorted. OpenDocument scans a file into
 * m_records and SetPagesFromList copies records in; both then run ReloadRows, which matches forms,
 * builds the two sets and sorts. Since sets point to records and records point to path text,
 * teardown runs the same way: hook, display, sets, records, paths.
 */
#include "shell/lists/page_list_model.h"

#include <algorithm>

#include "platform/prompt.h"
#include "shell/lists/list_order.h"

CPageListModel::CPageListModel() {
    ScanBufferInit(&m_scanBuffer);
}

CPageListModel::~CPageListModel() {
    ScanBufferFree(&m_scanBuffer);
}

void CPageListModel::SwitchSubfolderMode(int mode) {
    m_subfolderMode = mode;
    SetupColumns();
}

void CPageListModel::SetupColumns() {
    m_columns.clear();
    ListColumnBuilder add(m_columns, m_lv, kListFallbackWidth, ListFontOf(m_display));
    for (int item = m_subfolderMode > 0 ? kPageItemFolder : kPageItemNo; item < kPageItemCount; ++item) {
        const PageColumnDef& def = kPageColumns[item];
        add.Add(def.caption, def.format, def.width);
    }
    if (m_display != nullptr) {
        m_display->SetColumns(m_columns);
    }
    // Must follow SetColumns: the list control drops its arrow whenever its columns are replaced.
    UpdateHeaderImages();
}

int CPageListModel::ItemOfColumn(int column) const {
    // Single-document column 0 gives item 2, the page number, and column 12 gives item 14, the
    // last one; column 13 would give 15, which equals kPageItemCount, so the answer is -1.
    const int item = m_subfolderMode > 0 ? column : column + kPageItemNo;
    const int first = m_subfolderMode > 0 ? kPageItemFolder : kPageItemNo;
    return (column >= 0 && item >= first && item < kPageItemCount) ? item : -1;
}

void CPageListModel::OnColumnResized(int column, int width) {
    if (StoreColumnWidth(m_columns, m_lv, column, width) && m_frame != nullptr) {
        m_frame->OnPageListColumnWidth(m_lv);
    }
}

// ---- the document ----

int CPageListModel::ComparePath(const char* path) const {
    return CompareBytes(m_docPath.c_str(), path);
}

void CPageListModel::BeforeChange() {
    if (m_beforeChange) {
        m_beforeChange();
    }
}

void CPageListModel::ForgetRows() {
    // The control forgets its rows before any record they point to goes.
    if (m_display != nullptr) {
        m_display->SetRowCount(0);
    }
    m_shownSet = nullptr;
    m_docSet = nullptr;
    m_sets.Clear();
}

// Only the last stored text is compared, so a run of pages from one file shares a string: paths A,
// A, B, A store A, B, A. The container has to be a deque, because appending to it never moves the
// strings whose c_str() earlier records hold. Null is stored as an empty text.
const char* CPageListModel::StorePath(const char* path) {
    const char* text = path != nullptr ? path : "";
    if (m_recordPaths.empty() || m_recordPaths.back() != text) {
        m_recordPaths.emplace_back(text);
    }
    return m_recordPaths.back().c_str();
}

void CPageListModel::ForgetDocument() {
    // The hook runs while records and sets are still whole, so whoever holds them can let go
    // first.
    BeforeChange();
    ForgetRows();
    m_docPath.clear();
    m_rootFolder.clear();
    m_records.Clear();
    m_recordPaths.clear();
    m_docKind = kPageDocNone;
}

int CPageListModel::ClearDocument(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return kPageListNoPath;
    }
    ForgetDocument();
    m_docPath = path;
    return 0;
}

int CPageListModel::OpenDocument(const char* path) {
    const int rc = ClearDocument(path);
    if (rc != 0) {
        return rc;
    }
    // Only what the page window can draw is listed as pages (libtiff opens version 42 alone).
    const int scan =
        TifScanPages(&m_scanBuffer, StorePath(path), &m_records, nullptr, {}, TifVersionRule::kClassicOnly);
    // After a failed scan m_docPath still names the file and m_docKind stays kPageDocNone; records
    // the scan had already added are dropped.
    if (scan != 0) {
        m_records.Clear();
        PromptShow(kUnsupportedDocumentMessage, "", kPromptOk);
        return scan;
    }
    m_docKind = kPageDocTiff;
    return ReloadRows();
}

int CPageListModel::SetPagesFromList(const char* root, CItemList* records) {
    if (root == nullptr || root[0] == '\0') {
        return kPageListNoPath;
    }
    // Compares the root as it was given, not the trimmed m_rootFolder, so "/a" and "/a/" count as
    // different. To list the same root afresh, call ForgetDocument first.
    if (ComparePath(root) == 0) {
        return 0;
    }
    const int rc = ClearDocument(root);
    if (rc != 0) {
        return rc;
    }
    m_rootFolder = root;
    // "/scan//" becomes "/scan", while the size test keeps a bare "/" from becoming empty.
    while (m_rootFolder.size() > 1 && m_rootFolder.back() == '/') {
        m_rootFolder.pop_back();
    }
    if (records != nullptr) {
        records->Rewind();
        while (records->Next() == 0) {
            PageRecord copy = *records->ItemAs<PageRecord>();
            // A copy points only at what the list owns: the caller's path text and its form
            // table may go before these records do.
            copy.path = StorePath(copy.path);
            copy.paperForm = nullptr;
            copy.ownerRow = nullptr;
            copy.counterRow = nullptr;
            const int add = m_records.Add(&copy, static_cast<int32_t>(sizeof copy));
            if (add != 0) {
                m_records.Clear();
                m_recordPaths.clear();
                return add;
            }
        }
    }
    return ReloadRows();
}

// Works on the records already held and does not read the file again; the hook is still needed
// because ReloadRows frees both sets.
int CPageListModel::Reload() {
    const CChoiceKeeper keep(m_display);
    BeforeChange();
    return ReloadRows();
}

int CPageListModel::ReloadRows() {
    m_forms.LoadForms(nullptr);
    m_forms.MatchPages(&m_records);
    // Stays set until the sort has handed over the rows, so the control does not report the
    // selection changes that the rebuild causes.
    m_busy = true;
    ForgetRows();
    const int count = m_records.Count();
    if (PtrArrayAlloc(count, &m_sets, &m_docSet) != 0) {
        m_docSet = nullptr;
        PromptShow(kOutOfMemoryMessage, "", kPromptOk | kPromptIconStop);
        m_busy = false;
        return kPageListNoMemory;
    }
    m_records.Rewind();
    // The count bounds the writes to the array's size, and Next ends the walk if the records run
    // out sooner.
    for (int i = 0; i < count && m_records.Next() == 0; ++i) {
        m_docSet->items[i] = m_records.pItem;
    }
    if (ResetRows() != 0) {
        ForgetRows();
        PromptShow(kOutOfMemoryMessage, "", kPromptOk | kPromptIconStop);
        m_busy = false;
        return kPageListNoMemory;
    }
    // This is also what gives the display its new row count; until then it shows the 0 set by
    // ForgetRows.
    SortPages(kResortKept);
    m_busy = false;
    return 0;
}

// Copies the pointers into an array of their own, so sorting never disturbs the order in m_docSet.
// m_shownSet changes only once the allocation has succeeded.
int CPageListModel::ResetRows() {
    PageSet* shown = nullptr;
    const int rc = PtrArrayAlloc(m_docSet->count, &m_sets, &shown);
    if (rc != 0) {
        return rc;
    }
    std::copy(m_docSet->items, m_docSet->items + m_docSet->count, shown->items);
    m_shownSet = shown;
    return 0;
}

PageRecord** CPageListModel::ShownArray() const {
    return m_shownSet != nullptr ? reinterpret_cast<PageRecord**>(m_shownSet->items) : nullptr;
}

int CPageListModel::GetItemRecord(int row, PageRecord** out) const {
    *out = nullptr;
    if (m_shownSet == nullptr) {
        return kPageListNoRows;
    }
    PageRecord* page = PageSetAt(m_shownSet, row);
    if (page == nullptr) {
        return kPageListBadRow;
    }
    *out = page;
    return 0;
}

RowIdentity CPageListModel::RowIdentityOf(int row) const {
    const PageRecord* page = PageSetAt(m_shownSet, row);
    if (page == nullptr) {
        return RowIdentity();
    }
    return RowIdentity{page->path != nullptr ? page->path : "", page->pageIndex};
}

int CPageListModel::GetSelectedPages(const std::vector<int>& selected, PageSet** out) {
    // Frees the set handed out by the previous call, even if this call then fails, so a caller
    // must not keep an old one across calls.
    m_selection.Clear();
    std::vector<PageRecord*> pages;
    for (const int row : selected) {
        // Rows without a record are skipped before the set is sized: rows 1 and 99 of a five-row
        // list give a set of one page.
        if (PageRecord* page = PageSetAt(m_shownSet, row)) {
            pages.push_back(page);
        }
    }
    if (pages.empty()) {
        return kPageListNoSelection;
    }
    PageSet* set = nullptr;
    const int rc = PtrArrayAlloc(static_cast<int32_t>(pages.size()), &m_selection, &set);
    if (rc != 0) {
        return rc;
    }
    std::copy(pages.begin(), pages.end(), reinterpret_cast<PageRecord**>(set->items));
    *out = set;
    return 0;
}
