/*
 * Builds the cell texts and CSV lines of the lists and writes such lines to a file. CsvListLines
 * fetches each text through the cell callback, quotes it where asked, joins the fields with
 * AppendCsvField and adds up the counts. WriteCsvLines gathers the finished lines in a CItemList
 * and lets that save them.
 */
#include "shell/lists/list_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "core/forms/form_table.h"
#include "core/util/item_list.h"
#include "platform/text.h"
#include "shell/status/list_progress.h"

void AppendInt(std::string& out, int64_t value) {
    // The longest int64_t text, "-9223372036854775808", has 20 characters, so to_chars cannot run
    // out of room and its error code needs no test.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendPositive(std::string& out, int64_t value) {
    if (value > 0) {
        AppendInt(out, value);
    }
}

void AppendListTime(std::string& out, FileTime t) {
    // A record without a directory entry holds 0: the list shows no date rather than 1601.
    if (t == 0) {
        return;
    }
    const time_t seconds = static_cast<time_t>(FileTimeToUnixSeconds(t));
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr) {
        return;
    }
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%4d/%02d/%02d %02d:%02d", local.tm_year + 1900,
                                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    if (n > 0) {
        // snprintf returns the length it wanted to write, which can exceed the buffer; the cap
        // keeps append within what was written.
        out.append(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
    }
}

std::string FolderBelowRoot(std::string_view folder, std::string_view root) {
    // Trailing slashes would spoil the length test below: "/data/" is cut to "/data", while a root
    // of "/" alone stays.
    while (root.size() > 1 && root.back() == '/') {
        root.remove_suffix(1);
    }
    // Only lengths are compared, so the folder is expected to be the root or to lie under it.
    if (folder.size() <= root.size()) {
        return kOwnFolderText;
    }
    return PathBelowRoot(std::string(folder), std::string(root));
}

std::string CsvCaption(std::string_view caption) {
    return caption.find_first_of(",\"\r\n") == std::string_view::npos ? std::string(caption)
                                                                      : CsvQuoted(caption);
}

void AppendCsvField(std::string& line, int index, std::string_view field) {
    if (index > 0) {
        line += ',';
    }
    line += field;
}

std::vector<std::string> CsvListLines(const std::vector<ListColumn>& columns, int rows,
                                      const ListCellFn& cell, int quotedColumns, int sumFrom,
                                      std::vector<int64_t>* sums) {
    std::vector<std::string> lines;
    const int count = static_cast<int>(columns.size());
    if (count == 0) {
        return lines;
    }
    if (sums != nullptr) {
        // Clears what an earlier call left. Columns before sumFrom keep their 0, and without
        // columns the return above leaves sums untouched.
        sums->assign(columns.size(), 0);
    }
    std::string line;
    for (int c = 0; c < count; ++c) {
        AppendCsvField(line, c, CsvCaption(columns[static_cast<size_t>(c)].caption));
    }
    lines.push_back(line);
    std::string text;
    for (int row = 0; row < rows; ++row) {
        line.clear();
        for (int c = 0; c < count; ++c) {
            // One string serves all cells, so the callback must replace its content; one that only
            // appended would drag the previous cell along.
            cell(row, c, text);
            AppendCsvField(line, c, c < quotedColumns ? CsvQuoted(text) : text);
            if (sums != nullptr && c >= sumFrom) {
                (*sums)[static_cast<size_t>(c)] += ParseIntPrefix(text);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

int WriteCsvLines(const std::vector<std::string>& lines, const char* path) {
    CItemList out;
    for (const std::string& line : lines) {
        // The extra byte is the terminating null, stored with the line.
        const int rc = out.Add(line.c_str(), static_cast<int32_t>(line.size() + 1));
        // Returns before SaveLines, so a list that cannot be held completely does not touch the
        // file.
        if (rc != 0) {
            return rc;
        }
    }
    return out.SaveLines(path);
}
