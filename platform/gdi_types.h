// Small stand-ins for the Windows GDI records and handles that page records carry.
// The layouts of the bitmap header and colour quad are those of the BMP file format
// (little-endian, packed as written to disk), so BMP input and output can use them as is.
#pragma once

#include <cstddef>
#include <cstdint>

// The 40-byte bitmap information header of a device-independent bitmap (BMP "BITMAPINFOHEADER").
struct BitmapInfoHeader {
    uint32_t headerSize = 40;      // size of this header in bytes: always 40
    int32_t width = 0;             // pixels
    int32_t height = 0;            // pixels; positive means rows are stored bottom-up
    uint16_t planes = 1;           // always 1
    uint16_t bitCount = 0;         // bits per pixel: 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0;      // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t imageSize = 0;        // bytes of pixel data (may be 0 for uncompressed bitmaps)
    int32_t xPelsPerMeter = 0;     // horizontal resolution, pixels per metre
    int32_t yPelsPerMeter = 0;     // vertical resolution, pixels per metre
    uint32_t colorsUsed = 0;       // palette entries actually used; 0 means 2^bitCount for <= 8 bits
    uint32_t colorsImportant = 0;  // palette entries needed for display; 0 means all
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the BMP info header is 40 bytes on disk");

// One palette entry in BMP order: blue, green, red, then a reserved byte (0).
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};
static_assert(sizeof(RgbQuad) == 4, "a BMP palette entry is 4 bytes");

// Header followed directly by the colour table. Allocate 40 + 4 x entries bytes and reach
// the table through BitmapColors(), never by indexing `colors` past its declared size.
struct BitmapInfo {
    BitmapInfoHeader header;
    RgbQuad colors[1];
};
static_assert(offsetof(BitmapInfo, colors) == 40, "the colour table follows the 40-byte header");

// The colour table of a BitmapInfo block (entries follow the header without padding).
inline RgbQuad* BitmapColors(BitmapInfo* info) {
    return reinterpret_cast<RgbQuad*>(reinterpret_cast<unsigned char*>(info) + sizeof(BitmapInfoHeader));
}
inline const RgbQuad* BitmapColors(const BitmapInfo* info) {
    return reinterpret_cast<const RgbQuad*>(reinterpret_cast<const unsigned char*>(info) +
                                            sizeof(BitmapInfoHeader));
}

// Opaque handles. The structs are defined by platform/gdi.h; code that only stores or
// passes a handle needs nothing more than these declarations. A null handle means "none".
struct GdiDeviceContext;  // a (possibly fake) device that bitmaps and palettes are made for
struct GdiDibSection;     // an owned block of pixel rows with its header (a DIB section)
struct GdiPalette;        // a logical palette

using DcHandle = GdiDeviceContext*;
using BitmapHandle = GdiDibSection*;
using PaletteHandle = GdiPalette*;
