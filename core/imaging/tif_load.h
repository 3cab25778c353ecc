// Page loading through libtiff: opens the file, walks to the page's directory, describes the
// bitmap in the record (palette, photometric, resolution) and reads the pixel rows into a
// buffer of the caller's, bottom-up in DIB order. Pages whose JPEG data (compression 7)
// libtiff cannot decode are decoded a second way, through a temporary JPEG file.
// libtiff reports through a handler of this handle only: nothing is printed. Only regular files
// are opened, and they are read without a memory map (a file cut short meanwhile gives a code).
#pragma once

#include <cstdint>
#include <vector>

#include "core/imaging/page_buffer.h"

struct PageRecord;
typedef struct tiff TIFF;

// Result codes besides the bitmap layer's (dib.h) and those of extraction and JPEG decoding.
inline constexpr int kTifLoadErrOpen = -970;      // TIFFOpen failed (missing file, not a TIFF)
inline constexpr int kTifLoadErrNoPage = -1;      // fewer directories than the page index needs
inline constexpr int kTifLoadErrColormap = -2;    // ColorMap incomplete
inline constexpr int kTifLoadErrScanline = -312;  // TIFFReadScanline failed
inline constexpr int kTifLoadErrNotJpeg = -9;     // second decode of a page that is not JPEG

// Loads page rec->pageIndex of path into rec (DibInit'ed by the caller) and buffer. The buffer
// is grown through its hook when the page needs more; a page that does not fit gives -126.
// On failure rec is released (DibFree); the buffer is the caller's and stays.
int TifLoadPage(PageRecord* rec, const char* path, PageBuffer& buffer);
// The same over a fixed buffer of `capacity` bytes.
int TifLoadPage(PageRecord* rec, const char* path, uint8_t* buffer, int64_t capacity);
// The number of directories of path as libtiff opens it (the first one read, the chain
// walked without reading the others' entries), for a check of which pages TifLoadPage can
// find. 0 with *count; kTifLoadErrOpen.
int TifCountPages(const char* path, int* count);

// Opens path for reading through read(), never a memory map, with libtiff's messages kept
// from its process-wide handlers and no single allocation above maxSingleAlloc bytes.
// Null when it cannot be opened; the caller closes it with TIFFClose.
TIFF* TifOpenQuiet(const char* path, int64_t maxSingleAlloc);
// The raw strips of the current directory as stored, for data handed on without decoding.
// False for no strips, a strip below minBytes or one that cannot be read whole, or more than
// maxTotalBytes in all (a damaged byte count must not reserve gigabytes).
bool TifReadRawStrips(TIFF* tif, int64_t minBytes, uint64_t maxTotalBytes,
                      std::vector<std::vector<uint8_t>>* strips);
// Reads the current directory into rec and buffer; closes tif in every case.
int TifReadPageImage(PageRecord* rec, PageBuffer& buffer, TIFF* tif);
// Second decode of a JPEG-compressed page through a file in a private temporary folder
// ($TMPDIR or /tmp); both are removed afterwards, on every path.
int TifLoadJpegPage(PageRecord* rec, PageBuffer& buffer);
// Sets size and depth, compression 0, image bytes 0, no bits, then DibAllocInfo(rec, 0).
int TifSetupRecord(PageRecord* rec, int width, int height, int bitsPerPixel);
// 8 when every ColorMap value of the first `entries` is below 256, else 16.
int TifColormapBits(int entries, const uint16_t* red, const uint16_t* green, const uint16_t* blue);
// Swaps bytes 0 and 2 of each 3-byte pixel.
void TifSwapRgbRow(uint8_t* row, int pixels);
// The compression value a loaded record carries: known values as they are, JBIG (34661) as
// 32661, anything else 0.
int TifMapCompression(int raw);
