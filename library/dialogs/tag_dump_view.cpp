/*
 * Turns a raw tag dump into the work file's text, and that text into table rows or text lines; it
 * also works out the navigation buttons. TagDumpWorkText runs first, and its result goes to
 * TagDumpTableRows or TagDumpLines. TagDumpLines also does the line splitting for the other two.
 */
#include "library/dialogs/tag_dump_view.h"

#include "core/tiff/tif_dump.h"
#include "core/util/app_util.h"
#include "platform/text.h"

namespace {
constexpr size_t kCellMaxBytes = 2047;
constexpr int kCsvFields = 7;
}  // namespace

TagDumpButtons TagDumpNavigation(int position, int count) {
    // With 3 entries, position 0 gives next and last only; position 0 of an empty set gives none.
    const bool later = position + 1 < count;
    const bool earlier = position > 0;
    return {later, earlier, earlier, later};
}

std::vector<std::string> TagDumpLines(std::string_view dump) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        if (end == std::string_view::npos) end = dump.size();
        std::string_view line = dump.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        // Stepping past the line feed means a final one adds no empty line: "a\n\nb\n" gives "a",
        // "" and "b".
        start = end + 1;
    }
    return lines;
}

std::vector<TagDumpRow> TagDumpTableRows(std::string_view csv) {
    std::vector<TagDumpRow> rows;
    // The CSV field shown in each column; kCsvFields must stay above the largest entry, 6.
    static constexpr int kColumnField[6] = {0, 5, 2, 3, 4, 6};
    for (const std::string& line : TagDumpLines(csv)) {
        int starts[kCsvFields];
        int lengths[kCsvFields];
        CAppUtil::SplitFields(line.data(), static_cast<int>(line.size()), starts, lengths, kCsvFields, 2,
                              nullptr);
        TagDumpRow row;
        for (int column = 0; column < 6; ++column) {
            const int field = kColumnField[column];
            // A negative start marks an absent field.
            if (starts[field] < 0) continue;
            const std::string_view text =
                std::string_view(line).substr(size_t(starts[field]), size_t(lengths[field]));
            row[size_t(column)] = std::string(Utf8Truncate(text, kCellMaxBytes));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TagDumpWorkText(std::string_view dump) {
    std::string out;
    for (const std::string& line : TagDumpLines(TifDumpToUtf8(dump))) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string TagDumpOfCount(long long shown, long long count) {
    return FormatInt(shown) + " / " + FormatInt(count);
}
