#pragma once
// What the three report lists (files, pages, subfolders) share about their columns: a column
// is a caption, an alignment and a width; its width comes from the list's stored settings by
// position, or from the column's default, which is then stored; the header shows one sort
// arrow. The list controls only show what these build.

#include <string>
#include <vector>

struct ListViewSettings;

inline constexpr int kColumnLeft = 0;
inline constexpr int kColumnRight = 1;

// The width of a column at a position beyond what the settings hold, at the reference font.
inline constexpr int kListFallbackWidth = 60;

struct ListColumn {
    std::string caption;
    int format = kColumnLeft;  // kColumnLeft or kColumnRight
    int width = 60;            // pixels
};

// How wide a list's font writes, in pixels: the ten digits "0123456789" and the five
// full-width characters "頁数高幅日". The lists' default widths are for a font that writes
// them in 60 pixels each (6-pixel digits, 12-pixel full-width characters).
inline constexpr int kReferenceDigitsPx = 60;
inline constexpr int kReferenceWideCharsPx = 60;
struct ListFontMeasure {
    int digitsPx = kReferenceDigitsPx;
    int wideCharsPx = kReferenceWideCharsPx;
};

// A column's default width for the font: scaled up by the larger of the font's two ratios to
// the reference (digits fill the cells, full-width characters the captions), rounded up, so
// a default column shows what it showed at the reference font. Never narrower than width; a
// measure below 1 counts as the reference.
int DefaultColumnWidth(int width, const ListFontMeasure& font);

// Appends columns in position order, taking each width from the settings copy: a stored
// width of at least 1 that the settings do not flag as a default wins; otherwise the
// column's default for the font is used and stored, flagged as a default. Positions from 100
// on (beyond what the settings hold) take the fallback width for the font and store nothing.
// The settings' column count becomes the number of columns below position 100.
class ListColumnBuilder {
public:
    ListColumnBuilder(std::vector<ListColumn>& columns, ListViewSettings& lv,
                      int fallbackWidth = kListFallbackWidth, ListFontMeasure font = {});
    void Add(std::string caption, int format, int defaultWidth);
    int Next() const { return static_cast<int>(m_columns.size()); }

private:
    std::vector<ListColumn>& m_columns;
    ListViewSettings& m_lv;
    int m_fallback;
    ListFontMeasure m_font;
};

// A column the user dragged to a new width: stored by position in the settings copy (within
// the positions it holds, no longer flagged as a default) and in the column. False when the
// column does not exist.
bool StoreColumnWidth(std::vector<ListColumn>& columns, ListViewSettings& lv, int column, int width);

// The window that shows a list: told the row count before any row it could ask for goes,
// and the columns and the sort arrow whenever they change.
class IListDisplay {
public:
    virtual ~IListDisplay() = default;
    virtual void SetRowCount(int rows) = 0;
    virtual void SetColumns(const std::vector<ListColumn>& columns) = 0;
    // The header's sort arrow: direction 1 ascending, -1 descending; column -1 shows none.
    virtual void SetSortArrow(int column, int direction) = 0;
    // The measure of the font the rows and the header are written in.
    virtual ListFontMeasure FontMeasure() const { return {}; }
    // Around a change of the rows that a person's choice must survive (CChoiceKeeper,
    // shell/lists/list_choice.h): the display holds the chosen items before the rows change,
    // and chooses the same items again once they have, wherever they are.
    virtual void HoldChoice() {}
    virtual void RestoreChoice() {}
};

// The display's font measure; the reference font without a display.
inline ListFontMeasure ListFontOf(const IListDisplay* display) {
    return display != nullptr ? display->FontMeasure() : ListFontMeasure{};
}

// The arrow a header shows for a sort: the sort column when it exists and the direction is
// 1 or -1, else none (column -1, direction 0).
struct SortArrow {
    int column = -1;
    int direction = 0;
};
SortArrow SortArrowOf(int sortColumn, int direction, int columnCount);

// How the file and page lists sort their rows again (CFileListModel::Resort,
// CPageListModel::SortPages).
inline constexpr int kResortAsBefore = 0;  // by the column and direction of the previous sort
inline constexpr int kResortFlip = 1;      // by the clicked column, the kept direction flipped
inline constexpr int kResortKept = 2;      // by the kept column and direction

// The sort column and direction that the file and page lists keep (direction 1 ascending,
// -1 descending; column -1 and direction 0 before any is set). A kResortKept sort uses them.
class CListSortState {
public:
    void SetSortState(int column, int direction) {
        m_sortColumn = column;
        m_sortDir = direction;
    }
    void GetSortState(int* column, int* direction) const {
        *column = m_sortColumn;
        *direction = m_sortDir;
    }

protected:
    int m_sortColumn = -1;
    int m_sortDir = 0;
};
