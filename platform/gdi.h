// Device contexts, DIB sections and logical palettes of our own: the few graphics services
// that the imaging code needs from a device, as plain objects that tests can build and fake
// (a true-colour screen, or a 256-colour display with a system palette). Nothing here draws.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi_types.h"

// One entry of a logical or system palette: red, green, blue, flags (0).
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

// What GdiGetDeviceCaps can be asked.
inline constexpr int kGdiBitsPixel = 12;     // bits per pixel of one plane
inline constexpr int kGdiPlanes = 14;        // colour planes
inline constexpr int kGdiSizePalette = 104;  // entries of the system palette, 0 for true colour

// Largest pixel block a DIB section may hold: 2 GiB. Beyond it sizes no longer fit the
// 32-bit fields of the bitmap header, and no page we show needs that much.
inline constexpr int64_t kGdiMaxSectionBytes = int64_t{1} << 31;

// True for the depths a device-independent bitmap may have: 1, 2, 4, 8, 16, 24 or 32 bits
// per pixel. Everything that makes or reads a bitmap record checks its depth with this.
bool GdiValidBitCount(int bitCount);

// A device that bitmaps and palettes are made for. Its fields are public so that a test
// can describe the device it needs (depth, system palette, a limit for section memory).
struct GdiDeviceContext {
    int bitsPixel = 24;
    int planes = 1;
    int sizePalette = 0;                      // 256 for a palette display
    std::vector<PaletteEntry> systemPalette;  // readable system entries (may be fewer than sizePalette)
    int64_t sectionByteLimit = kGdiMaxSectionBytes;  // sections larger than this fail
};

// Creates a true-colour device of the given depth (no system palette).
DcHandle GdiCreateDevice(int bitsPixel, int planes = 1);
// Creates a 256-colour palette display whose system palette holds `count` readable entries.
DcHandle GdiCreatePaletteDevice(const PaletteEntry* systemEntries, int count);
// A 256-colour palette display with the 20 usual static colours in entries 0-9 and 246-255
// and black in the free slots 10-245.
DcHandle GdiCreateStandardPaletteDevice();
// Deletes a device made by the functions above; null and the screen are left alone.
void GdiDeleteDevice(DcHandle hdc);
// The screen: one true-colour (24-bit) device for the whole process; never deleted.
DcHandle GdiScreenDevice();

// Capability of a device (kGdi* above); 0 for a null device or an unknown index.
int GdiGetDeviceCaps(DcHandle hdc, int index);
// Copies system palette entries [start, start + count) that the device can report; returns
// how many were copied (0 for a true-colour device).
int GdiGetSystemPaletteEntries(DcHandle hdc, int start, int count, PaletteEntry* out);

// A DIB section: a zero-filled block sized from the header's width, height and bit count
// (never from its image-size field). Null when width or height is below 1, the depth is not
// 1, 2, 4, 8, 16, 24 or 32, the block would pass the device's limit, or memory runs out.
// *bits receives the block (null on failure). The device may be null.
BitmapHandle GdiCreateDibSection(DcHandle hdc, const BitmapInfo* info, uint8_t** bits);
uint8_t* GdiDibSectionBits(BitmapHandle section);
int64_t GdiDibSectionBytes(BitmapHandle section);
const BitmapInfoHeader* GdiDibSectionHeader(BitmapHandle section);

// A logical palette of `count` entries (1 to 256); null for any other count.
PaletteHandle GdiCreatePalette(const PaletteEntry* entries, int count);
int GdiPaletteSize(PaletteHandle palette);
// Copies entries [start, start + count) that exist; returns how many were copied.
int GdiGetPaletteEntries(PaletteHandle palette, int start, int count, PaletteEntry* out);
// Index of the entry nearest to the colour (smallest squared distance; lowest index on a tie).
int GdiGetNearestPaletteIndex(PaletteHandle palette, uint8_t red, uint8_t green, uint8_t blue);

// Deleting a null handle does nothing.
void GdiDeleteObject(BitmapHandle section);
void GdiDeleteObject(PaletteHandle palette);

// Number of sections and palettes alive in the process: tests use it to prove that every
// path releases what it made.
int GdiLiveObjectCount();
