// A loaded bitmap record (bottom-up rows, B G R order, palettes for 1, 2, 4 and 8 bits, 5-5-5
// at 16 bits, 24 and 32 bits) as a wxImage. Only a rectangle of it is converted: pages can
// be far larger than any one image the screen or X11 can take.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

struct PageRecord;

// The part `area` (image coordinates, y downwards) of the record, clipped to the image. An
// invalid wxImage when nothing of the area lies in the image, the record has no bits, or its
// depth or row bytes cannot be read.
wxImage BitmapRecordToImage(const PageRecord& rec, const wxRect& area);
// The whole record.
wxImage BitmapRecordToImage(const PageRecord& rec);
