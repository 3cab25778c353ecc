// The picture of one part of the page window's view: the display image's rectangle `view`
// (display coordinates) as a wxImage, converted from the reduced display image, or made
// pixel by pixel from the page itself when the view is an enlargement. Only that part is
// ever made: a page at 6400 % is far beyond what one image (or an X pixmap) can hold.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

struct PageRecord;

// source: the model's PaintSource(); enlarged: its Magnified(); the display size is the
// layout's. An invalid image when nothing can be read.
wxImage PageViewImage(const PageRecord& source, bool enlarged, int displayWidth, int displayHeight,
                      const wxRect& view);
