// The order of the file list's rows: by the sort column and direction, the totals row last.
#include "shell/lists/file_list_model.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares instead of subtracting, so a large difference between two sizes can neither overflow
// nor be cut down to int.
template <class T>
int Compare3(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Reduces a library result of unknown size to -1, 0 or 1, so that CompareRows can negate it
// without overflow.
int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Keeps the slash: "/a/b.tif" gives "/a/", and a path without one gives an empty view. The view
// points into path and must not outlive it.
std::string_view FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view() : std::string_view(path.data(), slash + 1);
}

}  // namespace

int CFileListModel::SetSortDirection(int direction) {
    if (!m_listed) {
        return 0;
    }
    // Compared with the arrow shown, not with m_sortDir, so nothing is sorted when the header
    // already shows this direction.
    if (direction != m_arrowState) {
        // Resort moves rows to other indexes, so the keeper is built before it and ends after it.
        const CChoiceKeeper keep(m_display);
        m_sortDir = direction;
        Resort(kResortKept);
    }
    return 0;
}

void CFileListModel::SetNameSortAndResort(int flag) {
    const CChoiceKeeper keep(m_display);
    m_nameSort = flag;
    if (m_sortColumn <= 0) {
        Resort(kResortKept);
    } else {
        m_clickedColumn = 0;
        // The direction turns along with the change of column: a list sorted by column 3 ascending
        // ends up on column 0 descending.
        Resort(kResortFlip);
    }
}

void CFileListModel::OnColumnClick(int column) {
    if (!m_listed) {
        return;
    }
    const CChoiceKeeper keep(m_display);
    m_clickedColumn = column;
    Resort(kResortFlip);
}

int CFileListModel::CompareNamesOf(const FileRow& a, const FileRow& b) const {
    if (FolderColumnMode()) {
        const std::string_view fa = FolderOf(a.path);
        const std::string_view fb = FolderOf(b.path);
        int byFolder = 0;
        if (m_nameSort != 0) {
            // Copied into strings because a view has no terminating zero; its data would run on
            // into the file name.
            byFolder = m_names.CompareNames(std::string(fa).c_str(), std::string(fb).c_str());
        } else {
            // As the folder texts followed by "*.*": a folder's own files before its subfolders'.
            byFolder = Sign((std::string(fa) + "*.*").compare(std::string(fb) + "*.*"));
        }
        if (byFolder != 0) {
            return byFolder;
        }
    }
    if (m_nameSort != 0) {
        return m_names.ComparePaths(a.path.c_str(), b.path.c_str());
    }
    // A byte comparison, so case matters and "B.tif" comes before "a.tif".
    return Sign(std::strcmp(a.path.c_str(), b.path.c_str()));
}

int CFileListModel::CompareFixed(const FileRow& a, const FileRow& b, int kind) const {
    switch (kind) {
        case kFileColFolder:
        case kFileColName:
            return CompareNamesOf(a, b);
        case kFileColSize:
            return Compare3(a.fd.Size(), b.fd.Size());
        case kFileColDate:
            return Compare3(a.fd.ftLastWriteTime, b.fd.ftLastWriteTime);
        case kFileColPages:
            return Compare3(a.pages, b.pages);
        default:
            return 0;
    }
}

// A fixed column compares the files' own data, and any other column one number from their count
// blocks. With 5 forms, cells 0 to 7 of a group can be compared; a column without such a cell
// makes all rows equal.
int CFileListModel::CompareRows(const PageRecord* pa, const PageRecord* pb) const {
    const FileRow& a = *pa->ownerRow;
    const FileRow& b = *pb->ownerRow;
    const int c = m_usedSortColumn;
    int r = 0;
    if (m_layout.IsFixed(c)) {
        r = CompareFixed(a, b, m_layout.table[c].kind);
    } else {
        const CountColumnCell cc = m_layout.CountCell(c, m_formCount);
        if (cc.valid && cc.cell >= 0 && cc.cell < m_formCount + 3) {
            const int index = CountGroupStart(cc.group, m_formCount) + cc.cell;
            r = Compare3(a.counts[index], b.counts[index]);
        }
    }
    return m_usedSortDir < 0 ? -r : r;
}

int CFileListModel::Resort(int mode) {
    // Returns before the flip, so a header click on an empty list leaves the sort column and
    // direction alone.
    if (m_shownCount <= 0 || m_shownRows == nullptr) {
        return 0;
    }
    if (mode == kResortFlip) {
        // Turns on every flip, even for a different column: from column 0 ascending, a click on
        // column 4 sorts it descending.
        m_sortDir = m_sortDir == 1 ? -1 : 1;
        m_sortColumn = m_clickedColumn;
    }
    // CompareRows reads only the used pair, so kResortAsBefore repeats the last order even if
    // m_sortColumn has been changed since.
    if (mode != kResortAsBefore) {
        m_usedSortColumn = m_sortColumn;
        m_usedSortDir = m_sortDir;
    }
    auto** first = reinterpret_cast<PageRecord**>(m_shownRows->items);
    // Only the file rows are in the array, which keeps the totals row last in either direction.
    // std::sort is not stable, so equal rows may change places.
    std::sort(first, first + m_shownCount,
              [this](const PageRecord* a, const PageRecord* b) { return CompareRows(a, b) < 0; });
    RefreshHeaderArrow();
    // One more than the files, for the totals row.
    TellRowCount(m_shownCount + 1);
    if (m_frame != nullptr) {
        m_frame->OnFileListSorted(m_clickedColumn, m_sortDir);
    }
    return 0;
}

void CFileListModel::RefreshHeaderArrow() {
    // The state is kept even without a display, because SetSortDirection compares against it.
    // Column -1 with state 0 means no arrow.
    m_arrowState = 0;
    int column = -1;
    const int columns = static_cast<int>(m_layout.columns.size());
    if (m_sortColumn >= 0 && m_sortColumn < columns && (m_sortDir == 1 || m_sortDir == -1)) {
        column = m_sortColumn;
        m_arrowState = m_sortDir;
    }
    if (m_display != nullptr) {
        m_display->SetSortArrow(column, m_arrowState);
    }
}
