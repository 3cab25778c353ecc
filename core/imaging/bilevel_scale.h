// Resizing of bilevel pages that stays bilevel: a fax page printed at the printer's own
// resolution keeps pure black on white instead of the grey edges of an area average.
// Enlarging repeats pixels; shrinking keeps a pixel black when any source pixel under it
// is black, so that no thin stroke drops out.
#pragma once

#include <cstdint>

#include "core/tiff/page_record.h"

// dst is initialised (DibInit with src's device) and receives exactly width x height
// pixels at 1 bit with src's two palette entries, in bits of its own. src must be a
// loaded 1-bit record with a palette; entry 0 or 1, whichever is darker, counts as black.
// 0 or a code: kDibErrSizeEmpty for a size below 1, kScaleNoPalette without a palette,
// kScaleFailed for a source that is not 1-bit or has no bits, kDibErrTooLarge, or a code
// of DibAllocInfo. On failure dst may be partly made: release it with DibFree.
int BilevelScale(const PageRecord* src, PageRecord* dst, int width, int height);

// The pixel work alone: sw x sh bits (rows bottom-up, rowBytes apart, bit 7 first) into
// dw x dh bits (rows outRowBytes apart); blackIsOne tells which bit value is black.
void BilevelScaleRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne, uint8_t* out, int dw,
                      int dh, int outRowBytes);
