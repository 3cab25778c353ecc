/*
 * Converts the part in view directly or, for an enlargement, finds the page pixel under each view
 * column and row, converts just that block and spreads it out.
 */
#include "display/page/page_view_image.h"

#include <vector>

#include "core/tiff/page_record.h"
#include "display/bitmap_image.h"
#include "display/page/page_paint.h"

wxImage PageViewImage(const PageRecord& source, bool enlarged, int displayWidth, int displayHeight,
                      const wxRect& view) {
    if (!enlarged) return BitmapRecordToImage(source, view);
    // Each view pixel takes the page pixel under it, read from the few page pixels in view.
    const std::vector<int> xs = NearestSourceIndexes(view.x, view.width, displayWidth, source.width);
    const std::vector<int> ys = NearestSourceIndexes(view.y, view.height, displayHeight, source.height);
    if (xs.empty() || ys.empty()) return wxImage();
    // The first and last indexes bound the block: at four times, view columns 8 to 15 need only
    // page columns 2 and 3.
    const wxRect part(xs.front(), ys.front(), xs.back() - xs.front() + 1, ys.back() - ys.front() + 1);
    // Equal sizes mean one page pixel per view pixel, so no spreading is needed.
    if (part.width == view.width && part.height == view.height) return BitmapRecordToImage(source, part);
    const wxImage pixels = BitmapRecordToImage(source, part);
    if (!pixels.IsOk()) return wxImage();
    wxImage out(view.width, view.height, false);
    if (!out.IsOk()) return wxImage();
    ExpandNearest(pixels.GetData(), int64_t{part.width} * 3, xs, ys, out.GetData(), int64_t{view.width} * 3);
    return out;
}
