// Folders of TIFF files for list tests and benchmarks: pages of a given paper size in
// millimetres (resolution unit centimetre, a few pixels per centimetre so that files stay
// small), and a forms file that sums only the forms a test names.
#pragma once

#include <string>
#include <vector>

#include "tests/support/tiff_builder.h"

// A bilevel page of widthMm x heightMm (pixels rounded to the nearest) at pixelsPerCm.
// Colour pages: 8-bit RGB.
TiffBuilder::Page PaperPage(int widthMm, int heightMm, bool colour = false, int pixelsPerCm = 2);

// Writes a TIFF of these pages (in this order) to path; false when it cannot be written.
bool WriteTiffPages(const std::string& path, const std::vector<TiffBuilder::Page>& pages);

// "velForm.ini" text in which every built-in form but the named ones has nSum=0 (so only
// they get list columns), followed by `extra` (more sections, a [USERFORM] list...).
std::string FormsSummingOnly(const std::vector<std::string>& summed, const std::string& extra = "");
