// Bitmap records: the in-memory bitmap part of a PageRecord (header, palette, pixel rows,
// optional DIB section and logical palette) and the small C-style layer that describes,
// allocates, moves and releases it. Every function returns 0 for success and a negative code
// for failure (codes below); rows are bottom-up and padded to 32 bits.
#pragma once

#include <cstdint>

#include "platform/gdi_types.h"

struct PageRecord;

// How DibAllocInfo / DibCreateBits obtain the pixel rows.
inline constexpr int kDibBitsNone = 0;     // describe only; the caller supplies the bits
inline constexpr int kDibBitsHeap = 1;     // own heap block (not cleared), ownership -2
inline constexpr int kDibBitsSection = 2;  // DIB section on the owner device (zero-filled)

// Bits ownership of a record that borrows its bits (a section or an engine buffer);
// kBitsOwned (-2, core/tiff/page_record.h) marks owned heap bits.
inline constexpr int16_t kDibBorrowsBits = 0;

// Largest image a record may describe: 2 GiB. Sizes are worked out in 64 bits and anything
// larger is refused, so no 32-bit size field of the record can wrap.
inline constexpr int64_t kDibMaxImageBytes = int64_t{1} << 31;

// Result codes of the bitmap layer.
inline constexpr int kDibErrNull = -1;           // DibInit/DibFree: null record; DibSwapRedBlue: not 24 bits
inline constexpr int kDibNotTagged = 1;          // DibFree: record has no tag, nothing freed
inline constexpr int kDibErrConvertDepth = -91;  // DibConvertTo24: no converter for the depth
inline constexpr int kDibErrSysPalLow = -101;    // system palette entries 0-9 unreadable
inline constexpr int kDibErrSysPalHigh = -102;   // system palette entries 246-255 unreadable
inline constexpr int kDibErrInfoNull = -110;     // DibAllocInfo: null record
inline constexpr int kDibErrInfoMemory = -112;   // DibAllocInfo: no memory for the info block
inline constexpr int kDibErrNoDevice = -113;     // DibCreateBits: section wanted, no owner device
inline constexpr int kDibErrSizeNull = -120;     // DibCalcSizes: null record
inline constexpr int kDibErrSizeEmpty = -121;    // DibCalcSizes: width or height below 1
inline constexpr int kDibErrRle8Depth = -123;    // DibCalcSizes: compression 1 with a depth other than 8
inline constexpr int kDibErrRle4Depth = -124;    // DibCalcSizes: compression 2 with a depth other than 4
inline constexpr int kDibErrTooLarge = -125;     // image above kDibMaxImageBytes, or a bad depth
inline constexpr int kDibErrNoRoom = -126;       // decoded image larger than the buffer it goes into
inline constexpr int kDibErrSection = -162;      // DibCreateSection: the section could not be made
inline constexpr int kDibErrBitsMemory = -163;   // DibAllocBits: no memory for the bits
inline constexpr int kDibErrBitsNull = -199;     // DibFreeBits: null bits pointer
inline constexpr int kDibErrPalNull = -201;      // DibCreatePalette: null record
inline constexpr int kDibErrPalNoInfo = -202;    // DibCreatePalette: record without info block
inline constexpr int kDibErrPalEntries = -203;   // DibCreatePalette: negative palette entries
inline constexpr int kDibErrPalWork = -204;      // DibCreatePalette: no working palette
inline constexpr int kDibErrPalCreate = -205;    // DibCreatePalette: the palette could not be made

// Clears the whole record, writes the tag and the owner device. -1 for a null record.
int DibInit(DcHandle owner, PageRecord* rec);
// Releases what a tagged record owns: open file, owned bits, info block, section, palette.
// -1 null, 1 untagged (nothing touched), else 0.
int DibFree(PageRecord* rec);
// DibFree for an untyped pointer (the form the display, thumbnail and print code use).
int DibRelease(void* rec);
// Describes the bitmap from width, height and bits per pixel (0 reads as 8), allocates the
// info block (header + zeroed palette), then obtains the bits by mode (kDibBits*).
int DibAllocInfo(PageRecord* rec, int mode);
// The bits step of DibAllocInfo alone.
int DibCreateBits(PageRecord* rec, int mode);
// Own heap block of image bytes; ownership -2.
int DibAllocBits(PageRecord* rec);
// A zero-filled DIB section on the device; the record borrows it through its handle.
int DibCreateSection(DcHandle hdc, PageRecord* rec);
// Frees bits that a record owns (ownership not 0). -199 for null bits.
int DibFreeBits(int ownership, uint8_t* bits);
// Row bytes, image bytes and stored bytes of the record (64-bit arithmetic; -125 above the limit).
int DibCalcSizes(PageRecord* rec);
// Palette entries and colour count for a depth (1677 = true colour: 2^24 colours in
// ten-thousands; 32767 = 16-bit colour).
int DibPaletteEntries(int bitsPerPixel);
int DibColorCount(int bitsPerPixel);
// Swaps bytes 0 and 2 of every pixel of a 24-bit record; -1 for another depth.
int DibSwapRedBlue(PageRecord* rec);
// Copies the resolution unit and the x and y resolutions.
int DibCopyResolution(const PageRecord* from, PageRecord* to);
// Describes `rec` again as the decoded image `from` is (width, height, bits per pixel) and
// allocates a fresh info block for it (kDibBitsNone: the rows stay where they are). The depth
// and colours the page had before a reduction no longer apply and are cleared.
int DibDescribeAs(const PageRecord* from, PageRecord* rec);
// Hands the whole record to `to` and clears `from` to zero (the device argument is unused).
int DibMove(DcHandle hdc, PageRecord* from, PageRecord* to);

// Bytes of one row padded to 32 bits (bits per pixel 0 reads as 8); 64-bit so that no
// width can wrap it. Negative inputs give 0.
int64_t DibRowBytes(int bitsPerPixel, int width);
// Row bytes x height, or -1 when it passes kDibMaxImageBytes or an input is below 1.
int64_t DibImageBytes(int bitsPerPixel, int width, int height);
// True when the record carries the tag.
bool DibIsTagged(const PageRecord* rec);
