// The geometry of one printed sheet: the device's metrics and unprintable margins, the
// pixel bands of the margins, header and footer, and the size and position of the page
// image. Plain functions over a PrintLayout and a description of the device, so that
// tests can feed them any printer. Lengths of the layout are millimetres, device values
// pixels of the printer (or preview) device.
#pragma once

#include <cstdint>
#include <vector>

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

// A sheet laid out for its paper turned a quarter, as a page whose shape differs from the
// job's paper needs it: a GTK job keeps one orientation for all its pages, so the picture is
// turned on the sheet instead. The angle says where the turned layout's top edge lies on
// the paper: along its left edge (a landscape layout on portrait paper, the way GTK puts a
// landscape job on its paper) or along its right edge (a portrait layout on landscape paper,
// which undoes the job's turn so that the page comes out upright).
inline constexpr int kPrnSheetAsIs = 0;
inline constexpr int kPrnSheetTopLeft = 90;
inline constexpr int kPrnSheetTopRight = 270;

// The turn of a sheet for a page of pageWidth x pageHeight (its shape, CFormTable::PageShapeOf:
// mm, or pixels for a page without a resolution) shown turned by rotation degrees (90 and
// 270 exchange its sides) on the device's paper (its printable area where the paper is not
// known). With nDifDir 0 a page wider than tall on paper taller than wide gets
// kPrnSheetTopLeft, a page taller than wide on paper wider than tall kPrnSheetTopRight; a
// square page or paper, and any page with another nDifDir ("拡縮する": the placement fits it
// to the paper as it is), kPrnSheetAsIs.
int PrnSheetTurn(int32_t nDifDir, double pageWidth, double pageHeight, int32_t rotation,
                 const PrintDeviceMetrics& device);

// The device as the turned paper shows it: sides, resolutions and millimetres exchanged,
// and the printing offset measured from the turned paper's corner. kPrnSheetAsIs (or an
// unknown angle) gives the device unchanged.
PrintDeviceMetrics PrnTurnedDevice(const PrintDeviceMetrics& device, int turn);

// A border around a page or its paper: how far in from each edge something lies (the
// printer's unprintable border, in points).
struct PrnBorder {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A border given for the paper as it is, on a page laid on that paper turned by angle:
// kPrnSheetAsIs, kPrnSheetTopLeft (the page's top along the paper's left edge, the way a
// landscape job lies on its paper), 180 (upside down) or kPrnSheetTopRight. Another angle
// gives the border unchanged.
PrnBorder PrnBorderOnPage(const PrnBorder& paper, int angle);

// A paper's border as a printer gives it for one of its sizes, in points.
PrnBorder PrnBorderPoints(const PrnMediaBorder& media);

// The unprintable border, in points as the page lies on its paper, of the device's paper among
// a printer's sizes (PrnFindMediaBorder): a page wider than long lies on its paper as a
// landscape job does (kPrnSheetTopLeft). False for a device without paper or pixels per inch,
// or a paper the printer does not list.
bool PrnPaperBorder(const std::vector<PrnMediaBorder>& media, const PrintDeviceMetrics& device,
                    PrnBorder& page);

// Narrows the printable area of a device whose paper is known to the paper less the
// printer's unprintable border in points (as the page lies): the printing offset becomes
// the left and top border and the size the rest, in device pixels (rounded) and whole mm.
// A device without paper or pixels per inch, or a border that leaves no area, stays as it
// was.
void PrnApplyBorder(PrintDeviceMetrics& device, const PrnBorder& points);

// An affine map from the turned device's pixels (u, v) to the device's (x, y), in cairo's
// order: x = xx u + xy v + x0, y = yx u + yy v + y0. Both measured from the corner of the
// printable area.
struct PrnSheetMatrix {
    double xx = 1;
    double yx = 0;
    double xy = 0;
    double yy = 1;
    double x0 = 0;
    double y0 = 0;
};
// The map that puts a layout made for PrnTurnedDevice(device, turn) on the device; the
// identity for kPrnSheetAsIs.
PrnSheetMatrix PrnSheetTransform(const PrintDeviceMetrics& device, int turn);

// Stores the device capabilities, the physical page, the printing offset and the
// minimum margins (whole mm, rounded up) in the layout. A device without pixels per inch
// leaves the minimum margins as they were. 0; -1 no device; -2 no layout.
int PrnGetMetrics(const PrintDeviceMetrics* device, PrintLayout* layout);

// After PrnGetMetrics and with the font's metrics in layout->textMetrics: the margin,
// header and footer bands in pixels (each margin less the printer's minimum margin, at
// least 0), the printable area inside them, the character width, line height, characters
// per line and lines per page (0 when not positive). 0; -1 no device; -2 no layout.
int PrnLayoutSheet(const PrintDeviceMetrics* device, PrintLayout* layout);

// The image's width and height in mm from its pixels, resolution unit and resolutions; an
// image without an absolute unit (1) by its resolutions read as per inch
// (CFormTable::PageShapeOf); without a usable resolution one image pixel is one device
// pixel. 0; -1 no layout;
// -3 no size can be given (no image pixels, or neither a resolution nor device pixels
// per inch).
int PrnImageSizeMm(PrintLayout* layout);

// Places the image inside the margins: at actual size when it fits (enlarged to the
// available area with nExpand 1), else shrunk to it; aligned by nAlignHor and nAlignVer.
// A landscape image (by its shape, CFormTable::PageShapeOf) on landscape paper turns the
// margins and alignments for the placement. 0; -1 no layout; -3 no image size; -4 the margins leave no room.
int PrnPlaceImage(PrintLayout* layout);
// The two placements of an image whose size in mm and available area are known.
int PrnFitImage(PrintLayout* layout);
int PrnShrinkImage(PrintLayout* layout);
