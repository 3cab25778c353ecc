// Conversion of palette and 32-bit (C, M, Y, K) records to new 24-bit records in DIB sections.
#pragma once

#include "platform/gdi_types.h"

struct PageRecord;

// New 24-bit record from the source by its depth (4, 8, 32: C, M, Y, K); -91 for any other
// depth, 2 included (DibExpand2To24 is called directly).
// With swap not 0 the result's red and blue are exchanged afterwards. On failure `to` may be
// tagged and partly described: release it with DibFree.
int DibConvertTo24(DcHandle hdc, PageRecord* from, PageRecord* to, int swap);
int DibExpand2To24(DcHandle hdc, PageRecord* from, PageRecord* to);
int DibExpand4To24(DcHandle hdc, PageRecord* from, PageRecord* to);
int DibExpand8To24(DcHandle hdc, PageRecord* from, PageRecord* to);
// Source pixels are C, M, Y, K bytes; each channel is clamped at 0 (255 - C - K never wraps).
int DibExpand32To24(DcHandle hdc, PageRecord* from, PageRecord* to);
// Source pixels are R, G, B, A bytes (a TIFF RGB page with an extra sample): the alpha is dropped.
int DibExpandRgba32To24(DcHandle hdc, PageRecord* from, PageRecord* to);
