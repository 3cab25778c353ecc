// Shrinking of bilevel pages that keeps thin strokes: each output pixel darkens with the
// black pixels under it, boosted by the reduction so that a one-pixel line (which an area
// average turns into a faint grey at strong reductions) stays at least half dark. This is
// what a black-on-white stretch gives a fax page, with grey where the strokes are sparse.
#pragma once

#include "core/tiff/page_record.h"

// dst is initialised (DibInit with src's device) and receives exactly width x height pixels
// of 8-bit grey (palette entry v = grey v, 0 black) in a DIB section. src must be a loaded
// 1-bit record with a palette; entry 0 or 1, whichever is darker, counts as black. Either
// side of the output may be larger than the source's (it is then stretched). 0 or a code:
// kDibErrSizeEmpty for a size below 1, kScaleNoPalette without a palette, kScaleFailed for
// a source that is not 1-bit or has no bits, or a code of DibAllocInfo. On failure dst may
// be partly made: release it with DibFree.
int BilevelShrink(const PageRecord* src, PageRecord* dst, int width, int height);

// The pixel work alone: bits (rows bottom-up, rowBytes apart, 1 bit per pixel, bit 7 first)
// of sw x sh, with `blackIsOne` telling which bit value is black, into dw x dh grey bytes
// (rows bottom-up, outRowBytes apart).
void BilevelShrinkRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne, uint8_t* out,
                       int dw, int dh, int outRowBytes);
