/*
 * Serves the list control and the frame from the rows of the last listing. Everything that needs a
 * row goes through m_shownRows, an array of page records in display order, each leading back to
 * its FileRow through ownerRow. Files fill indexes 0 to m_shownCount - 1, and the totals row sits
 * at m_shownCount without a record of its own. The GetSelected methods fill m_collected, and the
 * existence check and the drag follow-up then work on that set, so they must come after a
 * collection. The column table has to be chosen before the columns are built from it.
 */
#include "shell/lists/file_list_model.h"

#include "core/imaging/page_imager.h"
#include "core/tiff/tif_pages.h"

#include <algorithm>
#include <iterator>

namespace {

// As a directory listing sees it: a link counts as there even when its target is gone.
bool FileStillThere(const PageRecord* page) {
    FindData fd;
    // A record without a path counts as gone, so it fails AllCollectedFilesExist and adds to the
    // count in AfterDragOut.
    return page->path != nullptr && FindDataOf(page->path, fd);
}

}  // namespace

CFileListModel::CFileListModel() {
    // Paired with the free in the destructor; the class cannot be copied, so the buffer has a
    // single owner.
    ScanBufferInit(&m_scanBuffer);
}

CFileListModel::~CFileListModel() {
    ScanBufferFree(&m_scanBuffer);
}

// Only switches the table pointer and its length, which must change together; the layout stays as
// it was until SetupColumns runs.
void CFileListModel::SelectColumnTable() {
    if (FolderColumnMode()) {
        m_table = kFileColumnsWithFolder;
        m_tableRows = static_cast<int>(std::size(kFileColumnsWithFolder));
    } else {
        m_table = kFileColumnsPlain;
        m_tableRows = static_cast<int>(std::size(kFileColumnsPlain));
    }
}

void CFileListModel::SetupColumns() {
    // The forms are loaded first because BuildFileColumns takes the form columns from them.
    m_forms.LoadForms(nullptr);
    m_layout = BuildFileColumns(m_table, m_tableRows, m_countFormat, m_colourSplit, m_forms.Forms(), m_lv,
                                ListFontOf(m_display));
    if (m_display != nullptr) {
        m_display->SetColumns(m_layout.columns);
    }
    // Comes last because the arrow is checked against the new column count: with sort column 9 and
    // only 8 columns left, no arrow is shown.
    RefreshHeaderArrow();
}

void CFileListModel::ResetColumns() {
    m_sortColumn = 0;
    m_sortDir = 1;
    SetupColumns();
}

void CFileListModel::ResetColumnsAndRows() {
    ClearShownRows();
    ResetColumns();
}

void CFileListModel::ClearShownRows() {
    // The display goes to zero rows while the old array is still in place, so a row asked for
    // during this call can still be found.
    TellRowCount(0);
    m_shownCount = 0;
    m_shownRows = nullptr;
}

void CFileListModel::ApplySubfolderOptions(const SubDirOptions& opts) {
    // Stored before the table is chosen, since FolderColumnMode reads nShow from it.
    m_sub = opts;
    SelectColumnTable();
    SetupColumns();
}

void CFileListModel::OnColumnResized(int column, int width) {
    if (StoreColumnWidth(m_layout.columns, m_lv, column, width) && m_frame != nullptr) {
        m_frame->OnFileListColumnWidth(m_lv);
    }
}

void CFileListModel::TellRowCount(int rows) {
    if (m_display != nullptr) {
        m_display->SetRowCount(rows);
    }
}

// Takes a display index, not a scan position, so the same number can mean another file after a
// sort. With 5 files, rows 0 to 4 give a file, while 5 (the totals row) and -1 give null.
const FileRow* CFileListModel::RowAt(int row) const {
    if (m_shownRows == nullptr || row < 0 || row >= m_shownCount) {
        return nullptr;
    }
    return static_cast<const PageRecord*>(m_shownRows->items[row])->ownerRow;
}

RowIdentity CFileListModel::RowIdentityOf(int row) const {
    // Tested before RowAt, which returns null for the totals row and would make it look like a row
    // outside the list. With no files, row 0 is not a totals row.
    if (row == m_shownCount && m_shownCount > 0) {
        return TotalsRowIdentity();
    }
    const FileRow* r = RowAt(row);
    return RowIdentity{r != nullptr ? r->path : std::string(), -1};
}

// On -1 the caller's string keeps its old content, whereas GetItemRecord sets its pointer to null.
int CFileListModel::GetItemPath(int row, std::string& out) const {
    const FileRow* r = RowAt(row);
    if (r == nullptr) {
        return -1;
    }
    out = r->path;
    return 0;
}

int CFileListModel::GetItemRecord(int row, PageRecord** out) const {
    const FileRow* r = RowAt(row);
    *out = r != nullptr ? static_cast<PageRecord*>(m_shownRows->items[row]) : nullptr;
    return r != nullptr ? 0 : -1;
}

// The total is one more than the fixed and form columns together: 4 fixed and 6 form columns give
// 11.
void CFileListModel::GetColumnCounts(int* all, int* fixed, int* forms, int* formCount) const {
    *all = m_tableRows + m_layout.FormColumns() + 1;
    *fixed = m_tableRows;
    *forms = m_layout.FormColumns();
    *formCount = m_forms.GetFormCount();
}

int CFileListModel::GetColumnInfo(int column, int* ordinal, std::string& caption) const {
    *ordinal = m_layout.ColumnOrdinal(column);
    caption.clear();
    if (column < 0 || column >= static_cast<int>(m_layout.columns.size())) {
        return -1;
    }
    caption = m_layout.columns[static_cast<size_t>(column)].caption;
    return 0;
}

// Kinds 1 and 3 need a file after the selection, kinds 0 and 2 a row before it, and kind 9 only a
// second file. With 3 files and row 2 selected, kind 1 gives 0 and kind 2 gives 1.
int CFileListModel::CanMoveSelection(int kind, int firstSelected) const {
    const int f = m_shownCount;
    const int s = firstSelected;
    if (f == 0 || s < 0) {
        return 0;
    }
    switch (kind) {
        case 0:
            return s > 0 ? 1 : 0;
        case 1:
        case 3:
            return (f >= 2 && s < f - 1) ? 1 : 0;
        case 2:
            return (f >= 2 && s > 0) ? 1 : 0;
        case 9:
            return f > 1 ? 1 : 0;
        default:
            return 0;
    }
}

int CFileListModel::SelectedFileCount(const std::vector<int>& selected) const {
    // With 3 files this is 3, so rows 0 to 2 count. With no files it is -1 and no valid row index
    // counts.
    const int last = RowCount() - 1;
    return static_cast<int>(
        std::count_if(selected.begin(), selected.end(), [last](int row) { return row < last; }));
}

int CFileListModel::IsFileSelection(int firstSelected) const {
    return firstSelected >= 0 && firstSelected < m_shownCount ? 1 : 0;
}

int CFileListModel::MoveTarget(int delta, int firstSelected) const {
    const int target = firstSelected + delta;
    // The start is tested as well as the target, because -9 for no selection plus a delta of 10
    // would otherwise land on row 1.
    return (firstSelected >= 0 && target >= 0 && target < m_shownCount) ? target : -1;
}

int CFileListModel::MoveToEndTarget(int direction, int firstSelected) const {
    if (m_shownCount <= 0 || firstSelected < 0) {
        return -1;
    }
    return direction < 0 ? 0 : m_shownCount - 1;
}

// The array holds pointers into m_collected, not copies, and belongs to m_collectedArrays. Both
// lists are cleared by the next collection, so a caller must be done with the array by then.
int CFileListModel::CollectedArray(PtrArray** out) {
    PtrArray* array = nullptr;
    const int rc = PtrArrayAlloc(m_collected.Count(), &m_collectedArrays, &array);
    if (rc != 0) {
        return rc;
    }
    m_collected.Rewind();
    for (int i = 0; m_collected.Next() == 0; ++i) {
        array->items[i] = m_collected.pItem;
    }
    *out = array;
    return 0;
}

int CFileListModel::GetSelectedFirstPages(const std::vector<int>& selected, PtrArray** out) {
    m_collected.Clear();
    m_collectedArrays.Clear();
    for (const int row : selected) {
        const FileRow* r = RowAt(row);
        if (r == nullptr) {
            continue;
        }
        // The record is copied shallowly: its path and ownerRow still point where the row's own
        // record points.
        const int rc = m_collected.Add(&r->firstPage, static_cast<int32_t>(sizeof(PageRecord)));
        if (rc != 0) {
            return rc;
        }
    }
    if (m_collected.Count() == 0) {
        // Here and in GetSelectedPages, out is not written when nothing was collected.
        return 1;
    }
    return CollectedArray(out);
}

int CFileListModel::GetSelectedPages(const std::vector<int>& selected, PtrArray** out, CFormTable* forms) {
    m_collected.Clear();
    m_collectedArrays.Clear();
    CItemList pages;
    for (const int row : selected) {
        const FileRow* r = RowAt(row);
        if (r == nullptr) {
            continue;
        }
        pages.Clear();
        // As the lists read it: a file they mark unreadable gives no pages to print either.
        int rc = TifReadPages(r->path.c_str(), &pages, TifVersionRule::kClassicOnly);
        if (rc != 0) {
            // One unreadable file drops the whole set: if the second of three fails, the first
            // file's pages go too.
            m_collected.Clear();
            return rc;
        }
        pages.Rewind();
        while (pages.Next() == 0) {
            rc = m_collected.Add(pages.pItem, static_cast<int32_t>(sizeof(PageRecord)));
            if (rc != 0) {
                return rc;
            }
        }
    }
    if (m_collected.Count() == 0) {
        return 1;
    }
    if (forms != nullptr) {
        // Runs before the array is built; CollectedArray rewinds the list itself, so it does not
        // matter where the matching leaves the cursor.
        forms->MatchPages(&m_collected);
    }
    return CollectedArray(out);
}

int CFileListModel::AllCollectedFilesExist() {
    m_collected.Rewind();
    while (m_collected.Next() == 0) {
        if (!FileStillThere(m_collected.ItemAs<PageRecord>())) {
            return -1;
        }
    }
    return 0;
}

int CFileListModel::AfterDragOut(int effect) {
    // A drag reported as kDropNone is checked like a move, so the disk decides what is gone, not
    // the reported effect.
    if (effect == kDropCopy || effect == kDropLink) {
        return 0;
    }
    // Counted first: each report may list the folder again, which frees the rows (and with
    // them the collected pages) under this loop.
    int gone = 0;
    m_collected.Rewind();
    while (m_collected.Next() == 0) {
        // Counts records, not files, so it matches the number of files only when one page per file
        // was collected, as GetSelectedFirstPages does.
        gone += FileStillThere(m_collected.ItemAs<PageRecord>()) ? 0 : 1;
    }
    for (int i = 0; i < gone && m_frame != nullptr; ++i) {
        m_frame->OnFilesChanged();
    }
    return gone;
}
