// PrintLayout: one named print layout (margins, image placement, header and footer texts
// and font, the printer settings to ask for) together with the geometry of the sheet being
// printed, worked out anew for every sheet. A fixed-size record without owned pointers:
// it is copied whole between the layout store, the dialogs and the printing code, and
// kept in item lists byte by byte. Texts are NUL-terminated UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/listing.h"
#include "platform/paths.h"
#include "platform/printers.h"

inline constexpr const char* kLayoutFileName = "velLayout.ini";
inline constexpr const char* kLayoutCommonName = "共通";  // the layout that always exists, first
inline constexpr const char* kLayoutListSection = "USERPRNS";
inline constexpr const char* kLayoutDefaultFace = "ＭＳ ゴシック";

inline constexpr std::size_t kLayoutNameBytes = 112;  // name field, terminator included
inline constexpr std::size_t kLayoutTextBytes = 260;  // header, footer and font face fields

// Alignment values as the layout dialog stores them (the index in its lists); any other
// value centres.
enum : int32_t {
    kLayoutAlignCentre = 0,
    kLayoutAlignLeft = 1,   // also "top" for the vertical choice
    kLayoutAlignRight = 2,  // also "bottom"
};
inline constexpr int32_t kLayoutAlignTop = kLayoutAlignLeft;
inline constexpr int32_t kLayoutAlignBottom = kLayoutAlignRight;

// How the image was placed on the sheet.
enum : int32_t {
    kPlacedActualSize = 0,
    kPlacedShrunk = 1,
    kPlacedEnlarged = 2,
};

// The twenty device capabilities that a layout keeps, in this order (the Windows
// GetDeviceCaps indexes they stand for are only names here).
enum : int {
    kCapHorzSize,  // printable width, mm
    kCapVertSize,  // printable height, mm
    kCapHorzRes,   // printable width, pixels
    kCapVertRes,   // printable height, pixels
    kCapBitsPixel,
    kCapPlanes,
    kCapNumBrushes,
    kCapNumPens,
    kCapNumMarkers,
    kCapNumFonts,
    kCapNumColors,
    kCapPDeviceSize,
    kCapAspectX,
    kCapAspectY,
    kCapAspectXY,
    kCapLogPixelsX,  // pixels per inch
    kCapLogPixelsY,
    kCapSizePalette,
    kCapNumReserved,
    kCapColorRes,
    kCapCount
};

// The metrics of the header and footer font on the printing device, in device pixels.
struct PrintTextMetrics {
    int32_t height = 0;  // ascent + descent
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t externalLeading = 0;
    int32_t aveCharWidth = 0;
};

struct PrintLayout {
    // The image to place (set by the printing code for each sheet).
    int32_t imageWidth = 0;  // pixels
    int32_t imageHeight = 0;
    int32_t resUnit = 0;  // the page's resolution unit code
    double xRes = 0;      // pixels per unit
    double yRes = 0;
    const char* documentName = nullptr;  // job name; the caller's text, never owned

    char name[kLayoutNameBytes] = {};  // kLayoutCommonName for the common layout
    int32_t deleted = 0;               // set in the dialog: the layout is not saved

    // The fields of the layout file.
    int32_t nExpand = 0;    // 1: an image that fits is enlarged to the printable area
    int32_t nDifDir = 0;    // image and paper orientation differ: 0 turn the paper, 1 fit the image
    int32_t nAlignHor = 0;  // kAlign* values
    int32_t nAlignVer = 0;
    int32_t nMarginL = 0;  // margins, mm
    int32_t nMarginR = 0;
    int32_t nMarginT = 0;
    int32_t nMarginB = 0;
    int32_t nMarginH = 0;  // header distance from the top edge, mm
    int32_t nMarginF = 0;  // footer distance from the bottom edge, mm
    int32_t nHeader = 0;   // 1: print the header
    int32_t nFooter = 0;
    int32_t nLineHeader = 0;   // 1: a rule under the header
    int32_t nLineFooter = 0;   // 1: a rule above the footer
    int32_t nPageStartNo = 0;  // number of the first printed page (-9..1000)

    // The page being printed, for the header and footer codes.
    int32_t pageNumber = 0;
    int32_t pageNumberKnown = 0;  // 0: "&p" prints nothing
    char szMetaH_L[kLayoutTextBytes] = {};
    char szMetaH_M[kLayoutTextBytes] = {};
    char szMetaH_R[kLayoutTextBytes] = {};
    char szMetaF_L[kLayoutTextBytes] = {};
    char szMetaF_M[kLayoutTextBytes] = {};
    char szMetaF_R[kLayoutTextBytes] = {};
    char filePath[kPathMax] = {};  // the file being printed; empty: "&d" and "&f" print nothing
    char szFace[kLayoutTextBytes] = {};
    int32_t nPoints = 90;   // font size, tenths of a point
    int32_t nStyle = 0;     // kept from the file and written back
    FileTime fileTime = 0;  // of the file being printed; before 1900 (0 too): the "&" dates print nothing
    int32_t nDmOrientation = 0;  // 0 portrait, 1 landscape
    int32_t nDmCopies = 1;
    int32_t nDmCollate = 1;
    int32_t nDmDisOrder = 0;

    // The placement of the image (PrnPlaceImage).
    int32_t placement = kPlacedActualSize;
    double imageWidthMm = 0;
    double imageHeightMm = 0;
    int32_t placedWidthPx = 0;
    int32_t placedHeightPx = 0;
    int32_t placedXPx = 0;  // from the left and top of the device's printable area
    int32_t placedYPx = 0;
    double availWidthMm = 0;  // printable area less the margins
    double availHeightMm = 0;
    double placedXMm = 0;
    double placedYMm = 0;
    double placedWidthMm = 0;
    double placedHeightMm = 0;

    // The device (PrnGetMetrics).
    int32_t physWidthPx = 0;  // the whole paper
    int32_t physHeightPx = 0;
    int32_t offsetXPx = 0;  // from the paper's edge to the printable area
    int32_t offsetYPx = 0;
    int32_t minMarginL = 0;  // what the printer cannot print, whole mm
    int32_t minMarginR = 0;
    int32_t minMarginT = 0;
    int32_t minMarginB = 0;
    int32_t deviceCaps[kCapCount] = {};
    PrnDevMode devMode;
    PrintTextMetrics textMetrics;

    // The sheet (PrnLayoutSheet), device pixels.
    int32_t dotsPerMmX = 0;
    int32_t dotsPerMmY = 0;
    int32_t marginLeftPx = 0;
    int32_t marginRightPx = 0;
    int32_t marginTopPx = 0;
    int32_t marginBottomPx = 0;
    int32_t headerBandPx = 0;
    int32_t footerBandPx = 0;
    int32_t printableWidthPx = 0;  // inside the margins
    int32_t printableHeightPx = 0;
    int32_t originXPx = 0;  // left and top of that area
    int32_t originYPx = 0;
    int32_t farXPx = 0;  // its right and bottom edge
    int32_t farYPx = 0;
    int32_t charWidthPx = 0;
    int32_t lineHeightPx = 0;  // font height plus external leading
    int32_t charsPerLine = 0;
    int32_t linesPerPage = 0;
};

static_assert(std::is_trivially_copyable_v<PrintLayout>, "layouts are copied whole, byte by byte");

// A layout with every field of the layout file at its default and the given name (cut
// to the field on a character boundary).
PrintLayout PrintLayoutDefaults(std::string_view name);

// Copies text into a layout text field, cut on a character boundary to fit with its
// terminator.
void PrintLayoutSetText(char* field, std::size_t fieldBytes, std::string_view text);
template <std::size_t N>
void PrintLayoutSetText(char (&field)[N], std::string_view text) {
    PrintLayoutSetText(field, N, text);
}
