// The texts of the file list's cells, produced on every request from the rows' records.
#include "shell/lists/file_list_model.h"

#include "core/util/app_util.h"
#include "platform/text.h"
#include "shell/lists/list_text.h"

namespace {

constexpr const char* kReadMark = "*";

// Sizes in whole KB, rounded up, over the full 64-bit size.
void AppendSizeKb(std::string& out, uint64_t bytes) {
    // 1024 bytes give 1 and 1025 give 2. Adding 1023 before dividing would overflow for sizes near
    // the 64-bit limit.
    const uint64_t kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    std::string text;
    CAppUtil::FormatThousands(static_cast<int64_t>(kb), "KB", text);
    out += text;
}

// The mark shown where a page count is 0 or less: "*" unless the record was read and has pages.
const char* ReadMark(const PageRecord& first) {
    return (first.squareFlagOrReadCode == 0 && first.pagesInFile > 0) ? "" : kReadMark;
}

}  // namespace

void CFileListModel::CellText(int row, int column, std::string& out) const {
    out.clear();
    // A row equal to m_shownCount is the totals row and passes; an empty list has none.
    if (m_shownRows == nullptr || row < 0 || row > m_shownCount || m_shownCount == 0) {
        return;
    }
    if (column < 0 || column >= static_cast<int>(m_layout.columns.size())) {
        return;
    }
    if (m_layout.IsFixed(column)) {
        FixedCellText(row, m_layout.table[column].kind, out);
    } else {
        CountCellText(row, column, out);
    }
}

// Shows the file's folder relative to the listed one: with "/a/b" listed, "/a/b/c/d.tif" gives
// "c". Only lengths are compared, which relies on each row's path lying under m_folderPath.
void CFileListModel::FolderCellText(const FileRow& r, std::string& out) const {
    const size_t slash = r.path.rfind('/');
    const std::string_view folder(r.path.data(), slash == std::string::npos ? 0 : slash);
    if (folder.size() <= m_folderPath.size()) {
        out = kOwnFolderText;
        return;
    }
    std::string_view rest = folder.substr(m_folderPath.size());
    // When "/" is listed the cut already removes the slash, so "/x" leaves "x"; for other folders
    // a slash still leads.
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    out = DisplayName(rest);
}

void CFileListModel::FixedCellText(int row, int kind, std::string& out) const {
    const FileRow* r = RowAt(row);
    // No record behind the row means the totals row, whose size and date cells stay empty.
    if (r == nullptr) {
        switch (kind) {
            case kFileColFolder:
                out = kTotalsText;
                break;
            case kFileColName:
                // The label belongs in the leftmost column, which is the folder when that column
                // is shown.
                out = FolderColumnMode() ? "" : kTotalsText;
                break;
            case kFileColPages:
                AppendPositive(out, m_totalPages);
                break;
            default:
                break;
        }
        return;
    }
    switch (kind) {
        case kFileColFolder:
            FolderCellText(*r, out);
            break;
        case kFileColName:
            out = DisplayName(r->fd.cFileName);
            break;
        case kFileColSize:
            AppendSizeKb(out, r->fd.Size());
            break;
        case kFileColDate:
            AppendListTime(out, r->fd.ftLastWriteTime);
            break;
        case kFileColPages:
            // A file that could not be read carries a negative reader code here, so it gets the
            // mark just as a file without pages does.
            if (r->pages > 0) {
                AppendInt(out, r->pages);
            } else {
                out = kReadMark;
            }
            break;
        default:
            break;
    }
}

// The totals have the same shape as a row's block, three groups of m_formCount + 3 counters, so
// the caller indexes both alike.
const int32_t* CFileListModel::CountsOf(int row) const {
    if (row == m_shownCount) {
        return m_totals.empty() ? nullptr : m_totals.data();
    }
    const FileRow* r = RowAt(row);
    return r != nullptr ? r->counts : nullptr;
}

void CFileListModel::CountCellText(int row, int column, std::string& out) const {
    const CountColumnCell cc = m_layout.CountCell(column, m_formCount);
    const int32_t* counts = CountsOf(row);
    // A cell past its group would silently read the next one: with 5 forms a group has 8 cells,
    // and cell 8 of mono is the first cell of colour.
    if (!cc.valid || counts == nullptr || cc.cell < 0 || cc.cell >= m_formCount + 3) {
        return;
    }
    // With 5 forms the colour total is at 2 * 8 + 7 = 23, the last of 24 counters.
    const int32_t value = counts[CountGroupStart(cc.group, m_formCount) + cc.cell];
    if (value > 0) {
        AppendInt(out, value);
        return;
    }
    const FileRow* r = RowAt(row);
    // Zero counts stay blank, except that the first page-count column of a file row may show the
    // mark, so it appears once per row and not on the totals.
    if (cc.pageCount && cc.kind == 0 && r != nullptr) {
        out = ReadMark(r->firstPage);
    }
}
