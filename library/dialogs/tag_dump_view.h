// The tag-dump dialog's decisions without windows: which navigation buttons are enabled,
// the rows of the table view from a CSV dump, the lines of the text view, and the work
// file's text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TagDumpButtons {
    bool next;
    bool prev;
    bool first;
    bool last;
};
// "次" and "最終" while a later entry exists, "前" and "先頭" while an earlier one does.
TagDumpButtons TagDumpNavigation(int position, int count);

// "%d / %d" of a number shown from 1 and a count: the entry of the set, or a page (its
// pageNumber from 0 plus 1, which for INT32_MAX is 2147483648, beyond an int).
std::string TagDumpOfCount(long long shown, long long count);
// The page's number as shown: a record's pageNumber, which counts from 0, plus 1.
inline long long TagDumpShownPage(int pageNumber) {
    return static_cast<long long>(pageNumber) + 1;
}

// One row of the table view: tag, tag name, type, count, value, description.
using TagDumpRow = std::array<std::string, 6>;
// Each line split at commas into at most seven fields (no quoting: a comma inside a text
// ends its field, and whatever follows the seventh field is dropped); the row takes the
// fields 0, 5, 2, 3, 4 and 6, an absent field giving an empty cell, each cell at most 2047
// bytes (cut at a character boundary).
std::vector<TagDumpRow> TagDumpTableRows(std::string_view csv);
// The lines of a dump without their line ends.
std::vector<std::string> TagDumpLines(std::string_view dump);
// A dump as the work file holds it: UTF-8 lines ended by CR LF.
std::string TagDumpWorkText(std::string_view dump);
