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

// What resizing a bilevel page needs before the pixel work: src checked as a loaded 1-bit
// record with a palette, dst initialised and given width x height pixels of bitsPerPixel
// by mode (kDibBits*). 0, or the codes of BilevelScale.
int BilevelPrepare(const PageRecord* src, PageRecord* dst, int width, int height, int bitsPerPixel, int mode);

// Whether a 1-bit record's bit value 1 is its darker palette entry (true without a palette).
bool BilevelBlackIsOne(const PageRecord& rec);

// How BilevelScaleRows lays out its output.
struct BilevelOut {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int64_t rowBytes = 0;
    bool topDown = false;    // first row at the top (a DIB's rows run bottom-up)
    bool lsbFirst = false;   // the first pixel in bit 0 of a byte (a DIB's is bit 7)
    bool blackIsOne = true;  // black pixels as 1 bits
};

// The pixel work alone: sw x sh bits (rows bottom-up, rowBytes apart, bit 7 first), with
// blackIsOne telling which bit value is black, into out. Whole-number enlargements go
// through byte tables; white stretches are skipped whole.
void BilevelScaleRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne,
                      const BilevelOut& out);
