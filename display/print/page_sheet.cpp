#include "display/print/page_sheet.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/imaging/bilevel_scale.h"
#include "core/imaging/bilevel_shrink.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"
#include "display/print/print_geometry.h"
#include "platform/listing.h"

namespace {

bool QuarterTurn(int angle) {
    return angle == 90 || angle == 270;
}

bool KnownAngle(int angle) {
    return angle == 0 || angle == 90 || angle == 180 || angle == 270;
}

// The loaded page at exactly width x height. A page already of that size is handed over
// as it is (a borrowed buffer stays borrowed: it is drawn before the engine loads again).
int ScaleLoaded(CPageImager& engine, PageRecord* loaded, int width, int height, bool smooth,
                PageRecord* out) {
    if (loaded->width == width && loaded->height == height) return DibMove(nullptr, loaded, out);
    // A printer gets the page at its own pixels and places them at the size asked for as it
    // prints: the job carries the page (a JPEG page its own data), not the printer's
    // resolution of it. A bilevel page that is reduced is made the device's size as it is
    // drawn, keeping every thin stroke (PrnDrawImage).
    if (!smooth) return DibMove(nullptr, loaded, out);
    if (loaded->bitsPerPixel == 1) {
        const bool reduced = width < loaded->width || height < loaded->height;
        return reduced ? BilevelShrink(loaded, out, width, height) : BilevelScale(loaded, out, width, height);
    }
    return engine.Scale(loaded, out, width, height, kScaleExactBox);
}

}  // namespace

bool PrnLoadedAsDescribed(const PageRecord& loaded, const PageRecord& page) {
    if (loaded.width < 1 || loaded.height < 1 || page.width < 1 || page.height < 1) return false;
    // w/h against W/H, crossed: the record's sides scaled and each rounded to a whole pixel
    // (a JPEG stream of half the size its tags say) move it by at most half of each side.
    const int64_t crossed = int64_t{loaded.width} * page.height - int64_t{loaded.height} * page.width;
    return 2 * std::llabs(crossed) <= int64_t{page.width} + page.height;
}

int PrnPlacePage(PrintLayout* layout, const PageRecord& page, int angle) {
    if (layout == nullptr) return -1;
    if (!KnownAngle(angle)) return kPrnBadAngle;
    const bool turn = QuarterTurn(angle);
    layout->imageWidth = turn ? page.height : page.width;
    layout->imageHeight = turn ? page.width : page.height;
    layout->resUnit = page.resUnit;
    layout->xRes = turn ? page.yRes : page.xRes;
    layout->yRes = turn ? page.xRes : page.yRes;
    return PrnPlaceImage(layout);
}

int PrnMakeSheetImage(CPageImager& engine, DcHandle hdc, const PageRecord& page, int angle, int width,
                      int height, bool smooth, PageRecord* out) {
    if (out == nullptr) return -1;
    DibInit(hdc, out);
    if (!KnownAngle(angle)) return kPrnBadAngle;
    if (width < 1 || height < 1) return -1;
    PageRecord work = page;  // the engine rewrites its row and data bytes
    PageRecord loaded;
    DibInit(hdc, &loaded);
    int rc = engine.LoadPageData(work.path, &work, &loaded);
    if (rc == 0) loaded.hdcOwner = hdc;
    if (rc == 0 && !PrnLoadedAsDescribed(loaded, page)) rc = kPrnPageChanged;
    if (rc != 0 || angle == 0) {
        if (rc == 0) rc = ScaleLoaded(engine, &loaded, width, height, smooth, out);
        DibFree(&loaded);
        return rc;
    }
    // Scaled before turning, so that the turn moves only the pixels that are printed.
    const int w = QuarterTurn(angle) ? height : width;
    const int h = QuarterTurn(angle) ? width : height;
    PageRecord scaled;
    DibInit(hdc, &scaled);
    rc = ScaleLoaded(engine, &loaded, w, h, smooth, &scaled);
    DibFree(&loaded);
    if (rc == 0) {
        DibFree(out);
        rc = engine.Rotate(&scaled, out, angle);
    }
    DibFree(&scaled);
    return rc;
}

void PrnSetSheetFile(PrintLayout* layout, const char* path, int sheet) {
    if (layout == nullptr) return;
    layout->filePath[0] = '\0';
    layout->fileTime = 0;
    // nPageStartNo is the number the first sheet carries.
    layout->pageNumber = sheet - 1 + layout->nPageStartNo;
    layout->pageNumberKnown = 1;
    if (path == nullptr || std::strlen(path) >= sizeof layout->filePath) return;
    std::memcpy(layout->filePath, path, std::strlen(path) + 1);
    // A folder (a path ending in '/') has no file time of its own to give.
    if (layout->filePath[0] == '\0' || path[std::strlen(path) - 1] == '/') return;
    FindData data{};
    if (FindDataOf(path, data)) layout->fileTime = data.ftLastWriteTime;
}
