#include "shell/lists/list_columns.h"

#include "core/util/settings_store.h"

ListColumnBuilder::ListColumnBuilder(std::vector<ListColumn>& columns, ListViewSettings& lv,
                                     int fallbackWidth)
    : m_columns(columns), m_lv(lv), m_fallback(fallbackWidth) {
    m_lv.nCols = 0;
}

void ListColumnBuilder::Add(std::string caption, int format, int defaultWidth) {
    const int pos = Next();
    int width = m_fallback;
    if (pos < kListColumns) {
        int& stored = m_lv.anColWidth[pos];
        if (stored < 1) {
            stored = defaultWidth;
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
    if (column < kListColumns) {
        lv.anColWidth[column] = width;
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
