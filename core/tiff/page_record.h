// The one record that describes a page of a TIFF file or an image file and, once loaded,
// its in-memory bitmap. Description records (from the TIFF readers, file entries, summary
// rows) own nothing and are copied freely by value, e.g. into a CItemList. Loaded records
// are tagged with kPageRecordTag by DibInit and released exactly once with DibFree.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/gdi_types.h"

struct FileRow;    // a row of the file list (shell)
struct PaperForm;  // a paper form of the form table (core/forms)

// "vRPL" as the four bytes of `tag` in memory order.
inline constexpr uint32_t kPageRecordTag =
    uint32_t('v') | (uint32_t('R') << 8) | (uint32_t('P') << 16) | (uint32_t('L') << 24);

// Value of `bitsOwner` when the record owns its bits (freed by DibFree); 0 means borrowed.
inline constexpr int16_t kBitsOwned = -2;

// Value of `paletteMatched` once the palette has been matched to the system palette.
inline constexpr int16_t kPaletteMatched = -1;

struct PageRecord {
    uint32_t tag = 0;                  // kPageRecordTag while the record owns loaded bitmap resources, else 0
    DcHandle hdcOwner = nullptr;       // device that the DIB section and palette are made for (DibInit)
    std::FILE* fileStream = nullptr;   // open stream during a BMP read or write; closed by DibFree
    int32_t squareFlagOrReadCode = 0;  // square-pixel flag passed to NormalizePage; or, in the empty record
                                       // of a file the fast scanner failed on, the scanner's result code
    const char* path = nullptr;        // file path: the caller's string, not copied, never freed through us
    int32_t fileType = 0;              // file type id: 12 TIFF page, 14 TIFF-type page, 11 JPEG file, 0 other
    int32_t width = 0;                 // pixels
    int32_t height = 0;                // pixels
    int32_t rowBytes = 0;        // bytes per row, padded to 4: ((bpp or 8 when 0) * width + 31) / 32 * 4
    int32_t bitsPerPixel = 0;    // BitsPerSample x SamplesPerPixel; 0 is treated as 8
    int32_t compression = 0;     // TIFF Compression value (0 when absent; libtiff loads: mapped value)
    uint32_t dataBytes = 0;      // sum of strip byte counts (readers); rowBytes x height (loaded bitmaps)
    uint32_t storedSize = 0;     // compressed size of an RLE BMP, else equal to dataBytes
    int32_t resUnit = 0;         // resolution unit: 1 none, 2 inch, 3 cm (page size also: 4 mm, 5 m); 0 other
    double xRes = 0;             // horizontal pixels per resUnit
    double yRes = 0;             // vertical pixels per resUnit
    int32_t rawResUnit = 0;      // ResolutionUnit exactly as libtiff returned it
    int32_t rawCompression = 0;  // libtiff loads: raw Compression value; JPEG files: number of components
    int32_t photometric = 0;  // PhotometricInterpretation (JPEG files: colour space); 0 from the full reader
    int32_t paletteEntries = 0;               // 2^bpp for 1..7 bits, 256 for 0 and 8 bits, else 0
    int32_t paletteBytes = 0;                 // paletteEntries x 4
    int32_t colorCount = 0;                   // number of colours of bitsPerPixel (DibColorCount)
    int32_t bitsPerPixelBeforeReduction = 0;  // depth before a display colour reduction
    int32_t colorCountBeforeReduction = 0;    // colours before a display reduction; the file list's page
                                              // counting overwrites it with 1 colour page / 0 monochrome
    int16_t bitsOwner = 0;                    // kBitsOwned (-2) when the record owns `bits`, 0 when borrowed
    uint8_t* bits = nullptr;                  // pixel rows, bottom-up, rowBytes apart
    int32_t* counterRow = nullptr;            // summary rows only: that row's counters
    FileRow* ownerRow = nullptr;              // first-page records of the file list: their row; else null
    int32_t pageIndex = 0;                    // position of the page's IFD in the file's chain, from 0
    int32_t pagesInFile = 0;                  // number of pages of the file
    int32_t pageNumber = 0;                   // page number after ordering, from 0 (lists show it + 1)
    int32_t formMatched = 0;                  // 1 when the page has a named paper form with a non-zero nCheck
    int32_t landscape = 0;                    // 1 when the page is wider than tall
    int32_t stripCount = 0;                   // number of strips
    int32_t rotation = 0;                     // display rotation in degrees, 0..359
    int32_t thumbPos = 0;                     // position of the item in a thumbnail list
    PaperForm* paperForm = nullptr;           // matched paper form, or null
    int16_t paletteMatched = 0;               // kPaletteMatched (-1) once matched to the system palette
    int32_t infoSize = 0;                     // bytes of `info`: 40 + 4 x paletteEntries
    BitmapInfo* info = nullptr;               // header and palette; heap block owned by a loaded record
    RgbQuad* palette = nullptr;               // the colour table inside `info`
    BitmapHandle dibSection = nullptr;        // DIB section owned by a loaded record
    PaletteHandle paletteHandle = nullptr;    // palette owned by a loaded record
    int32_t widthBeforeCorrection = 0;        // width in pixels before the square-pixel correction
    int32_t heightBeforeCorrection = 0;       // height in pixels before the square-pixel correction
    int32_t tiled = 0;  // 1 when the IFD has TileOffsets and no StripOffsets (full reader only)
};

// Bytes per padded row of a page as bitmaps store it (0 bits per pixel counts as 8).
// 64-bit so that outside input cannot overflow it; callers check it against their limits.
inline constexpr int64_t PageRowBytes(int64_t bitsPerPixel, int64_t width) {
    return ((bitsPerPixel == 0 ? 8 : bitsPerPixel) * width + 31) / 32 * 4;
}
