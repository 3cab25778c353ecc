#include "display/print/page_paint.h"

#include <cstdint>
#include <vector>

#include "core/imaging/ccitt_stream.h"
#include "core/imaging/dib.h"
#include "core/imaging/jpeg_encode.h"
#include "core/imaging/jpeg_stream.h"
#include "core/tiff/tif_tags.h"
#include "display/print/page_sheet.h"
#include "platform/gdi.h"

namespace {

bool Fax(const PageRecord& page) {
    return page.compression == kTifCompressionG3 || page.compression == kTifCompressionG4;
}

bool JpegCoded(const PageRecord& page) {
    return page.compression == kTifCompressionJpeg || page.compression == kTifCompressionOldJpeg;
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
    // pixels anew. Where the job embeds that data as it is, the page is not decoded at all:
    // as one stream, or a stream a strip where its strips do not join into one.
    JpegPage own;
    PrnJpegData jpeg;
    if (page.rotation == 0 && page.compression == kTifCompressionJpeg &&
        JpegPageParts(page.path, page.pageIndex, &own) == 0 && own.frame.width == page.width &&
        own.frame.height == page.height) {
        if (PrnCairoTakesJpeg(cr, own.frame)) return PrnCairoDrawJpegPage(cr, own, x, y, width, height);
        if (own.parts.size() == 1) {
            jpeg.data = own.parts[0].data.data();
            jpeg.size = own.parts[0].data.size();
        }
    }
    PageRecord image;
    int rc = PrnMakeSheetImage(engine, GdiScreenDevice(), page, page.rotation, width, height, false, &image);
    // A JPEG page turned, or whose data cannot go as it is, goes coded as JPEG again: such a
    // job compresses pixels losslessly, tens of megabytes a scanned page, and slowly.
    std::vector<uint8_t> recoded;
    if (rc == 0 && JpegCoded(page) && image.bitsPerPixel >= 8 &&
        PrnCairoTakesJpeg(cr, JpegFrame{image.width, image.height, 3}) &&
        JpegEncodeImage(image, kJpegRecodeQuality, &recoded)) {
        DibFree(&image);
        PrnJpegData coded;
        coded.data = recoded.data();
        coded.size = recoded.size();
        return PrnCairoDrawJpeg(cr, coded, x, y, width, height);
    }
    const bool ownJpeg = jpeg.size > 0 && image.bitsPerPixel >= 8 && own.frame.width == image.width &&
                         own.frame.height == image.height;
    if (rc == 0) rc = PrnCairoDrawImage(cr, image, x, y, width, height, cache, ownJpeg ? &jpeg : nullptr);
    DibFree(&image);
    return rc;
}
