#pragma once
// Cell texts and CSV lines that the report lists share: numbers, local times, a folder shown
// under the listed folder, and the CSV file (captions, quoted cells, whole-file write).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listing.h"
#include "shell/lists/list_columns.h"

// "%d" of value.
void AppendInt(std::string& out, int64_t value);
// "%d" when value is greater than 0, else nothing.
void AppendPositive(std::string& out, int64_t value);
// The time in local time as "yyyy/mm/dd hh:mm"; nothing for a time that was never set (0)
// or one the system cannot convert.
void AppendListTime(std::string& out, FileTime t);

// The text of a folder under the listed folder: the part behind the root and its '/'; "[.]"
// for the root itself (or a folder not longer than it).
std::string FolderBelowRoot(std::string_view folder, std::string_view root);
inline constexpr const char* kOwnFolderText = "[.]";
// The first cell of a list's totals row and of its CSV totals line.
inline constexpr const char* kTotalsText = "合計";

// A header caption as a CSV field: as it is, unless it would split or open a field.
std::string CsvCaption(std::string_view caption);
// Appends field number index of a line, with "," before every field but the first (index 0).
void AppendCsvField(std::string& line, int index, std::string_view field);

// The text of a cell as the list shows it.
using ListCellFn = std::function<void(int row, int column, std::string& out)>;
// The caption line, then one line per row (0 .. rows - 1) with every cell as the list shows
// it: columns below quotedColumns quoted (inner quotes doubled), the others as they are.
// The counts that the cells of columns from sumFrom on show are added to sums (one per
// column). Empty without columns.
std::vector<std::string> CsvListLines(const std::vector<ListColumn>& columns, int rows,
                                      const ListCellFn& cell, int quotedColumns, int sumFrom,
                                      std::vector<int64_t>* sums);

// Writes the lines, each ended with CR LF, replacing the file whole. 0; -1 when the file
// could not be written (an older one of that name stays); a chunk-list code when the lines
// cannot be held.
int WriteCsvLines(const std::vector<std::string>& lines, const char* path);
