/*
 * Does the arithmetic of contact sheets in plain integers, without a device. ThumbSetupPrintGrid
 * fixes the grid, and the item range, cell and image position of a sheet are derived from it.
 * Sheets count from 1, items and cells from 0.
 */
#include "display/print/thumb_sheet.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text.h"

int ThumbSetupPrintGrid(int ppiX, int ppiY, int horzRes, int vertRes, int items, ThumbPrintGrid* out) {
    if (out == nullptr) return kThumbPrintNoRoom;
    ThumbPrintGrid g;
    g.dpiX = ppiX;
    g.dpiY = ppiY;
    // At 600 ppi with 4800 x 6600 printable pixels a cell is 900 square, the margin (4800 - 4500)
    // / 2 = 150 and the rows (6600 - 300) / 900 = 7. That makes 35 cells a sheet, so 40 items need
    // 2 sheets.
    g.cellWidth = ppiX * 3 / 2;
    g.cellHeight = ppiY * 3 / 2;
    g.margin = (horzRes - g.columns * g.cellWidth) / 2;
    g.rows = g.cellHeight > 0 ? (vertRes - 2 * g.margin) / g.cellHeight : 0;
    *out = g;
    // The grid was already stored above, so after either error the caller sees the cell sizes and
    // margin, with perSheet and sheets still 0.
    if (items < 1) return kThumbPrintNoItems;
    if (g.cellWidth < 1 || g.rows < 1 || g.margin < 0) return kThumbPrintNoRoom;
    g.perSheet = g.rows * g.columns;
    g.sheets = (items + g.perSheet - 1) / g.perSheet;
    *out = g;
    return 0;
}

void ThumbSheetItems(const ThumbPrintGrid& grid, int sheet, int items, int* first, int* last) {
    // Both ends are held to the item count: with 40 items at 35 a sheet, sheet 2 gets 35 to 40,
    // and sheet 3 an empty range.
    const int f = std::max(0, (sheet - 1) * grid.perSheet);
    *first = std::min(f, items);
    *last = std::min(f + grid.perSheet, items);
}

ThumbCellRect ThumbPrintCell(const ThumbPrintGrid& grid, int n) {
    const int columns = std::max(1, grid.columns);
    ThumbCellRect r;
    r.left = grid.margin + (n % columns) * grid.cellWidth;
    r.top = grid.margin + (n / columns) * grid.cellHeight;
    r.right = r.left + grid.cellWidth;
    r.bottom = r.top + grid.cellHeight;
    return r;
}

// At 600 dpi an image of 464 x 600 starts 150 + 68 pixels from the cell's left and 150 from its
// top.
void ThumbPrintImagePos(const ThumbPrintGrid& grid, const ThumbCellRect& cell, int w, int h, int* x, int* y) {
    *x = cell.left + (grid.cellWidth - grid.dpiX) / 2 + std::abs(grid.dpiX - w) / 2;
    *y = cell.top + (grid.cellHeight - grid.dpiY) / 2 + std::abs(grid.dpiY - h) / 2;
}

std::vector<int> ThumbSheetOrder(int sheets, int copies, bool collate) {
    std::vector<int> order;
    if (copies < 1 || sheets < 1) return order;
    order.reserve(size_t(sheets) * size_t(copies));
    if (collate) {
        for (int c = 0; c < copies; ++c)
            for (int s = 1; s <= sheets; ++s) order.push_back(s);
    } else {
        for (int s = 1; s <= sheets; ++s)
            for (int c = 0; c < copies; ++c) order.push_back(s);
    }
    return order;
}

bool ThumbPrintCaption(int mode, const std::string& path, int pageIndex, int pageNumber, std::string* text) {
    text->clear();
    switch (mode) {
        case 0: {
            const size_t slash = path.rfind('/');
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            const size_t dot = name.rfind('.');
            // Only the last extension goes, and a leading dot does not start one: page.old.tif
            // becomes page.old, while .scan stays whole.
            if (dot != std::string::npos && dot > 0) name.resize(dot);
            // The cell names its file as the thumbnail shows it: a Shift-JIS name decoded, never
            // bytes the printer's text would drop whole.
            *text = DisplayName(name);
            return true;
        }
        case 1:
            *text = std::to_string(pageIndex + 1);
            return true;
        case 2:
            *text = std::to_string(pageNumber + 1);
            return true;
        default:
            return false;
    }
}

ThumbCaptionPlace ThumbPrintCaptionPlace(const ThumbCellRect& cell, int tw, int th) {
    ThumbCaptionPlace p;
    const int width = cell.right - cell.left;
    p.y = cell.bottom - th;
    if (tw >= width) {
        p.x = cell.left + 8;
        p.clip = true;
    } else {
        p.x = cell.left + (width - tw) / 2;
    }
    return p;
}
