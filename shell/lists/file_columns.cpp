/*
 * Turns a column table, a count format and the list of paper forms into the file list's columns,
 * and later tells which counter each of those columns reads. BuildFileColumns picks one of three
 * builders, which append columns strictly from left to right and note in the layout the index at
 * which each block starts. CountCell reverses that arithmetic from the noted indexes and
 * formOrdinals, so the order of the Add calls and the order of the stored ordinals must change
 * together with it.
 */
#include "shell/lists/file_columns.h"

#include "core/forms/paper_form.h"
#include "core/util/settings_store.h"

namespace {

// The count kinds of each count format, in column order.
struct CountFormatRow {
    int format;
    // How many entries of groups count; the rest are zero-filled, which reads as All, so they must
    // not be used.
    int kinds;
    CountGroup groups[3];
};

// Format 0, the simple layout, has no row here and is handled before any lookup matters.
constexpr CountFormatRow kCountFormats[] = {
    {1, 1, {CountGroup::Mono}},
    {2, 1, {CountGroup::Colour}},
    {3, 2, {CountGroup::Mono, CountGroup::Colour}},
    {4, 2, {CountGroup::Colour, CountGroup::Mono}},
    {5, 2, {CountGroup::All, CountGroup::Mono}},
    {6, 2, {CountGroup::All, CountGroup::Colour}},
    {7, 3, {CountGroup::All, CountGroup::Mono, CountGroup::Colour}},
    {8, 3, {CountGroup::All, CountGroup::Colour, CountGroup::Mono}},
};

// Simple layout: form columns stop before this index, so that "その他" is at most column 99.
constexpr int kLastFormColumnLimit = 99;
constexpr int kCountColumnWidth = 60;
constexpr const char* kOtherCaption = "その他";

const CountFormatRow* FindCountFormat(int format) {
    for (const CountFormatRow& row : kCountFormats) {
        if (row.format == format) {
            return &row;
        }
    }
    return nullptr;
}

const char* KindSuffix(int countFormat, int kind) {
    // Without this test an unknown format would get "(総数)", because CountGroupOfKind falls back to
    // All.
    if (FindCountFormat(countFormat) == nullptr) {
        return "";
    }
    switch (CountGroupOfKind(countFormat, kind)) {
        case CountGroup::All:
            return "(総数)";
        case CountGroup::Mono:
            return "(ﾓﾉｸﾛ)";
        case CountGroup::Colour:
            return "(ｶﾗｰ)";
    }
    return "";
}

// Only these four formats hold both a mono and a colour group; the others have nothing to split,
// so the setting has no effect on them.
bool SplitApplies(int countFormat, int colourSplit) {
    return colourSplit != 0 && (countFormat == 3 || countFormat == 4 || countFormat == 7 || countFormat == 8);
}

// The colour group of the first group of a split layout: mono for formats 3 and 7.
CountGroup FirstSplitGroup(int countFormat) {
    return (countFormat == 3 || countFormat == 7) ? CountGroup::Mono : CountGroup::Colour;
}

CountGroup OtherColour(CountGroup g) {
    return g == CountGroup::Mono ? CountGroup::Colour : CountGroup::Mono;
}

const char* ColourWord(CountGroup g) {
    return g == CountGroup::Mono ? "ﾓﾉｸﾛ" : "ｶﾗｰ";
}

// rows may be less than the table's length: the count layouts leave out the last row and add their
// own page-count columns.
void AddFixed(ListColumnBuilder& add, const FileColumnDef* table, int rows) {
    for (int i = 0; i < rows; ++i) {
        add.Add(table[i].caption, table[i].format, table[i].width);
    }
}

void BuildSimple(FileColumnLayout& l, ListColumnBuilder& add, const std::vector<PaperForm>& forms) {
    AddFixed(add, l.table, l.tableRows);
    // The last fixed column is the page count here. IsFixed still treats it as fixed, but the CSV
    // totals start summing at it.
    l.firstCount = l.tableRows - 1;
    l.firstForm = l.tableRows;
    for (const PaperForm& f : forms) {
        // With the four-row table this leaves indexes 4 to 98, so 95 forms at most. Pages of a
        // form left out are still counted under "その他", since that cell is the total less the forms
        // in formOrdinals.
        if (f.nSum > 0 && add.Next() < kLastFormColumnLimit) {
            add.Add(f.name != nullptr ? f.name : "", kColumnRight, kCountColumnWidth);
            l.formOrdinals.push_back(f.ordinal);
        }
    }
    l.firstOther = add.Next();
    add.Add(kOtherCaption, kColumnRight, kCountColumnWidth);
}

void AddPageCountColumns(FileColumnLayout& l, ListColumnBuilder& add) {
    // The last table row is only a template for caption and width, so tableRows must be at least
    // 1.
    AddFixed(add, l.table, l.tableRows - 1);
    const FileColumnDef& pages = l.table[l.tableRows - 1];
    l.firstCount = add.Next();
    for (int r = 0; r < l.kinds; ++r) {
        add.Add(std::string(pages.caption) + KindSuffix(l.countFormat, r), kColumnRight, pages.width);
    }
    l.firstForm = add.Next();
}

void BuildCounts(FileColumnLayout& l, ListColumnBuilder& add, const std::vector<PaperForm>& forms) {
    AddPageCountColumns(l, add);
    for (const PaperForm& f : forms) {
        if (f.nSum <= 0) {
            continue;
        }
        // One ordinal per form, not per column: CountCell divides by kinds to get back to it.
        l.formOrdinals.push_back(f.ordinal);
        for (int r = 0; r < l.kinds; ++r) {
            add.Add(std::string(f.name != nullptr ? f.name : "") + KindSuffix(l.countFormat, r), kColumnRight,
                    kCountColumnWidth);
        }
    }
    l.firstOther = add.Next();
    for (int r = 0; r < l.kinds; ++r) {
        add.Add(std::string(kOtherCaption) + KindSuffix(l.countFormat, r), kColumnRight, kCountColumnWidth);
    }
}

// Adds one colour group's form columns and its other column; the other column's index.
int AddSplitGroup(FileColumnLayout& l, ListColumnBuilder& add, const std::vector<PaperForm>& forms,
                  CountGroup g) {
    // Both colour groups list the same forms in the same order, so one copy serves both. Kept
    // twice, each form would be subtracted twice when the "other" cell is worked out.
    l.formOrdinals.clear();
    for (const PaperForm& f : forms) {
        if (f.nSum > 0) {
            l.formOrdinals.push_back(f.ordinal);
            add.Add(std::string(f.name != nullptr ? f.name : "") + "(" + ColourWord(g) + ")", kColumnRight,
                    kCountColumnWidth);
        }
    }
    const int other = add.Next();
    add.Add(std::string(kOtherCaption) + "(" + ColourWord(g) + ")", kColumnRight, kCountColumnWidth);
    return other;
}

// Example with format 3, the four-row table and two summed forms: page counts at 3 and 4, mono
// forms at 5 and 6 with their other column at 7, then colour forms at 8 and 9 with theirs at 10.
void BuildSplit(FileColumnLayout& l, ListColumnBuilder& add, const std::vector<PaperForm>& forms) {
    AddPageCountColumns(l, add);
    const CountGroup first = FirstSplitGroup(l.countFormat);
    l.firstOther = AddSplitGroup(l, add, forms, first);
    l.firstForm2 = add.Next();
    l.other2 = AddSplitGroup(l, add, forms, OtherColour(first));
}

}  // namespace

CountGroup CountGroupOfKind(int countFormat, int kind) {
    const CountFormatRow* row = FindCountFormat(countFormat);
    // An unknown format or a kind out of range reads the group of all pages.
    if (row == nullptr || kind < 0 || kind >= row->kinds) {
        return CountGroup::All;
    }
    return row->groups[kind];
}

int CountKindsOf(int countFormat) {
    const CountFormatRow* row = FindCountFormat(countFormat);
    return row != nullptr ? row->kinds : 1;
}

FileColumnLayout BuildFileColumns(const FileColumnDef* table, int tableRows, int countFormat, int colourSplit,
                                  const std::vector<PaperForm>& forms, ListViewSettings& lv,
                                  const ListFontMeasure& font) {
    FileColumnLayout l;
    // The layout keeps the pointer, not a copy, so the table must outlive it.
    l.table = table;
    l.tableRows = tableRows;
    l.countFormat = countFormat;
    // Stays at 1 or more, as CountCell divides by it.
    l.kinds = countFormat == 0 ? 1 : CountKindsOf(countFormat);
    ListColumnBuilder add(l.columns, lv, kCountColumnWidth, font);
    if (countFormat == 0) {
        BuildSimple(l, add, forms);
    } else if (SplitApplies(countFormat, colourSplit)) {
        l.split = true;
        BuildSplit(l, add, forms);
    } else {
        BuildCounts(l, add, forms);
    }
    return l;
}

int FileColumnLayout::ColumnKind(int column) const {
    if (column >= 0 && column < tableRows) {
        return table[column].kind;
    }
    return (column - tableRows >= 0 && column - tableRows < FormColumns()) ? kFileColForm : kFileColOther;
}

int FileColumnLayout::ColumnOrdinal(int column) const {
    const int i = column - tableRows;
    return (i >= 0 && i < FormColumns()) ? formOrdinals[static_cast<size_t>(i)] : 0;
}

bool FileColumnLayout::IsFixed(int column) const {
    // The simple layout's page-count column takes its text from the row, so it is fixed there; in
    // the count layouts the fixed part ends before the page counts.
    return column >= 0 && column < (Simple() ? tableRows : firstCount);
}

CountColumnCell FileColumnLayout::CountCell(int column, int formCount) const {
    CountColumnCell c;
    if (column < 0 || IsFixed(column) || column >= static_cast<int>(columns.size())) {
        return c;
    }
    c.valid = true;
    if (Simple()) {
        const int i = column - tableRows;
        // The columns past the fixed ones are the forms and then a single other column, so an
        // index beyond the forms can only be that one.
        c.cell = i < FormColumns() ? formOrdinals[static_cast<size_t>(i)] : CountCellOther(formCount);
        return c;
    }
    if (column < firstForm) {
        c.pageCount = true;
        c.kind = (column - firstCount) % kinds;
        c.group = CountGroupOfKind(countFormat, c.kind);
        // Page-count columns read the group's total cell, whatever form the pages matched.
        c.cell = CountCellTotal(formCount);
        return c;
    }
    if (split) {
        const bool second = column >= firstForm2;
        // In the split part the position alone decides the group, and kind stays 0.
        c.group = second ? OtherColour(FirstSplitGroup(countFormat)) : FirstSplitGroup(countFormat);
        const int start = second ? firstForm2 : firstForm;
        const int other = second ? other2 : firstOther;
        c.cell =
            column < other ? formOrdinals[static_cast<size_t>(column - start)] : CountCellOther(formCount);
        return c;
    }
    const bool formColumn = column < firstOther;
    // Example with format 7, the four-row table and two forms: firstForm is 6, so column 10 gives
    // k = 4, hence kind 1 (mono) and the second form.
    const int k = column - (formColumn ? firstForm : firstOther);
    c.kind = k % kinds;
    c.group = CountGroupOfKind(countFormat, c.kind);
    c.cell = formColumn ? formOrdinals[static_cast<size_t>(k / kinds)] : CountCellOther(formCount);
    return c;
}
