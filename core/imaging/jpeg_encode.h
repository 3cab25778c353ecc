// A loaded page image coded as a JPEG stream in memory with libjpeg, for a device that takes
// JPEG (a print job carries it instead of compressing the pixels losslessly, page by page).
#pragma once

#include <cstdint>
#include <vector>

struct PageRecord;

// Quality for a page coded anew: the picture of a scan or photo page is kept visibly unchanged.
inline constexpr int kJpegRecodeQuality = 92;

// The image (24-bit B G R rows, or 8-bit rows through their palette; bottom-up) as a baseline
// JPEG stream at that quality (1-100): grey where every palette colour is grey, else colour.
// False for another depth, an image without bits or palette, or a libjpeg failure (out empty).
bool JpegEncodeImage(const PageRecord& image, int quality, std::vector<uint8_t>* out);
