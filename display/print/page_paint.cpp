#include "display/print/page_paint.h"

#include <cstdint>
#include <vector>

#include "core/imaging/ccitt_stream.h"
#include "core/imaging/dib.h"
#include "core/imaging/jpeg_stream.h"
#include "core/tiff/tif_tags.h"
#include "display/print/page_sheet.h"
#include "platform/gdi.h"

namespace {

bool Fax(const PageRecord& page) {
    return page.compression == kTifCompressionG3 || page.compression == kTifCompressionG4;
}

}  // namespace

int PrnCairoPaintPage(cairo_t* cr, CPageImager& engine, const PageRecord& page, double x, double y, int width,
                      int height, CPrnMaskCache* cache) {
    if (cr == nullptr) return -1;
    // A fax page as its CCITT data: a tenth of its pixels' size and nothing to decode. One
    // that is reduced is made the device's size here instead, keeping every thin stroke.
    if (page.rotation == 0 && Fax(page) && width >= page.width && height >= page.height &&
        PrnCairoTakesCcitt(cr)) {
        CcittPage fax;
        if (CcittPageStrips(page.path, page.pageIndex, engine.G34BlackIs0(), &fax) == 0 &&
            PrnCcittCarried(fax) && fax.width == page.width && fax.height == page.height)
            return PrnCairoDrawCcitt(cr, fax, x, y, width, height);
    }
    // A JPEG page with its own data: the spooler keeps it, instead of compressing the decoded
    // pixels anew. Where the job embeds that data as it is, the page is not decoded at all.
    std::vector<uint8_t> stream;
    JpegFrame frame;
    PrnJpegData jpeg;
    if (page.rotation == 0 && page.compression == kTifCompressionJpeg &&
        JpegPageStream(page.path, page.pageIndex, &stream, &frame) == 0) {
        jpeg.data = stream.data();
        jpeg.size = stream.size();
        if (frame.width == page.width && frame.height == page.height && PrnCairoTakesJpeg(cr, frame))
            return PrnCairoDrawJpeg(cr, jpeg, x, y, width, height);
    }
    PageRecord image;
    int rc = PrnMakeSheetImage(engine, GdiScreenDevice(), page, page.rotation, width, height, false, &image);
    const bool ownJpeg = jpeg.size > 0 && image.bitsPerPixel >= 8 && frame.width == image.width &&
                         frame.height == image.height;
    if (rc == 0) rc = PrnCairoDrawImage(cr, image, x, y, width, height, cache, ownJpeg ? &jpeg : nullptr);
    DibFree(&image);
    return rc;
}
