// Pages for the thumbnail tests: written with libtiff into a temporary folder, described by
// the page records a list would hand the thumbnail window.
#pragma once

#include <string>
#include <vector>

#include "core/tiff/page_record.h"
#include "core/util/file_types.h"
#include "tests/core/imaging/imaging_fixtures.h"

namespace thumb_test {

using imaging_test::TiffPage;

// A 1-bit page (white is zero) with a one-pixel black frame and one black pixel at (x, y).
inline TiffPage BilevelPage(uint32_t width, uint32_t height) {
    TiffPage p;
    p.width = width;
    p.height = height;
    p.photometric = PHOTOMETRIC_MINISWHITE;
    p.compression = COMPRESSION_CCITTFAX4;
    const uint32_t rowBytes = (width + 7) / 8;
    p.pixels.assign(size_t(rowBytes) * height, 0);
    auto set = [&](uint32_t x, uint32_t y) {
        p.pixels[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    };
    for (uint32_t x = 0; x < width; ++x) set(x, 0), set(x, height - 1);
    for (uint32_t y = 0; y < height; ++y) set(0, y), set(width - 1, y);
    return p;
}

// A 24-bit page of one colour (R, G, B), uncompressed.
inline TiffPage ColourPage(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b,
                           uint16_t compression = COMPRESSION_NONE) {
    TiffPage p;
    p.width = width;
    p.height = height;
    p.bitsPerSample = 8;
    p.samples = 3;
    p.photometric = compression == COMPRESSION_JPEG ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB;
    p.compression = compression;
    p.pixels.resize(size_t(width) * height * 3);
    for (size_t i = 0; i < p.pixels.size(); i += 3) {
        p.pixels[i] = r;
        p.pixels[i + 1] = g;
        p.pixels[i + 2] = b;
    }
    return p;
}

// The record a list holds for page `index` of a file written from `p`.
inline PageRecord DescribePage(const std::string& path, const TiffPage& p, int index = 0) {
    PageRecord r;
    r.path = path.c_str();
    r.fileType = kFileTypeTiff;
    r.width = int32_t(p.width);
    r.height = int32_t(p.height);
    r.bitsPerPixel = p.bitsPerSample * p.samples;
    r.rowBytes = int32_t(PageRowBytes(r.bitsPerPixel, r.width));
    r.compression = p.compression;
    r.photometric = p.photometric;
    r.resUnit = 2;
    r.xRes = 300;
    r.yRes = 300;
    r.pageIndex = index;
    r.pageNumber = index;
    r.pagesInFile = 1;
    return r;
}

}  // namespace thumb_test
