#include "display/print/print_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/forms/form_table.h"
#include "core/tiff/page_record.h"

namespace {

constexpr double kMmPerInch = 25.4;

// Dots per mm as whole numbers, truncated: 600 dpi gives 23, 300 dpi 11.
int32_t DotsPerMm(int32_t ppi) {
    return ppi * 10 / 254;
}

// Whole mm of a length in dots, a remainder counting as one more mm. A negative length
// (a device that reports a printable area larger than its paper) is none.
int32_t WholeMmUp(int32_t dots, int32_t dotsPerMm) {
    if (dots <= 0) return 0;
    return dots / dotsPerMm + (dots % dotsPerMm != 0 ? 1 : 0);
}

// Truncated, as positions on the device are; the small allowance keeps a length that is
// a whole number of dots (1 image pixel = 1 dot) from losing one to rounding in the mm.
int32_t MmToPx(double mm, int32_t ppi) {
    return static_cast<int32_t>(mm * ppi / kMmPerInch + 1e-6);
}

// One side of an image with an absolute unit; any other image prints one pixel per dot.
double LengthMm(int32_t pixels, int32_t unit, double res, int32_t devicePpi) {
    if (res < 0.00001) return devicePpi > 0 ? pixels * kMmPerInch / devicePpi : -1;
    switch (unit) {
        case 4:
            return pixels / res;
        case 2:
            return pixels / res * kMmPerInch;
        case 3:
            return pixels / res * 10;
        case 5:
            return pixels / res * 1000;
        default:
            return devicePpi > 0 ? pixels * kMmPerInch / devicePpi : -1;
    }
}

// Horizontal and vertical alignment turned with the paper: left becomes bottom, right
// top; top becomes left, bottom right; centre stays.
int32_t VerticalFromHorizontal(int32_t hor) {
    return hor == kLayoutAlignLeft    ? kLayoutAlignBottom
           : hor == kLayoutAlignRight ? kLayoutAlignTop
                                      : kLayoutAlignCentre;
}
int32_t HorizontalFromVertical(int32_t ver) {
    return ver == kLayoutAlignTop      ? kLayoutAlignLeft
           : ver == kLayoutAlignBottom ? kLayoutAlignRight
                                       : kLayoutAlignCentre;
}

// Position of a placed length inside the available length between two margins.
double AlignedMm(int32_t align, double avail, double placed, int32_t nearMargin, int32_t farMargin) {
    if (align == kLayoutAlignLeft) return nearMargin;
    if (align == kLayoutAlignRight) return avail - placed + nearMargin;
    return (avail - placed + nearMargin + farMargin) / 2;
}

// The placement shared by fit and shrink, with scale factor r.
void PlaceScaled(PrintLayout& l, double r) {
    const int32_t ppiX = l.deviceCaps[kCapLogPixelsX];
    const int32_t ppiY = l.deviceCaps[kCapLogPixelsY];
    l.placedWidthMm = l.imageWidthMm * r;
    l.placedHeightMm = l.imageHeightMm * r;
    l.placedWidthPx = MmToPx(l.placedWidthMm, ppiX);
    l.placedHeightPx = MmToPx(l.placedHeightMm, ppiY);
    l.placedXMm = AlignedMm(l.nAlignHor, l.availWidthMm, l.placedWidthMm, l.nMarginL, l.nMarginR);
    l.placedYMm = AlignedMm(l.nAlignVer, l.availHeightMm, l.placedHeightMm, l.nMarginT, l.nMarginB);
    l.placedXPx = MmToPx(l.placedXMm, ppiX);
    l.placedYPx = MmToPx(l.placedYMm, ppiY);
}

double FillRatio(const PrintLayout& l) {
    return std::min(l.availWidthMm / l.imageWidthMm, l.availHeightMm / l.imageHeightMm);
}

// The shape of the layout's image on paper, as the page's own record gives it.
PageShape ImageShape(const PrintLayout& l) {
    PageRecord image;
    image.width = l.imageWidth;
    image.height = l.imageHeight;
    image.resUnit = l.resUnit;
    image.xRes = l.xRes;
    image.yRes = l.yRes;
    return CFormTable::PageShapeOf(image);
}

// Whether the layout's image lies wider than tall on paper: by its size in mm where its
// resolution gives one.
bool LandscapeImage(const PrintLayout& l) {
    const PageShape shape = ImageShape(l);
    return shape.width > shape.height;
}

}  // namespace

int PrnGetMetrics(const PrintDeviceMetrics* device, PrintLayout* layout) {
    if (device == nullptr) return -1;
    if (layout == nullptr) return -2;
    const PrintDeviceMetrics& d = *device;
    int32_t* caps = layout->deviceCaps;
    std::fill(caps, caps + kCapCount, 0);
    caps[kCapHorzSize] = d.widthMm;
    caps[kCapVertSize] = d.heightMm;
    caps[kCapHorzRes] = d.widthPx;
    caps[kCapVertRes] = d.heightPx;
    caps[kCapBitsPixel] = d.bitsPixel;
    caps[kCapPlanes] = d.planes;
    caps[kCapLogPixelsX] = d.ppiX;
    caps[kCapLogPixelsY] = d.ppiY;
    // Relative pixel shape: a pixel's width and height, and its diagonal.
    caps[kCapAspectX] = d.ppiY;
    caps[kCapAspectY] = d.ppiX;
    caps[kCapAspectXY] = static_cast<int32_t>(std::hypot(double(d.ppiX), double(d.ppiY)) + 0.5);
    caps[kCapColorRes] = d.bitsPixel * d.planes;

    layout->dotsPerMmX = DotsPerMm(d.ppiX);
    layout->dotsPerMmY = DotsPerMm(d.ppiY);
    const bool hasPaper = d.paperWidthPx > 0 && d.paperHeightPx > 0;
    layout->physWidthPx = hasPaper ? d.paperWidthPx : d.widthPx;
    layout->physHeightPx = hasPaper ? d.paperHeightPx : d.heightPx;
    layout->offsetXPx = hasPaper ? d.offsetXPx : 0;
    layout->offsetYPx = hasPaper ? d.offsetYPx : 0;
    const int32_t dx = layout->dotsPerMmX;
    const int32_t dy = layout->dotsPerMmY;
    if (dx > 0 && dy > 0) {
        layout->minMarginL = WholeMmUp(layout->offsetXPx, dx);
        layout->minMarginR = WholeMmUp(layout->physWidthPx - d.widthPx - layout->offsetXPx, dx);
        layout->minMarginT = WholeMmUp(layout->offsetYPx, dy);
        layout->minMarginB = WholeMmUp(layout->physHeightPx - layout->offsetYPx - d.heightPx, dy);
    }
    return 0;
}

int PrnLayoutSheet(const PrintDeviceMetrics* device, PrintLayout* layout) {
    if (device == nullptr) return -1;
    if (layout == nullptr) return -2;
    PrintLayout& l = *layout;
    const int32_t dx = DotsPerMm(device->ppiX);
    const int32_t dy = DotsPerMm(device->ppiY);
    l.dotsPerMmX = dx;
    l.dotsPerMmY = dy;
    l.charWidthPx = l.textMetrics.aveCharWidth;
    l.lineHeightPx = l.textMetrics.height + l.textMetrics.externalLeading;
    l.marginLeftPx = std::max(0, l.nMarginL - l.minMarginL) * dx;
    l.marginRightPx = std::max(0, l.nMarginR - l.minMarginR) * dx;
    l.marginTopPx = std::max(0, l.nMarginT - l.minMarginT) * dy;
    l.marginBottomPx = std::max(0, l.nMarginB - l.minMarginB) * dy;
    l.headerBandPx = dy * std::max(0, l.nMarginH - l.minMarginT);
    l.footerBandPx = dy * std::max(0, l.nMarginF - l.minMarginB);
    l.printableWidthPx = device->widthPx - l.marginLeftPx - l.marginRightPx;
    l.printableHeightPx = device->heightPx - l.marginTopPx - l.marginBottomPx;
    l.originXPx = l.marginLeftPx;
    l.originYPx = l.marginTopPx;
    l.farXPx = l.printableWidthPx + l.marginLeftPx;
    l.farYPx = l.printableHeightPx + l.marginTopPx;
    l.charsPerLine = l.charWidthPx > 0 ? std::max(0, l.printableWidthPx / l.charWidthPx) : 0;
    l.linesPerPage = l.lineHeightPx > 0 ? std::max(0, l.printableHeightPx / l.lineHeightPx) : 0;
    return 0;
}

int PrnImageSizeMm(PrintLayout* layout) {
    if (layout == nullptr) return -1;
    PrintLayout& l = *layout;
    if (l.imageWidth < 1 || l.imageHeight < 1) return -3;
    double w = LengthMm(l.imageWidth, l.resUnit, l.xRes, l.deviceCaps[kCapLogPixelsX]);
    double h = LengthMm(l.imageHeight, l.resUnit, l.yRes, l.deviceCaps[kCapLogPixelsY]);
    // Without an absolute unit the image prints in the shape and size its own record gives
    // it, so that the placement agrees with the paper's turn.
    const PageShape shape = ImageShape(l);
    if (l.resUnit == 1 && shape.sized) {
        w = shape.width;
        h = shape.height;
    }
    if (!(w > 0) || !(h > 0)) return -3;
    l.imageWidthMm = w;
    l.imageHeightMm = h;
    return 0;
}

int PrnFitImage(PrintLayout* layout) {
    if (layout == nullptr) return -1;
    if (layout->nExpand == 1) {
        layout->placement = kPlacedEnlarged;
        PlaceScaled(*layout, FillRatio(*layout));
    } else {
        layout->placement = kPlacedActualSize;
        PlaceScaled(*layout, 1.0);
    }
    return 0;
}

int PrnShrinkImage(PrintLayout* layout) {
    if (layout == nullptr) return -1;
    PlaceScaled(*layout, FillRatio(*layout));
    return 0;
}

int PrnPlaceImage(PrintLayout* layout) {
    if (layout == nullptr) return -1;
    PrintLayout& l = *layout;
    const PrintLayout saved = l;
    if (LandscapeImage(l) && l.devMode.orientation == kDmOrientLandscape) {
        l.nMarginL = saved.nMarginT;
        l.nMarginR = saved.nMarginB;
        l.nMarginT = saved.nMarginR;
        l.nMarginB = saved.nMarginL;
        l.nAlignVer = VerticalFromHorizontal(saved.nAlignHor);
        l.nAlignHor = HorizontalFromVertical(saved.nAlignVer);
    }
    l.availWidthMm = l.deviceCaps[kCapHorzSize] - (l.nMarginL + l.nMarginR);
    l.availHeightMm = l.deviceCaps[kCapVertSize] - (l.nMarginT + l.nMarginB);
    int rc = PrnImageSizeMm(layout);
    if (rc == 0 && (l.availWidthMm <= 0 || l.availHeightMm <= 0)) rc = -4;
    if (rc == 0 && l.imageWidthMm <= l.availWidthMm && l.imageHeightMm <= l.availHeightMm) {
        rc = PrnFitImage(layout);
    } else if (rc == 0) {
        l.placement = kPlacedShrunk;
        rc = PrnShrinkImage(layout);
    }
    l.nMarginL = saved.nMarginL;
    l.nMarginR = saved.nMarginR;
    l.nMarginT = saved.nMarginT;
    l.nMarginB = saved.nMarginB;
    l.nMarginH = saved.nMarginH;
    l.nMarginF = saved.nMarginF;
    l.nAlignHor = saved.nAlignHor;
    l.nAlignVer = saved.nAlignVer;
    return rc;
}

namespace {

bool Wider(double width, double height) {
    return width > height;
}
bool Taller(double width, double height) {
    return height > width;
}

}  // namespace

int PrnSheetTurn(int32_t nDifDir, double pageWidth, double pageHeight, int32_t rotation,
                 const PrintDeviceMetrics& device) {
    if (nDifDir != 0) return kPrnSheetAsIs;
    const bool quarter = rotation == 90 || rotation == 270;
    const double w = quarter ? pageHeight : pageWidth;
    const double h = quarter ? pageWidth : pageHeight;
    const bool hasPaper = device.paperWidthPx > 0 && device.paperHeightPx > 0;
    const int32_t paperW = hasPaper ? device.paperWidthPx : device.widthPx;
    const int32_t paperH = hasPaper ? device.paperHeightPx : device.heightPx;
    if (Wider(w, h) && Taller(paperW, paperH)) return kPrnSheetTopLeft;
    if (Taller(w, h) && Wider(paperW, paperH)) return kPrnSheetTopRight;
    return kPrnSheetAsIs;
}

PrintDeviceMetrics PrnTurnedDevice(const PrintDeviceMetrics& device, int turn) {
    if (turn != kPrnSheetTopLeft && turn != kPrnSheetTopRight) return device;
    const PrintDeviceMetrics& d = device;
    PrintDeviceMetrics t = d;
    t.ppiX = d.ppiY;
    t.ppiY = d.ppiX;
    t.widthPx = d.heightPx;
    t.heightPx = d.widthPx;
    t.widthMm = d.heightMm;
    t.heightMm = d.widthMm;
    t.paperWidthPx = d.paperHeightPx;
    t.paperHeightPx = d.paperWidthPx;
    if (d.paperWidthPx <= 0 || d.paperHeightPx <= 0) return t;
    // The turned paper's left edge is the paper's bottom edge (top left) or its top edge
    // (top right); its top edge the paper's left or right edge.
    if (turn == kPrnSheetTopLeft) {
        t.offsetXPx = d.paperHeightPx - d.offsetYPx - d.heightPx;
        t.offsetYPx = d.offsetXPx;
    } else {
        t.offsetXPx = d.offsetYPx;
        t.offsetYPx = d.paperWidthPx - d.offsetXPx - d.widthPx;
    }
    return t;
}

PrnBorder PrnBorderOnPage(const PrnBorder& paper, int angle) {
    switch (angle) {
        case kPrnSheetTopLeft:
            return PrnBorder{paper.bottom, paper.left, paper.top, paper.right};
        case 180:
            return PrnBorder{paper.right, paper.bottom, paper.left, paper.top};
        case kPrnSheetTopRight:
            return PrnBorder{paper.top, paper.right, paper.bottom, paper.left};
        default:
            return paper;
    }
}

PrnBorder PrnBorderPoints(const PrnMediaBorder& media) {
    const auto pt = [](int hmm) { return hmm * 72.0 / 2540; };
    return PrnBorder{pt(media.leftHmm), pt(media.topHmm), pt(media.rightHmm), pt(media.bottomHmm)};
}

bool PrnPaperBorder(const std::vector<PrnMediaBorder>& media, const PrintDeviceMetrics& device,
                    PrnBorder& page) {
    const PrintDeviceMetrics& d = device;
    if (d.paperWidthPx <= 0 || d.paperHeightPx <= 0 || d.ppiX <= 0 || d.ppiY <= 0) return false;
    const auto hmm = [](int32_t px, int32_t ppi) { return int(std::lround(px * 2540.0 / ppi)); };
    const bool landscape = int64_t(d.paperWidthPx) * d.ppiY > int64_t(d.paperHeightPx) * d.ppiX;
    const int width = landscape ? hmm(d.paperHeightPx, d.ppiY) : hmm(d.paperWidthPx, d.ppiX);
    const int length = landscape ? hmm(d.paperWidthPx, d.ppiX) : hmm(d.paperHeightPx, d.ppiY);
    PrnMediaBorder found;
    if (!PrnFindMediaBorder(media, width, length, found)) return false;
    page = PrnBorderOnPage(PrnBorderPoints(found), landscape ? kPrnSheetTopLeft : kPrnSheetAsIs);
    return true;
}

void PrnApplyBorder(PrintDeviceMetrics& device, const PrnBorder& points) {
    PrintDeviceMetrics& d = device;
    if (d.paperWidthPx <= 0 || d.paperHeightPx <= 0 || d.ppiX <= 0 || d.ppiY <= 0) return;
    const auto px = [](double pt, int32_t ppi) { return int32_t(std::lround(std::max(0.0, pt) * ppi / 72)); };
    const int32_t left = px(points.left, d.ppiX);
    const int32_t top = px(points.top, d.ppiY);
    const int32_t width = d.paperWidthPx - left - px(points.right, d.ppiX);
    const int32_t height = d.paperHeightPx - top - px(points.bottom, d.ppiY);
    if (width <= 0 || height <= 0) return;
    d.offsetXPx = left;
    d.offsetYPx = top;
    d.widthPx = width;
    d.heightPx = height;
    d.widthMm = int32_t(width * 25.4 / d.ppiX);
    d.heightMm = int32_t(height * 25.4 / d.ppiY);
}

PrnSheetMatrix PrnSheetTransform(const PrintDeviceMetrics& device, int turn) {
    PrnSheetMatrix m;
    if (turn == kPrnSheetTopLeft) {
        // (u, v) -> (v, height - u): the turned top row runs up the left edge.
        m.xx = 0;
        m.xy = 1;
        m.yx = -1;
        m.yy = 0;
        m.y0 = device.heightPx;
    } else if (turn == kPrnSheetTopRight) {
        // (u, v) -> (width - v, u): the turned top row runs down the right edge.
        m.xx = 0;
        m.xy = -1;
        m.x0 = device.widthPx;
        m.yx = 1;
        m.yy = 0;
    }
    return m;
}
