#include "display/print/print_blit.h"

#include <cairo.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcprint.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/imaging/bilevel_scale.h"
#include "core/imaging/ccitt_stream.h"
#include "core/tiff/page_record.h"
#include "display/bitmap_image.h"

namespace {

bool Readable(const PageRecord& rec) {
    return rec.bits != nullptr && rec.width >= 1 && rec.height >= 1 &&
           rec.rowBytes >= PageRowBytes(rec.bitsPerPixel, rec.width);
}

// Cairo's A1 rows run top down and hold the first pixel in the lowest bit of each 32-bit
// word; on a little-endian machine that is bit 0 of the first byte.
cairo_surface_t* MaskSurface(const PageRecord& rec, int width, int height, CPrnMaskCache* cache) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the A1 bit order below assumes little endian");
    cairo_surface_t* s = cache != nullptr ? cache->Mask(width, height)
                                          : cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    if (s == nullptr || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    BilevelOut out;
    out.bits = cairo_image_surface_get_data(s);
    out.width = width;
    out.height = height;
    out.rowBytes = cairo_image_surface_get_stride(s);
    out.topDown = true;
    out.lsbFirst = true;
    out.blackIsOne = true;
    BilevelScaleRows(rec.bits, rec.width, rec.height, rec.rowBytes, BilevelBlackIsOne(rec), out);
    cairo_surface_mark_dirty(s);
    return s;
}

// A page-sized RGB24 surface whose row y (top-down) `fill` writes as 0x00RRGGBB words.
template <class FillRow>
cairo_surface_t* FilledSurface(int width, int height, FillRow fill) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) fill(y, reinterpret_cast<uint32_t*>(data + int64_t(y) * stride));
    cairo_surface_mark_dirty(s);
    return s;
}

// A record's rows are bottom-up.
const uint8_t* RecordRow(const PageRecord& rec, int y) {
    return rec.bits + int64_t(rec.height - 1 - y) * rec.rowBytes;
}

// 24-bit rows (B G R) straight into cairo's: a page is tens of megabytes, and a copy through
// wxImage doubles them.
cairo_surface_t* TrueColourSurface(const PageRecord& rec) {
    return FilledSurface(rec.width, rec.height, [&rec](int y, uint32_t* dst) {
        const uint8_t* p = RecordRow(rec, y);
        for (int x = 0; x < rec.width; ++x, p += 3)
            dst[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    });
}

// 4- and 8-bit rows through their palette straight into cairo's, like the 24-bit ones.
cairo_surface_t* IndexedSurface(const PageRecord& rec) {
    uint32_t colours[256] = {};
    for (int i = 0; i < rec.paletteEntries && i < 256; ++i)
        colours[i] =
            uint32_t(rec.palette[i].red) << 16 | uint32_t(rec.palette[i].green) << 8 | rec.palette[i].blue;
    return FilledSurface(rec.width, rec.height, [&rec, &colours](int y, uint32_t* dst) {
        const uint8_t* p = RecordRow(rec, y);
        if (rec.bitsPerPixel == 8) {
            for (int x = 0; x < rec.width; ++x) dst[x] = colours[p[x]];
        } else {
            for (int x = 0; x < rec.width; ++x) dst[x] = colours[(p[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
        }
    });
}

cairo_surface_t* ColourSurface(const PageRecord& rec) {
    if (rec.bitsPerPixel == 24) return TrueColourSurface(rec);
    const int entries = rec.bitsPerPixel == 8 ? 256 : 16;
    if ((rec.bitsPerPixel == 8 || rec.bitsPerPixel == 4) && rec.palette != nullptr &&
        rec.paletteEntries >= 1 && rec.paletteEntries <= entries)
        return IndexedSurface(rec);
    const wxImage img = BitmapRecordToImage(rec);
    if (!img.IsOk()) return nullptr;
    const unsigned char* rgb = img.GetData();
    return FilledSurface(rec.width, rec.height, [&rec, rgb](int y, uint32_t* dst) {
        const unsigned char* p = rgb + int64_t(y) * rec.width * 3;
        for (int x = 0; x < rec.width; ++x, p += 3)
            dst[x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    });
}

// The two colours of a bilevel page: its darker palette entry as ink, the other as paper
// (black on white without a palette).
struct InkAndPaper {
    double ink[3] = {0, 0, 0};
    double paper[3] = {1, 1, 1};
    bool whitePaper = true;
};

InkAndPaper BilevelColours(const PageRecord& rec) {
    InkAndPaper c;
    if (rec.palette == nullptr || rec.paletteEntries < 2) return c;
    const bool oneIsInk = BilevelBlackIsOne(rec);
    const RgbQuad& ink = rec.palette[oneIsInk ? 1 : 0];
    const RgbQuad& paper = rec.palette[oneIsInk ? 0 : 1];
    c.ink[0] = ink.red / 255.0;
    c.ink[1] = ink.green / 255.0;
    c.ink[2] = ink.blue / 255.0;
    c.paper[0] = paper.red / 255.0;
    c.paper[1] = paper.green / 255.0;
    c.paper[2] = paper.blue / 255.0;
    c.whitePaper = paper.red == 255 && paper.green == 255 && paper.blue == 255;
    return c;
}

// The surface keeps a copy of its own: the job may write the page out after the caller's
// data is gone.
bool AttachMime(cairo_surface_t* s, const char* type, const unsigned char* data, unsigned long size) {
    auto* copy = static_cast<unsigned char*>(std::malloc(size));
    if (copy == nullptr) return false;
    std::memcpy(copy, data, size);
    if (cairo_surface_set_mime_data(s, type, copy, size, std::free, copy) == CAIRO_STATUS_SUCCESS)
        return true;
    std::free(copy);
    return false;
}

// The image surface s from (x, y), each of its pixels scaleX x scaleY device pixels: as a
// mask that lets the ink colour through (ink non-null), or as the colours it holds.
void PaintSurface(cairo_t* cr, cairo_surface_t* s, double x, double y, double scaleX, double scaleY,
                  const double* ink) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scaleX, scaleY);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // Pixels stay pixels: no smoothing between the image's and the device's grid.
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    if (ink != nullptr) {
        cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
        cairo_mask(cr, p);
    } else {
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A surface of one white pixel carrying data of the given mime type; with params, their
// text under paramsType. Null without memory.
cairo_surface_t* CarrierSurface(cairo_format_t format, const char* type, const unsigned char* data,
                                unsigned long size, const char* paramsType = nullptr,
                                const std::string* params = nullptr) {
    cairo_surface_t* s = cairo_image_surface_create(format, 1, 1);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    if (format == CAIRO_FORMAT_RGB24)
        *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)) = 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    bool ok = AttachMime(s, type, data, size);
    if (ok && params != nullptr)
        ok =
            AttachMime(s, paramsType, reinterpret_cast<const unsigned char*>(params->data()), params->size());
    if (!ok) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

bool EmbedsAsIs(cairo_t* cr, const char* mime) {
    if (cr == nullptr) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    const cairo_surface_type_t type = cairo_surface_get_type(target);
    return (type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS) &&
           cairo_surface_supports_mime_type(target, mime);
}

cairo_t* PrinterContext(wxDC& dc) {
    return PrnIsPrinterDc(dc) ? static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext()) : nullptr;
}

// A bilevel page coded as a fax page is, at its own pixels or reduced to width x height the
// way a mask is: the spooler passes such data on as it is, where it inflates a 1-bit picture
// and compresses it anew, page by page. False where the page goes better as pixels.
bool EncodeBilevel(const PageRecord& image, bool ownPixels, int width, int height, CcittPage* fax) {
    if (ownPixels)
        return CcittEncodeG4(image.bits, image.width, image.height, image.rowBytes, true,
                             BilevelBlackIsOne(image), fax) == 0;
    BilevelOut out;
    out.width = width;
    out.height = height;
    out.rowBytes = (int64_t(width) + 7) / 8;
    out.topDown = true;
    out.lsbFirst = false;
    out.blackIsOne = true;
    std::vector<uint8_t> rows(size_t(out.rowBytes * height));
    out.bits = rows.data();
    BilevelScaleRows(image.bits, image.width, image.height, image.rowBytes, BilevelBlackIsOne(image), out);
    return CcittEncodeG4(rows.data(), width, height, int(out.rowBytes), false, true, fax) == 0;
}

// A bilevel page in its palette's colours: its paper colour under the ink where the paper is
// not white (a white sheet needs nothing).
void PaintPaper(cairo_t* cr, const InkAndPaper& colours, double x, double y, int width, int height) {
    if (colours.whitePaper) return;
    cairo_save(cr);
    cairo_set_source_rgb(cr, colours.paper[0], colours.paper[1], colours.paper[2]);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Each strip is a stencil of its own, one pixel carrying it like a JPEG page, placed where its
// rows are: the ink of the page goes on the sheet, its paper stays as it is.
int DrawCcitt(cairo_t* cr, const CcittPage& page, double x, double y, int width, int height,
              const double* ink) {
    if (cr == nullptr || !PrnCcittCarried(page) || width < 1 || height < 1) return -1;
    const double scaleY = double(height) / page.height;
    int row = 0;
    for (const CcittStrip& strip : page.strips) {
        if (strip.data.empty() || strip.rows < 1) return -1;
        const std::string params = CcittStripParams(page, strip);
        cairo_surface_t* s = CarrierSurface(CAIRO_FORMAT_A1, CAIRO_MIME_TYPE_CCITT_FAX, strip.data.data(),
                                            strip.data.size(), CAIRO_MIME_TYPE_CCITT_FAX_PARAMS, &params);
        if (s == nullptr) return -2;
        PaintSurface(cr, s, x, y + row * scaleY, width, strip.rows * scaleY, ink);
        cairo_surface_destroy(s);
        row += strip.rows;
    }
    return 0;
}

}  // namespace

CPrnMaskCache::~CPrnMaskCache() {
    if (m_mask != nullptr) cairo_surface_destroy(m_mask);
}

cairo_surface_t* CPrnMaskCache::Mask(int width, int height) {
    if (m_mask != nullptr && (cairo_image_surface_get_width(m_mask) != width ||
                              cairo_image_surface_get_height(m_mask) != height)) {
        cairo_surface_destroy(m_mask);
        m_mask = nullptr;
    }
    if (m_mask == nullptr) {
        m_mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
        if (cairo_surface_status(m_mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_mask);
            m_mask = nullptr;
            return nullptr;
        }
    }
    return cairo_surface_reference(m_mask);
}

int PrnCairoDrawImage(cairo_t* cr, const PageRecord& image, double x, double y, int width, int height,
                      CPrnMaskCache* cache, const PrnJpegData* jpeg) {
    if (cr == nullptr || !Readable(image) || width < 1 || height < 1) return -1;
    const bool bilevel = image.bitsPerPixel == 1;
    // A bilevel page is reduced here, keeping every thin stroke; one that is enlarged (or
    // kept) goes as its own pixels, which cairo enlarges pixel for pixel.
    const bool ownPixels = !bilevel || (width >= image.width && height >= image.height);
    const InkAndPaper colours = BilevelColours(image);
    CcittPage fax;
    if (bilevel && PrnCairoTakesCcitt(cr) && EncodeBilevel(image, ownPixels, width, height, &fax)) {
        PaintPaper(cr, colours, x, y, width, height);
        return DrawCcitt(cr, fax, x, y, width, height, colours.ink);
    }
    cairo_surface_t* s = !bilevel    ? ColourSurface(image)
                         : ownPixels ? MaskSurface(image, image.width, image.height, nullptr)
                                     : MaskSurface(image, width, height, cache);
    if (s == nullptr) return bilevel ? -2 : -1;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -2;
    }
    if (!bilevel && jpeg != nullptr && jpeg->data != nullptr && jpeg->size > 0)
        AttachMime(s, CAIRO_MIME_TYPE_JPEG, jpeg->data, jpeg->size);
    if (bilevel) PaintPaper(cr, colours, x, y, width, height);
    PaintSurface(cr, s, x, y, ownPixels ? double(width) / image.width : 1,
                 ownPixels ? double(height) / image.height : 1, bilevel ? colours.ink : nullptr);
    cairo_surface_destroy(s);
    return 0;
}

bool PrnCairoTakesJpeg(cairo_t* cr, const JpegFrame& frame) {
    return (frame.components == 1 || frame.components == 3) && EmbedsAsIs(cr, CAIRO_MIME_TYPE_JPEG);
}

int PrnCairoDrawJpeg(cairo_t* cr, const PrnJpegData& jpeg, double x, double y, int width, int height) {
    if (cr == nullptr || jpeg.data == nullptr || jpeg.size == 0 || width < 1 || height < 1) return -1;
    // A PDF or PostScript job places an embedded picture on its surface's extent whatever
    // the picture's own size, so one white pixel carries the page. A surface of the page's
    // pixels would cost tens of megabytes a page, and cairo copies it whole when it goes
    // away while the job still refers to it.
    cairo_surface_t* s = CarrierSurface(CAIRO_FORMAT_RGB24, CAIRO_MIME_TYPE_JPEG, jpeg.data, jpeg.size);
    if (s == nullptr) return -2;
    PaintSurface(cr, s, x, y, width, height, nullptr);
    cairo_surface_destroy(s);
    return 0;
}

int PrnCairoDrawJpegPage(cairo_t* cr, const JpegPage& page, double x, double y, int width, int height) {
    if (cr == nullptr || page.parts.empty() || page.frame.height < 1 || width < 1 || height < 1) return -1;
    const double scaleY = double(height) / page.frame.height;
    for (const JpegPart& part : page.parts) {
        if (part.data.empty() || part.rows < 1) return -1;
        // Every part spans the device rows between its rounded edges, and the next begins on
        // the row where this one ends.
        const double top = page.parts.size() == 1 ? y : std::round(y + part.top * scaleY);
        const double bottom =
            page.parts.size() == 1 ? y + height : std::round(y + (part.top + part.rows) * scaleY);
        if (bottom <= top) continue;
        cairo_surface_t* s =
            CarrierSurface(CAIRO_FORMAT_RGB24, CAIRO_MIME_TYPE_JPEG, part.data.data(), part.data.size());
        if (s == nullptr) return -2;
        PaintSurface(cr, s, x, top, width, bottom - top, nullptr);
        cairo_surface_destroy(s);
    }
    return 0;
}

bool PrnCairoTakesCcitt(cairo_t* cr) {
    return EmbedsAsIs(cr, CAIRO_MIME_TYPE_CCITT_FAX) && EmbedsAsIs(cr, CAIRO_MIME_TYPE_CCITT_FAX_PARAMS);
}

bool PrnCcittCarried(const CcittPage& page) {
    // Cairo 1.16 does not know the EncodedByteAlign parameter: it leaves such an image out,
    // and the PDF then refers to an object it never wrote.
    return !page.byteAlign && !page.strips.empty() && page.width >= 1 && page.height >= 1;
}

int PrnCairoDrawCcitt(cairo_t* cr, const CcittPage& page, double x, double y, int width, int height) {
    static const double kBlack[3] = {0, 0, 0};
    return DrawCcitt(cr, page, x, y, width, height, kBlack);
}

bool PrnIsPrinterDc(const wxDC& dc) {
    return dc.IsKindOf(wxCLASSINFO(wxPrinterDC));
}

int PrnDrawImage(wxDC& dc, const PageRecord& image, const wxRect& area, CPrnMaskCache* cache) {
    if (!Readable(image)) return -1;
    cairo_t* cr = PrinterContext(dc);
    if (cr != nullptr)
        return PrnCairoDrawImage(cr, image, dc.LogicalToDeviceX(area.x), dc.LogicalToDeviceY(area.y),
                                 dc.LogicalToDeviceXRel(area.width), dc.LogicalToDeviceYRel(area.height),
                                 cache);
    // A preview: the image was made at the preview's own pixels; it is drawn there 1:1.
    const wxImage img = BitmapRecordToImage(image);
    if (!img.IsOk()) return -1;
    const wxBitmap bmp(img);
    const wxPoint at(dc.LogicalToDeviceX(area.x), dc.LogicalToDeviceY(area.y));
    double sx = 1;
    double sy = 1;
    dc.GetUserScale(&sx, &sy);
    dc.SetUserScale(1, 1);
    dc.DrawBitmap(bmp, dc.DeviceToLogicalX(at.x), dc.DeviceToLogicalY(at.y));
    dc.SetUserScale(sx, sy);
    return 0;
}

cairo_t* PrnPrinterCairo(wxDC& dc) {
    return PrinterContext(dc);
}
