// The geometry of one printed sheet: the device's metrics and unprintable margins, the
// pixel bands of the margins, header and footer, and the size and position of the page
// image. Plain functions over a PrintLayout and a description of the device, so that
// tests can feed them any printer. Lengths of the layout are millimetres, device values
// pixels of the printer (or preview) device.
#pragma once

#include <cstdint>

#include "display/print/print_layout.h"

// What a printing device tells of itself (a wxDC gives all of it: GetPPI, GetSize,
// GetSizeMM, GetPaperRect).
struct PrintDeviceMetrics {
    int32_t ppiX = 0;  // pixels per inch
    int32_t ppiY = 0;
    int32_t widthPx = 0;  // the printable area
    int32_t heightPx = 0;
    int32_t widthMm = 0;
    int32_t heightMm = 0;
    int32_t paperWidthPx = 0;  // the whole paper; 0 when the device has no paper (a screen)
    int32_t paperHeightPx = 0;
    int32_t offsetXPx = 0;  // from the paper's left and top edge to the printable area
    int32_t offsetYPx = 0;
    int32_t bitsPixel = 24;
    int32_t planes = 1;
};

// Stores the device capabilities, the physical page, the printing offset and the
// minimum margins (whole mm, rounded up) in the layout. A device without pixels per inch
// leaves the minimum margins as they were. 0; -1 no device; -2 no layout.
int PrnGetMetrics(const PrintDeviceMetrics* device, PrintLayout* layout);

// After PrnGetMetrics and with the font's metrics in layout->textMetrics: the margin,
// header and footer bands in pixels (each margin less the printer's minimum margin, at
// least 0), the printable area inside them, the character width, line height, characters
// per line and lines per page (0 when not positive). 0; -1 no device; -2 no layout.
int PrnLayoutSheet(const PrintDeviceMetrics* device, PrintLayout* layout);

// The image's width and height in mm from its pixels, resolution unit and resolutions;
// without a usable resolution one image pixel is one device pixel. 0; -1 no layout;
// -3 no size can be given (no image pixels, or neither a resolution nor device pixels
// per inch).
int PrnImageSizeMm(PrintLayout* layout);

// Places the image inside the margins: at actual size when it fits (enlarged to the
// available area with nExpand 1), else shrunk to it; aligned by nAlignHor and nAlignVer.
// A landscape image on landscape paper turns the margins and alignments for the
// placement. 0; -1 no layout; -3 no image size; -4 the margins leave no room.
int PrnPlaceImage(PrintLayout* layout);
// The two placements of an image whose size in mm and available area are known.
int PrnFitImage(PrintLayout* layout);
int PrnShrinkImage(PrintLayout* layout);
