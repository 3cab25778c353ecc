// The page image of one printed sheet, without a device: where the page goes on the sheet
// (turned as the display shows it) and the image made for it at the device's pixels.
#pragma once

#include "core/imaging/page_imager.h"
#include "core/tiff/page_record.h"
#include "display/print/print_layout.h"

// RotateForPaper's code for a display angle that is not a quarter turn.
inline constexpr int kPrnBadAngle = -99;
// The page loaded has another shape than the one its sheet was laid out for: its file was
// replaced between the two. Drawn into that place it would come out stretched.
inline constexpr int kPrnPageChanged = -98;

// True when an image loaded for `page` has the shape the record gives (its sides in the same
// proportion, to a pixel's rounding), so that it fills the place laid out for the record
// without being stretched more one way than the other.
bool PrnLoadedAsDescribed(const PageRecord& loaded, const PageRecord& page);

// The image fields of the layout from the page as turned by angle (0, 90, 180, 270: a
// quarter turn exchanges its width and height and its two resolutions), then
// PrnPlaceImage. After PrnGetMetrics and PrnLayoutSheet. 0; kPrnBadAngle; -1 no layout;
// or PrnPlaceImage's code.
int PrnPlacePage(PrintLayout* layout, const PageRecord& page, int angle);

// The page loaded from its file (page.path), made width x height pixels (the size of the
// turned image on the sheet) and turned by angle; other pages become 24-bit colour or 8-bit
// grey. For a printer (not smooth) every page comes back turned at its own size, bilevel
// staying bilevel: PrnDrawImage puts it at the device's size as it draws. On a preview
// (smooth) a reduced bilevel page becomes grey. out is released
// with DibFree by the caller, also after a failure. 0; kPrnBadAngle; -1 for a size below
// 1; kPrnPageChanged for a page loaded in another shape than page describes; or the code of
// loading, scaling or turning.
int PrnMakeSheetImage(CPageImager& engine, DcHandle hdc, const PageRecord& page, int angle, int width,
                      int height, bool smooth, PageRecord* out);

// The fields the header and footer codes read for a sheet: the file's path and time (its
// last write: Linux keeps no creation time) and the sheet's number: sheet counts from 1,
// and the first sheet is numbered nPageStartNo. A path that does not fit leaves the path and
// time empty; a folder's path (ending in '/') gives the folder and no time.
void PrnSetSheetFile(PrintLayout* layout, const char* path, int sheet);
