// Geometry of the thumbnail grid without a window: cells, the grid and its scroll bars, which
// item a point hits, which rows are in view, where a thumbnail sits in its cell, the caption
// under it and the caption's colour. All sizes in pixels.
#pragma once

#include <cstdint>
#include <string>

// Inside a cell of a thumbnail box w x h with a caption band c high (the caption font's
// text height + 2): the image box from (8, 8) to (w + 8, h + 8), the frame from (4, 4) to
// the cell's right and bottom, the caption band from y = h + 8 down.
struct ThumbCellGeometry {
    int thumbWidth = 80;
    int thumbHeight = 80;
    int captionHeight = 0;
    int pitchX = 92;  // w + 12
    int pitchY = 92;  // h + c + 12
};
inline constexpr int kThumbMargin = 8;       // image box offset inside the cell
inline constexpr int kThumbFrameOffset = 4;  // frame offset inside the cell

ThumbCellGeometry ThumbCellFor(int thumbWidth, int thumbHeight, int textHeight);

// Which scroll bars the grid needs.
enum ThumbScrollCase : int {
    kThumbScrollHorizontal = 1,  // one forced column wider than the client
    kThumbScrollNone = 2,
    kThumbScrollVertical = 3,
    kThumbScrollBoth = 4,
};

struct ThumbGridInput {
    int clientWidth = 0;   // without scroll bars
    int clientHeight = 0;  // without scroll bars
    int vbarWidth = 0;     // width a vertical bar takes
    int hbarHeight = 0;    // height a horizontal bar takes
    int count = 0;
    int pitchX = 1;
    int pitchY = 1;
};

struct ThumbGrid {
    int columns = 1;
    int rows = 0;
    int gridWidth = 0;
    int totalHeight = 0;
    ThumbScrollCase scrollCase = kThumbScrollNone;

    bool HasVertical() const { return scrollCase == kThumbScrollVertical || scrollCase == kThumbScrollBoth; }
    bool HasHorizontal() const {
        return scrollCase == kThumbScrollHorizontal || scrollCase == kThumbScrollBoth;
    }
};

ThumbGrid ComputeThumbGrid(const ThumbGridInput& in);

// The item under a client point, or -1 (right of the grid, or past the last item).
int ThumbItemAt(const ThumbGrid& grid, const ThumbCellGeometry& cell, int count, int x, int y, int scrollX,
                int scrollY);

// The rows that show in a client of `clientHeight` scrolled to scrollY: from firstRow,
// rowCount rows (partly visible ones included), clipped to the grid.
struct ThumbRowRange {
    int firstRow = 0;
    int rowCount = 0;
    int firstItem = 0;  // firstRow x columns
    int lastItem = -1;  // inclusive; -1 when nothing shows
};
ThumbRowRange VisibleThumbRows(const ThumbGrid& grid, const ThumbCellGeometry& cell, int count,
                               int clientHeight, int scrollY);

// Scroll positions are kept within [0, total - client].
int ClampThumbScroll(int pos, int total, int client);
// The vertical position that brings item i's row into view (unchanged when it shows whole).
int ThumbScrollToItem(const ThumbGrid& grid, const ThumbCellGeometry& cell, int i, int clientHeight,
                      int scrollY);

// Where an image of imageW x imageH goes inside a box w x h at cell offset (8, 8): drawn 1:1
// when smaller in both directions, else scaled by the smaller of w / imageW and h / imageH
// (sizes truncated). Offsets are relative to the cell origin.
struct ThumbImagePlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool stretched = false;
};
ThumbImagePlace PlaceThumbImage(int boxW, int boxH, int imageW, int imageH);

// The caption under an item, by caption mode 0..7 (an unknown mode gives an empty text).
struct ThumbCaptionInput {
    int mode = 0;
    std::string path;    // the item's path
    int pageNumber = 0;  // from 0
    int position = 0;    // the item's position in the list, from 0
    int listCount = 0;   // items in the owner's list
    int shownCount = 0;  // the count given when the list was shown
};
std::string FormatThumbCaption(const ThumbCaptionInput& in);

// COLORREF-style colours: red + green * 256 + blue * 65536.
// Black when the background's weighted brightness (each term truncated) is 128 or more, else
// white.
uint32_t ThumbCaptionColor(uint32_t background);
// The background of selected cells by selection mode: 1 print, 2 selection, 3 move colour,
// 0 (and anything else) the button face.
uint32_t ThumbBackground(int selectMode, uint32_t selection, uint32_t print, uint32_t move,
                         uint32_t buttonFace);
