// The file list as a CSV file: the header captions, one line per shown file with every
// cell as the list shows it, and a totals line that sums the count columns.
#include "shell/lists/file_list_model.h"

#include "core/forms/form_table.h"
#include "platform/text.h"
#include "shell/lists/list_text.h"

std::vector<std::string> CFileListModel::CsvLines() const {
    // Every cell is quoted: names, sizes with thousands separators and form captions may hold
    // a comma. The count columns add up to the totals line ("*" and empty cells count 0).
    const int columns = static_cast<int>(m_layout.columns.size());
    const int files = m_shownRows != nullptr ? m_shownCount : 0;
    std::vector<int64_t> sums;
    std::vector<std::string> lines = CsvListLines(
        m_layout.columns, files,
        [this](int row, int column, std::string& out) { CellText(row, column, out); }, columns,
        m_layout.firstCount, &sums);
    if (lines.empty()) {
        return lines;
    }
    std::string line = kTotalsText;
    for (size_t c = 1; c < sums.size(); ++c) {
        AppendCsvField(line, static_cast<int>(c), sums[c] > 0 ? CsvQuoted(FormatInt(sums[c])) : "");
    }
    lines.push_back(line);
    return lines;
}

int CFileListModel::SaveCsv(const char* path) const {
    const std::vector<std::string> lines = CsvLines();
    if (lines.empty()) {
        return -2;
    }
    return WriteCsvLines(lines, path);
}
