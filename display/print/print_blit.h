// A loaded page image put on a printing device: what SetDIBitsToDevice did. A bilevel image
// goes as a 1-bit mask of its ink (its darker palette colour) over its paper colour, so a
// fax page prints black on the white sheet: coded as Group 4 where the job carries CCITT
// data as it is, else as pixels. Other depths go as 24-bit colour (which the spooler's PDF
// keeps as grey where it is grey), a JPEG page with its own JPEG data beside, or where the
// job embeds it as it is, that data alone; so does a fax page's CCITT data.
#pragma once

#include <wx/gdicmn.h>

#include "core/imaging/jpeg_stream.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class wxDC;
struct CcittPage;
struct PageRecord;

// The 1-bit mask a job draws its bilevel pages through, kept from sheet to sheet: a page
// of 600 dpi A4 takes 4 MB, and fresh memory for each sheet costs more than drawing it.
// (The printer's context is done with a sheet's mask once the next sheet begins.)
class CPrnMaskCache {
public:
    CPrnMaskCache() = default;
    ~CPrnMaskCache();
    CPrnMaskCache(const CPrnMaskCache&) = delete;
    CPrnMaskCache& operator=(const CPrnMaskCache&) = delete;
    // A mask surface of that size (its own reference: the caller destroys it), null
    // without memory.
    cairo_surface_t* Mask(int width, int height);

private:
    cairo_surface_t* m_mask = nullptr;
};

// The JPEG stream an image was decoded from (jpeg_stream.h), for a printer to take as it is.
struct PrnJpegData {
    const unsigned char* data = nullptr;
    unsigned long size = 0;
};

// Onto a cairo context whose user units are device pixels, filling width x height from
// (x, y): a bilevel image made that size bit for bit (black on white, no grey; reduced
// here, enlarged by cairo from its own pixels; on a job that carries CCITT data as it is,
// coded as Group 4 unless the code would be larger than its pixels), another drawn at that
// size pixel for pixel; with jpeg (its size the image's), the image carries that stream for
// a device that embeds it. 0; -1 an image that cannot be read; -2 no memory for the surface.
int PrnCairoDrawImage(cairo_t* cr, const PageRecord& image, double x, double y, int width, int height,
                      CPrnMaskCache* cache = nullptr, const PrnJpegData* jpeg = nullptr);

// True where the context's job writes a JPEG stream of that frame into itself as it is (a
// PDF or PostScript job, grey or colour samples), so that the page needs no decoding.
bool PrnCairoTakesJpeg(cairo_t* cr, const JpegFrame& frame);

// The JPEG stream alone onto such a context, filling width x height from (x, y) with the
// picture it holds. 0; -1 an empty stream or size; -2 no memory.
int PrnCairoDrawJpeg(cairo_t* cr, const PrnJpegData& jpeg, double x, double y, int width, int height);

// A JPEG page's parts (jpeg_stream.h) onto such a context, together filling width x height
// from (x, y): each part an image of its own over its rows' share of the place, its edges on
// whole device pixels so that no seam shows between them. 0; -1 a page without parts or an
// empty size; -2 no memory.
int PrnCairoDrawJpegPage(cairo_t* cr, const JpegPage& page, double x, double y, int width, int height);

// True where the context's job writes CCITT fax data into itself as it is (PDF, PostScript).
bool PrnCairoTakesCcitt(cairo_t* cr);

// True for a fax page whose CCITT data such a job carries as it is (not byte-aligned Group 3).
bool PrnCcittCarried(const CcittPage& page);

// A fax page's CCITT strips alone onto such a context, filling width x height from (x, y):
// its black on the sheet, its white left as the paper. 0; -1 a page not carried or an empty
// size; -2 no memory.
int PrnCairoDrawCcitt(cairo_t* cr, const CcittPage& page, double x, double y, int width, int height);

// The cairo context of a printer DC (user units its device pixels); null for another DC
// (a preview) or a printer DC without one.
cairo_t* PrnPrinterCairo(wxDC& dc);

// Onto a printer DC filling the logical rectangle area at the device's pixels (the DC's
// cairo context); on another DC (a preview) the image is stretched onto it.
// 0 or the code above.
int PrnDrawImage(wxDC& dc, const PageRecord& image, const wxRect& area, CPrnMaskCache* cache = nullptr);

// True for a DC that prints (not a preview or memory DC).
bool PrnIsPrinterDc(const wxDC& dc);
