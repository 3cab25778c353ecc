// The texts of the subfolder list's cells, produced on every request, and the list as a CSV
// file.
#include "core/util/app_util.h"
#include "platform/text.h"
#include "shell/lists/dir_list_model.h"
#include "shell/lists/list_text.h"
#include "shell/status/list_progress.h"

namespace {

// Whole KB (the fraction dropped) grouped by thousands; nothing for an empty folder.
void AppendFolderKb(std::string& out, uint64_t bytes) {
    if (bytes == 0) {
        return;
    }
    std::string text;
    CAppUtil::FormatThousands(static_cast<int64_t>(bytes / 1024), "KB", text);
    out += text;
}

}  // namespace

void CDirListModel::CellText(int row, int column, std::string& out) const {
    out.clear();
    if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(m_columns.size())) {
        return;
    }
    const ScanFolderRecord* rec = RowAt(row);
    const int type = column - kDirColFirstType;
    if (rec == nullptr) {
        if (column == kDirColName) {
            out = kTotalsText;
        } else if (type >= 0 && type < kDirListTypeCount) {
            AppendPositive(out, m_typeTotals[type]);
        } else if (column >= kDirColOther) {
            AppendPositive(out, m_otherTotal);
        }
        return;
    }
    switch (column) {
        case kDirColName:
            out = PathBelowRoot(rec->pszPath, m_path);
            return;
        case kDirColSize:
            AppendFolderKb(out, rec->totalSize);
            return;
        case kDirColDate:
            AppendListTime(out, rec->ftLastWriteTime);
            return;
        case kDirColLevel:
            AppendPositive(out, rec->nLevel);
            return;
        default:
            break;
    }
    if (type >= 0 && type < kDirListTypeCount) {
        AppendPositive(out, rec->anTypeCount[type]);
    } else {
        AppendPositive(out, rec->nOtherFiles);
    }
}

std::vector<std::string> CDirListModel::CsvLines() const {
    // The name and the size (which holds thousands separators) are quoted; the date, the
    // level and the counts hold no comma or quote and go out as the list shows them.
    std::vector<int64_t> sums;
    std::vector<std::string> lines = CsvListLines(
        m_columns, FolderRowCount(),
        [this](int row, int column, std::string& out) { CellText(row, column, out); }, kDirColSize + 1,
        kDirColFirstType, &sums);
    if (lines.empty()) {
        return lines;
    }
    std::string line = kTotalsText;
    for (size_t c = 1; c < sums.size(); ++c) {
        AppendCsvField(line, static_cast<int>(c), sums[c] > 0 ? FormatInt(sums[c]) : "");
    }
    lines.push_back(line);
    return lines;
}

int CDirListModel::SaveCsv(const char* path) const {
    const std::vector<std::string> lines = CsvLines();
    return lines.empty() ? -2 : WriteCsvLines(lines, path);
}
