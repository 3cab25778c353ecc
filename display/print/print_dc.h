// The wx side of print geometry: what a device context tells of itself, the header and
// footer font on it, and the header and footer drawn on a sheet.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <string>

#include "display/print/print_geometry.h"
#include "display/print/print_layout.h"

class wxDC;

// Pixels per inch and printable size in pixels and mm of a device without paper (a
// screen or memory DC).
PrintDeviceMetrics PrnDeviceMetricsOf(const wxDC& dc);
// The same with the paper around the printable area: its rectangle in device pixels,
// measured from the printable area's corner (wxPrinterDC::GetPaperRect,
// wxPrintout::GetPaperRectPixels), so that its corner lies at minus the printing offset.
PrintDeviceMetrics PrnDeviceMetricsOf(const wxDC& dc, const wxRect& paper);
// Sets the paper fields of the metrics from such a rectangle (an empty one: no paper).
void PrnSetPaperRect(PrintDeviceMetrics& m, const wxRect& paper);

// The layout's header and footer font for a device of ppiY pixels per inch: nPoints / 10
// whole points as a pixel height, face szFace.
wxFont PrnMakeFont(const PrintLayout& layout, int ppiY);
// The font's metrics on the device.
PrintTextMetrics PrnTextMetricsOf(wxDC& dc, const wxFont& font);

// Draws one part (header != 0: header, else footer; part 0 left, 1 centre, 2 right) with
// its codes expanded, at the places of display/print/header_footer.h. 0; -1 another part.
int PrnDrawHeaderFooterPart(wxDC& dc, const PrintLayout& layout, const wxFont& font, int header, int part);
// The three header parts and, with nLineHeader, the rule under them. 0; 1 the header is
// off (nothing drawn); 2 drawn without a rule.
int PrnDrawHeader(wxDC& dc, const PrintLayout& layout, const wxFont& font);
// The same for the footer with nFooter and nLineFooter.
int PrnDrawFooter(wxDC& dc, const PrintLayout& layout, const wxFont& font);

// Text said on a sheet in place of what could not be printed: black, in the font, its lines
// (a line too long for a box broken as a box breaks it) each centred across the area and the
// whole centred down it.
void PrnDrawNotice(wxDC& dc, const wxFont& font, const wxRect& area, const std::string& text);
