/*
 * Works out column widths and keeps the settings and the shown columns in step. A
 * ListColumnBuilder resets the stored count, then each Add takes the next position, reads or fills
 * the width stored there and appends the column. StoreColumnWidth writes a dragged width to both
 * places and clears the default flag, so that the next build keeps it.
 */
#include "shell/lists/list_columns.h"

#include <algorithm>
#include <cstdint>

#include "core/util/settings_store.h"

int DefaultColumnWidth(int width, const ListFontMeasure& font) {
    const int digits = font.digitsPx > 0 ? font.digitsPx : kReferenceDigitsPx;
    const int wide = font.wideCharsPx > 0 ? font.wideCharsPx : kReferenceWideCharsPx;
    // Compare digits / 60 with wide / 60 without dividing; the larger ratio is num / den.
    const int64_t num =
        std::max<int64_t>(int64_t{digits} * kReferenceWideCharsPx, int64_t{wide} * kReferenceDigitsPx);
    const int64_t den = int64_t{kReferenceDigitsPx} * kReferenceWideCharsPx;
    if (width < 1 || num <= den) {
        return width;
    }
    // A header item wider than this is no default any more; it also keeps the product in range.
    constexpr int64_t kWidest = 32767;
    // Adding den - 1 rounds up: width 50 with digitsPx 70 and wideCharsPx 60 gives num 4200 and
    // den 3600, so 213599 / 3600 = 59 where the exact value is 58.3.
    return static_cast<int>(std::min<int64_t>((int64_t{width} * num + den - 1) / den, kWidest));
}

ListColumnBuilder::ListColumnBuilder(std::vector<ListColumn>& columns, ListViewSettings& lv,
                                     int fallbackWidth, ListFontMeasure font)
    : m_columns(columns), m_lv(lv), m_fallback(fallbackWidth), m_font(font) {
    m_lv.nCols = 0;
}

void ListColumnBuilder::Add(std::string caption, int format, int defaultWidth) {
    const int pos = Next();
    int width = DefaultColumnWidth(m_fallback, m_font);
    if (pos < kListColumns) {
        int& stored = m_lv.anColWidth[pos];
        bool& isDefault = m_lv.abColDefault[pos];
        // A width flagged as a default is computed anew on every build, so it follows a change of
        // font.
        if (stored < 1 || isDefault) {
            stored = DefaultColumnWidth(defaultWidth, m_font);
            isDefault = true;
        }
        width = stored;
        ++m_lv.nCols;
    }
    m_columns.push_back(ListColumn{std::move(caption), format, width});
}

bool StoreColumnWidth(std::vector<ListColumn>& columns, ListViewSettings& lv, int column, int width) {
    if (column < 0 || column >= static_cast<int>(columns.size())) {
        return false;
    }
    // A column past the stored positions takes the new width only in columns; the next build gives
    // it the fallback width again.
    if (column < kListColumns) {
        lv.anColWidth[column] = width;
        lv.abColDefault[column] = false;
    }
    columns[static_cast<size_t>(column)].width = width;
    return true;
}

SortArrow SortArrowOf(int sortColumn, int direction, int columnCount) {
    if (sortColumn < 0 || sortColumn >= columnCount || (direction != 1 && direction != -1)) {
        return {};
    }
    return {sortColumn, direction};
}
