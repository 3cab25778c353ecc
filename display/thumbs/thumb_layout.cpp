#include "display/thumbs/thumb_layout.h"

#include <algorithm>
#include <cstdlib>

ThumbCellGeometry ThumbCellFor(int thumbWidth, int thumbHeight, int textHeight) {
    ThumbCellGeometry g;
    g.thumbWidth = std::max(1, thumbWidth);
    g.thumbHeight = std::max(1, thumbHeight);
    g.captionHeight = std::max(0, textHeight) + 2;
    g.pitchX = g.thumbWidth + 12;
    g.pitchY = g.thumbHeight + g.captionHeight + 12;
    return g;
}

ThumbGrid ComputeThumbGrid(const ThumbGridInput& in) {
    ThumbGrid g;
    const int pitchX = std::max(1, in.pitchX);
    const int pitchY = std::max(1, in.pitchY);
    const int count = std::max(0, in.count);
    const int heightWithBar = in.clientHeight - in.hbarHeight;
    const int widthWithBar = in.clientWidth - in.vbarWidth;
    const bool forced = in.clientWidth / pitchX < 1;
    g.columns = std::max(1, in.clientWidth / pitchX);
    g.rows = (count + g.columns - 1) / g.columns;
    g.gridWidth = g.columns * pitchX;
    g.totalHeight = g.rows * pitchY;
    if (forced)
        g.scrollCase = g.totalHeight > heightWithBar ? kThumbScrollBoth : kThumbScrollHorizontal;
    else if (g.totalHeight > in.clientHeight)
        g.scrollCase = g.gridWidth > widthWithBar ? kThumbScrollBoth : kThumbScrollVertical;
    else
        g.scrollCase = kThumbScrollNone;
    return g;
}

int ThumbItemAt(const ThumbGrid& grid, const ThumbCellGeometry& cell, int count, int x, int y, int scrollX,
                int scrollY) {
    const int gx = x + scrollX;
    const int gy = y + scrollY;
    if (gx < 0 || gy < 0 || gx >= grid.gridWidth) return -1;
    const int64_t index = int64_t(gy / cell.pitchY) * grid.columns + gx / cell.pitchX;
    return index < count ? int(index) : -1;
}

ThumbRowRange VisibleThumbRows(const ThumbGrid& grid, const ThumbCellGeometry& cell, int count,
                               int clientHeight, int scrollY) {
    ThumbRowRange r;
    r.firstRow = std::max(0, scrollY) / cell.pitchY;
    const int offset = std::max(0, scrollY) % cell.pitchY;
    // Every row that shows even partly: a row cut by the bottom edge is drawn too.
    const int rows = (offset + std::max(0, clientHeight) + cell.pitchY - 1) / cell.pitchY;
    r.rowCount = std::max(0, std::min(rows, grid.rows - r.firstRow));
    r.firstItem = r.firstRow * grid.columns;
    if (r.rowCount > 0 && count > r.firstItem)
        r.lastItem = std::min(count, r.firstItem + r.rowCount * grid.columns) - 1;
    return r;
}

int ClampThumbScroll(int pos, int total, int client) {
    return std::clamp(pos, 0, std::max(0, total - client));
}

int ThumbScrollToItem(const ThumbGrid& grid, const ThumbCellGeometry& cell, int i, int clientHeight,
                      int scrollY) {
    if (i < 0 || grid.columns < 1) return scrollY;
    const int top = (i / grid.columns) * cell.pitchY;
    if (top >= scrollY && top + cell.pitchY <= scrollY + clientHeight) return scrollY;
    return ClampThumbScroll(top, grid.totalHeight, clientHeight);
}

ThumbImagePlace PlaceThumbImage(int boxW, int boxH, int imageW, int imageH) {
    ThumbImagePlace p;
    if (imageW < 1 || imageH < 1) return p;
    if (imageW < boxW && imageH < boxH) {
        p.width = imageW;
        p.height = imageH;
    } else {
        const double f = std::min(double(boxW) / imageW, double(boxH) / imageH);
        p.width = int(imageW * f);
        p.height = int(imageH * f);
        p.stretched = p.width != imageW || p.height != imageH;
    }
    p.x = kThumbMargin + std::abs(boxW - p.width) / 2;
    p.y = kThumbMargin + std::abs(boxH - p.height) / 2;
    return p;
}

namespace {

// The file name of a path, and that name without its extension (from its last dot).
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string FormatThumbCaption(const ThumbCaptionInput& in) {
    const std::string page = std::to_string(in.pageNumber + 1);
    const bool named = !in.path.empty();
    switch (in.mode) {
        case 0:
            return named ? StemOf(in.path) : std::string();
        case 1:
            return page;
        case 2:
            return std::to_string(in.position + 1);
        case 3:
            return named ? StemOf(in.path) + "(" + page + ")" : std::string();
        case 4:
            return page + " / " + std::to_string(in.listCount);
        case 5:
            return page + " / " + std::to_string(in.shownCount);
        case 6:
            return named ? FileNameOf(in.path) : std::string();
        case 7:
            return named ? StemOf(in.path) + "-" + page : std::string();
        default:
            return std::string();
    }
}

uint32_t ThumbCaptionColor(uint32_t background) {
    const int r = int(background & 0xFF);
    const int g = int((background >> 8) & 0xFF);
    const int b = int((background >> 16) & 0xFF);
    const int brightness = g * 59 / 100 + b * 11 / 100 + r * 30 / 100;
    return brightness >= 128 ? 0x000000u : 0xFFFFFFu;
}

uint32_t ThumbBackground(int selectMode, uint32_t selection, uint32_t print, uint32_t move,
                         uint32_t buttonFace) {
    switch (selectMode) {
        case 1:
            return print;
        case 2:
            return selection;
        case 3:
            return move;
        default:
            return buttonFace;
    }
}
