// JPEG decoding with libjpeg (the 6.2 interface): JPEG files, and the JPEG files that page
// extraction writes for JPEG-compressed TIFF pages, into 24-bit or 8-bit grey DIB sections.
// Library errors come back through a per-call error manager (never printed, never exit()).
#pragma once

#include "platform/gdi_types.h"

struct PageRecord;

inline constexpr int kJpegErrOpen = -9;      // JpegLoadFile: the file cannot be opened for reading
inline constexpr int kJpegErrDecode = -1;    // every decoding failure
inline constexpr int kJpegErrPalette = -29;  // JpegSetPalette: record without palette

// Decodes the file into rec (DibInit'ed here) as a DIB section on hdc: top image row in the
// last DIB row, fill bytes 0; 8-bit grey images get the palette 0..255 and, on a 256-colour
// display, are rearranged to the system palette. 0, -9 or -1; on failure rec is released.
int JpegLoadFile(DcHandle hdc, PageRecord* rec, const char* path);
// Reads only the header into rec (no bits): size, depth, resolution, components and colour
// space. 0 or -1.
int JpegReadInfo(PageRecord* rec, const char* path);
// The decoder behind JpegLoadFile (display 0, mode 2 = DIB section).
int JpegDecode(DcHandle hdc, PageRecord* rec, const char* path, int display, int mode);
// The grey ramp of an 8-bit result; 0 for a record without palette bytes, -29 without palette.
int JpegSetPalette(PageRecord* rec);
