// A loaded page image put on a printing device 1:1 at device pixels: what SetDIBitsToDevice
// did. A bilevel image goes as a mask of its black pixels, so the printer gets black on
// white at its own resolution; other depths go as 24-bit colour.
#pragma once

#include <wx/gdicmn.h>

typedef struct _cairo cairo_t;
class wxDC;
struct PageRecord;

// Onto a cairo context whose user units are device pixels, top left at (x, y). 0; -1 an
// image that cannot be read; -2 no memory for the surface.
int PrnCairoDrawImage(cairo_t* cr, const PageRecord& image, double x, double y);

// Onto a printer DC at logical (x, y), one image pixel a device pixel (the DC's cairo
// context); on another DC (a preview) the image fills the logical rectangle `area`. 0 or
// the code above.
int PrnDrawImage(wxDC& dc, const PageRecord& image, const wxRect& area);

// How many device pixels the DC gives a logical length (a preview draws printer pixels
// onto a screen-sized bitmap).
double PrnDeviceScale(const wxDC& dc);
// True for a DC that prints (not a preview or memory DC).
bool PrnIsPrinterDc(const wxDC& dc);
