// Page rotation: a loaded page image turned by a quarter, half or three-quarter turn into a
// new record at the page's own depth, so a bilevel fax page stays bilevel. Angles are
// degrees anticlockwise: 90 puts the top-right corner at the top left, 270 is a quarter turn
// clockwise. The page image engine forwards its Rotate here.
#pragma once

#include <cstdint>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"

inline constexpr int kRotateBadAngle = -9;  // angle other than 90, 180, 270
inline constexpr int kRotateBadDepth = -1;  // depth other than 1, 2, 4, 8, 16, 24; or no source bits
inline constexpr int kRotateTooLarge = kDibErrTooLarge;  // result image above kDibMaxImageBytes

// dst gets src's owner device context, compression, resolution unit and resolutions
// (exchanged for 90 and 270), raw resolution unit and compression, photometric, depth and
// palette; its bits are a new DIB section. src is never changed. 0 or a negative code; on
// failure dst may hold an allocated bitmap that the caller releases with DibFree.
int PageRotate(PageRecord* src, PageRecord* dst, int degrees);

// The common set-up of PageRotate: describes dst for the turned image and makes its bits.
int RotateSetupRecord(PageRecord* src, PageRecord* dst, int degrees);

// The pixel work alone on plain memory (rows bottom-up). dst must hold the turned size:
// for 90 and 270 height rows of the row bytes of a height-wide row, else as the source.
// 0, kRotateBadAngle or kRotateBadDepth.
int RotateBits(const uint8_t* src, int width, int height, int srcRowBytes, int bitsPerPixel, uint8_t* dst,
               int dstRowBytes, int degrees);
