// A page on a printer's cairo context in the form the job carries best: what the spooler
// receives for each printed page, decided without a window.
#pragma once

#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"
#include "display/print/print_blit.h"

// The page (page.path, turned by page.rotation) filling width x height from (x, y) on cr,
// whose user units are device pixels. A fax page unturned and not reduced goes as its CCITT
// data and a JPEG page unturned as its JPEG data (one stream, or one a strip), where the job
// embeds them as they are (nothing decoded); a JPEG page that cannot (turned, tiled) as its
// pixels coded as JPEG again on such a job; every other page as the pixels made for the
// place, a JPEG page's pixels with its data beside. 0, or the code of loading or drawing.
int PrnCairoPaintPage(cairo_t* cr, CPageImager& engine, const PageRecord& page, double x, double y, int width,
                      int height, CPrnMaskCache* cache = nullptr);
