// The contact sheets of a thumbnail print, without a device: the grid of five columns of
// cells one and a half inches square, which items each sheet holds, the order of sheets
// for copies, where an item's image and caption go. All values are device pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ThumbPrintGrid {
    int dpiX = 0;
    int dpiY = 0;
    int cellWidth = 0;  // dpi x 3 / 2
    int cellHeight = 0;
    int columns = 5;
    int margin = 0;  // left and top: the five columns centred on the printable width
    int rows = 0;    // whole cells between the top and bottom margin
    int perSheet = 0;
    int sheets = 0;
};

inline constexpr int kThumbPrintNoItems = -1;
// No row of cells fits the printable height (or the device tells no size).
inline constexpr int kThumbPrintNoRoom = -2;

// The grid for `items` items on a device of ppi and printable size. 0; kThumbPrintNoItems;
// kThumbPrintNoRoom (nothing can be printed; out holds what was worked out).
int ThumbSetupPrintGrid(int ppiX, int ppiY, int horzRes, int vertRes, int items, ThumbPrintGrid* out);

// The items of sheet s (from 1): [*first, *last).
void ThumbSheetItems(const ThumbPrintGrid& grid, int sheet, int items, int* first, int* last);

struct ThumbCellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The cell of the n-th item on its sheet (from 0), row by row.
ThumbCellRect ThumbPrintCell(const ThumbPrintGrid& grid, int n);
// Where an image of w x h (at most one inch square) is drawn: the one-inch box sits in
// the middle of the cell's width, a quarter inch below its top, and the image in the
// middle of the box.
void ThumbPrintImagePos(const ThumbPrintGrid& grid, const ThumbCellRect& cell, int w, int h, int* x, int* y);

// The sheets in print order for copies: collated, whole passes 1..N, 1..N; else each sheet
// `copies` times in a row. Empty for copies below 1.
std::vector<int> ThumbSheetOrder(int sheets, int copies, bool collate);

// The caption of an item by caption mode: 0 the file name without folder and extension as
// the window shows it (DisplayName; nothing for an item without a path), 1 its page index + 1,
// 2 its page number + 1. The text is UTF-8.
// false for another mode (no caption).
bool ThumbPrintCaption(int mode, const std::string& path, int pageIndex, int pageNumber, std::string* text);

// Where a caption of tw x th goes: centred at the cell's bottom, or, when at least as wide
// as the cell, from 8 pixels into it, clipped at its right edge (clip true).
struct ThumbCaptionPlace {
    int x = 0;
    int y = 0;
    bool clip = false;
};
ThumbCaptionPlace ThumbPrintCaptionPlace(const ThumbCellRect& cell, int tw, int th);
