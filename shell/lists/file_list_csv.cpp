// The file list as a CSV file: the header captions, one line per shown file with every
// cell as the list shows it, and a totals line that sums the count columns.
#include "shell/lists/file_list_model.h"

#include "core/forms/form_table.h"
#include "platform/text.h"

#include <charconv>

namespace {

// A caption goes out as it is unless it would split or open a field.
std::string CsvCaption(const std::string& caption) {
    return caption.find_first_of(",\"\r\n") == std::string::npos ? caption : CsvQuoted(caption);
}

// The count a cell shows ("*" and empty cells count 0).
int64_t CellCount(const std::string& text) {
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::vector<std::string> CFileListModel::CsvLines() const {
    std::vector<std::string> lines;
    const int columns = static_cast<int>(m_layout.columns.size());
    if (columns == 0) {
        return lines;
    }
    std::string line;
    for (int c = 0; c < columns; ++c) {
        line += (c > 0 ? "," : "") + CsvCaption(m_layout.columns[static_cast<size_t>(c)].caption);
    }
    lines.push_back(line);

    const int firstCount = m_layout.firstCount;
    std::vector<int64_t> sums(static_cast<size_t>(columns), 0);
    std::string cell;
    const int files = m_shownRows != nullptr ? m_shownCount : 0;
    for (int row = 0; row < files; ++row) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            CellText(row, c, cell);
            if (c > 0) {
                line += ',';
            }
            line += CsvQuoted(cell);
            if (c >= firstCount) {
                sums[static_cast<size_t>(c)] += CellCount(cell);
            }
        }
        lines.push_back(line);
    }
    line = kTotalsCaption;
    for (int c = 1; c < columns; ++c) {
        line += ',';
        if (sums[static_cast<size_t>(c)] > 0) {
            line += CsvQuoted(FormatInt(sums[static_cast<size_t>(c)]));
        }
    }
    lines.push_back(line);
    return lines;
}

int CFileListModel::SaveCsv(const char* path) const {
    const std::vector<std::string> lines = CsvLines();
    if (lines.empty()) {
        return -2;
    }
    CItemList out;
    for (const std::string& line : lines) {
        const int rc = out.Add(line.c_str(), static_cast<int32_t>(line.size() + 1));
        if (rc != 0) {
            return rc;
        }
    }
    return out.SaveLines(path);
}
