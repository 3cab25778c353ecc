#pragma once
// The columns of the file list: the fixed columns of a column table (folder, name, size,
// date), the page-count columns, one column per summed paper form (or one per count kind)
// and the "その他" columns; their captions and widths, and which count cell each count
// column reads. No window code: the list control shows what this builds.

#include "shell/lists/list_columns.h"

#include <string>
#include <vector>

struct ListViewSettings;
struct PaperForm;

// Column kinds: those of the fixed tables, and 98/99 for the form and other columns.
inline constexpr int kFileColFolder = 0;
inline constexpr int kFileColName = 1;
inline constexpr int kFileColSize = 2;
inline constexpr int kFileColDate = 4;
inline constexpr int kFileColPages = 6;
inline constexpr int kFileColForm = 98;
inline constexpr int kFileColOther = 99;

struct FileColumnDef {
    const char* caption;
    int format;  // kColumnLeft or kColumnRight
    int width;   // default width, pixels
    int kind;
};

// The plain table, and the table with the folder column first (subfolder listing). The last
// row ("頁数") is the page-count column of the simple layout and the width template of the
// page-count columns of the count layouts.
inline constexpr FileColumnDef kFileColumnsPlain[] = {
    {"名前", kColumnLeft, 120, kFileColName},
    {"サイズ", kColumnRight, 80, kFileColSize},
    {"更新日付", kColumnLeft, 96, kFileColDate},
    {"頁数", kColumnRight, 60, kFileColPages},
};
inline constexpr FileColumnDef kFileColumnsWithFolder[] = {
    {"フォルダ", kColumnLeft, 120, kFileColFolder}, {"名前", kColumnLeft, 120, kFileColName},
    {"サイズ", kColumnRight, 80, kFileColSize},     {"更新日付", kColumnLeft, 96, kFileColDate},
    {"頁数", kColumnRight, 60, kFileColPages},
};

// The three groups of a page-count block: all pages, monochrome pages, colour pages. A block
// holds 3 x (forms + 3) counters; in each group the cells are one per form ordinal, then
// "other" (pages off the summed forms), "unmatched" (pages on no form) and "total".
enum class CountGroup { All = 0, Mono = 1, Colour = 2 };

inline int CountCellOther(int formCount) {
    return formCount;
}
inline int CountCellUnmatched(int formCount) {
    return formCount + 1;
}
inline int CountCellTotal(int formCount) {
    return formCount + 2;
}
inline int CountGroupStart(CountGroup g, int formCount) {
    return static_cast<int>(g) * (formCount + 3);
}

// What a count column shows: one cell of one group of a page-count block.
struct CountColumnCell {
    bool valid = false;      // false: not a count column of this layout
    bool pageCount = false;  // a page-count column (shows the read mark in place of 0)
    int kind = 0;            // r, the column's count kind (0 .. K-1)
    CountGroup group = CountGroup::All;
    int cell = 0;  // index inside the group
};

struct FileColumnLayout {
    std::vector<ListColumn> columns;
    const FileColumnDef* table = kFileColumnsPlain;
    int tableRows = 4;
    int countFormat = 0;            // [sets] nColFormat; 0 is the simple layout
    bool split = false;             // colour split layout (formats 3, 4, 7, 8 with nColPlanar)
    int kinds = 1;                  // K: count kinds per column group
    int firstCount = 3;             // first page-count column
    int firstForm = 4;              // first form column (split: of the first colour group)
    int firstOther = 4;             // first other column (split: the first group's other column)
    int firstForm2 = 0;             // split: first form column of the second colour group
    int other2 = 0;                 // split: other column of the second colour group
    std::vector<int> formOrdinals;  // form ordinal of each form column, in column order

    bool Simple() const { return countFormat == 0; }
    int FormColumns() const { return static_cast<int>(formOrdinals.size()); }
    // The table kind of a fixed column, 98 for a form column and 99 otherwise; the mapping
    // assumes the simple layout (form column i at tableRows + i).
    int ColumnKind(int column) const;
    // The form ordinal of a column by the same mapping; 0 outside the form columns.
    int ColumnOrdinal(int column) const;
    // Whether the column is a fixed column (its text comes from the row, not a count cell).
    bool IsFixed(int column) const;
    // The count cell a column reads (formCount: forms of the table the blocks were made for).
    CountColumnCell CountCell(int column, int formCount) const;
};

// Builds every column. Widths come from lv (by position) when at least 1 and not flagged as
// a default; otherwise the default for the font is used and stored there; positions from 100
// on take 60 for the font and are not stored. lv.nCols becomes the number of columns below
// position 100.
FileColumnLayout BuildFileColumns(const FileColumnDef* table, int tableRows, int countFormat, int colourSplit,
                                  const std::vector<PaperForm>& forms, ListViewSettings& lv,
                                  const ListFontMeasure& font = {});

// The group a count column of kind r reads in a count layout ("(総数)", "(ﾓﾉｸﾛ)", "(ｶﾗｰ)").
CountGroup CountGroupOfKind(int countFormat, int kind);
// K of a count format (1 for formats without a row of their own).
int CountKindsOf(int countFormat);
