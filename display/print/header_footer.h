// Header and footer texts: the two-character codes they may hold, and where each part,
// and the rules, go on the sheet.
//   &&  &     &d folder of the printed file ("/scan/")   &f its name ("a.tif")
//   &p  the printed page's number
//   &Y &y &g &m &D &h &t &s  the file's time: year, two-digit year, era year, month, day,
//                            hour, minute, second
//   %%  %     %Y %y %g %m %D %h %t %s  the same of the time of printing
// Any other code prints nothing; so does a code whose value is not known (no file, no page
// number). Without a file time (none, or before 1900) the file's codes give the zero time,
// 1970-01-01 00:00 UTC in local time. A code before a multi-byte character drops, the
// character stays. The folder and name are UTF-8 as the window shows them (DisplayName).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "display/print/print_layout.h"

// The text with its codes replaced. In sample mode (the dialog's preview) the file and
// page are stand-ins: "/ﾃﾞｨﾚｸﾄﾘ名/ﾌｧｲﾙ名" and "ﾍﾟｰｼﾞ番号", and without a file time the
// file's dates show the time of printing.
std::string PrnExpandMacros(const PrintLayout& layout, std::string_view text, bool sample);
// The same at a given time of printing (seconds since 1970), for tests.
std::string PrnExpandMacrosAt(const PrintLayout& layout, std::string_view text, bool sample, std::time_t now);

// The Japanese era year of a local date ("令和6", "平成17", "昭和64").
std::string PrnEraYear(int year, int month, int day);

// The text of one part: header (1) or footer (0), part 0 left, 1 centre, 2 right; null
// for another part number.
const char* PrnHeaderFooterText(const PrintLayout& layout, int header, int part);

// Where a part's text starts, after PrnLayoutSheet: x for a text of the given width (left
// at the origin, centred in or right-aligned to the printable width), y of the header
// (the header band) or of the footer (the footer band's distance above the device's
// bottom edge less one line). x is -1 for another part number.
int32_t PrnHeaderFooterX(const PrintLayout& layout, int part, int32_t textWidthPx);
int32_t PrnHeaderFooterY(const PrintLayout& layout, int header);
// The y of the rule under the header or above the footer, from origin x to far edge x.
int32_t PrnHeaderRuleY(const PrintLayout& layout);
int32_t PrnFooterRuleY(const PrintLayout& layout);
