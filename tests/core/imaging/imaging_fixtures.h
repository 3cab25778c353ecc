// Fixtures for the imaging tests: TIFF pages written with libtiff, JPEG streams written with
// libjpeg, and pixel readers that take image coordinates (y downwards) on bottom-up records.
#pragma once

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace imaging_test {

// One page as libtiff should write it. `pixels` are the packed rows, top row first.
struct TiffPage {
    uint32_t width = 8;
    uint32_t height = 8;
    uint16_t bitsPerSample = 1;  // 0: leave the tag out
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extraSamples = 0;  // 1: one unassociated alpha sample
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint32_t tile = 0;                       // tile width and length (multiple of 16); 0: strips
    uint32_t rowsPerStrip = 0;               // 0: libtiff's default
    uint16_t ycbcrH = 0, ycbcrV = 0;         // YCbCr subsampling; 0: libtiff's default (2 x 2)
    int jpegTablesMode = -1;                 // JPEGTABLESMODE; -1: libtiff's default (tables shared)
    bool resolution = true;                  // xDpi x yDpi when true
    float xDpi = 300, yDpi = 300;            // across and down
    uint16_t resUnit = RESUNIT_INCH;         // RESUNIT_NONE: resolutions without an absolute unit
    std::vector<uint16_t> red, green, blue;  // ColorMap when not empty
    std::vector<uint8_t> pixels;
};

inline int QuietTiff(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

inline TIFF* OpenQuiet(const std::string& path, const char* mode) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, QuietTiff, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(o, QuietTiff, nullptr);
    TIFF* t = TIFFOpenExt(path.c_str(), mode, o);
    TIFFOpenOptionsFree(o);
    return t;
}

inline uint32_t PackedRowBytes(const TiffPage& p) {
    return (p.width * p.bitsPerSample * p.samples + 7) / 8;
}

// Writes every page as one directory with libtiff's open mode ("wl", "wb", "w8" for BigTIFF).
// False on any libtiff failure.
inline bool WriteTiffMode(const std::string& path, const std::vector<TiffPage>& pages, const char* mode) {
    TIFF* t = OpenQuiet(path, mode);
    if (t == nullptr) return false;
    bool ok = true;
    for (const TiffPage& p : pages) {
        const uint16_t bps = p.bitsPerSample == 0 ? 1 : p.bitsPerSample;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
        if (p.bitsPerSample != 0) TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.bitsPerSample);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, p.planar);
        if (p.compression == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
        // YCbCr JPEG pages take RGB rows; libtiff converts them while it compresses.
        if (p.compression == COMPRESSION_JPEG && p.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        if (p.ycbcrH != 0) TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, p.ycbcrH, p.ycbcrV);
        if (p.compression == COMPRESSION_JPEG && p.jpegTablesMode >= 0)
            TIFFSetField(t, TIFFTAG_JPEGTABLESMODE, p.jpegTablesMode);
        if (p.extraSamples != 0) {
            uint16_t kind = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
        }
        if (p.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        if (p.resolution) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, p.xDpi);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, p.yDpi);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, p.resUnit);
        }
        if (!p.red.empty()) TIFFSetField(t, TIFFTAG_COLORMAP, p.red.data(), p.green.data(), p.blue.data());
        const uint32_t rowBytes = (p.width * bps * p.samples + 7) / 8;
        std::vector<uint8_t> pixels = p.pixels;
        pixels.resize(size_t(rowBytes) * p.height);
        if (p.tile != 0) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, p.tile);
            TIFFSetField(t, TIFFTAG_TILELENGTH, p.tile);
            const uint32_t tileRow = (p.tile * bps * p.samples + 7) / 8;
            std::vector<uint8_t> tile(size_t(tileRow) * p.tile);
            for (uint32_t ty = 0; ty < p.height; ty += p.tile)
                for (uint32_t tx = 0; tx < p.width; tx += p.tile) {
                    std::fill(tile.begin(), tile.end(), 0);
                    // Tile widths are multiples of 16, so a tile starts on a byte at any depth.
                    const uint32_t bits = bps * p.samples;
                    const uint32_t cols = std::min(p.tile, p.width - tx);
                    for (uint32_t y = 0; y < p.tile && ty + y < p.height; ++y)
                        std::memcpy(&tile[y * tileRow], &pixels[(ty + y) * rowBytes + tx * bits / 8],
                                    (cols * bits + 7) / 8);
                    ok = ok && TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) >= 0;
                }
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                         p.rowsPerStrip != 0 ? p.rowsPerStrip : TIFFDefaultStripSize(t, 0));
            for (uint32_t y = 0; y < p.height; ++y)
                ok = ok && TIFFWriteScanline(t, pixels.data() + size_t(y) * rowBytes, y, 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(t) != 0;
    }
    TIFFClose(t);
    return ok;
}

// Writes every page as one directory; big-endian when asked. False on any libtiff failure.
inline bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages, bool bigEndian = false) {
    return WriteTiffMode(path, pages, bigEndian ? "wb" : "wl");
}

struct JpegImage {
    int width = 8;
    int height = 8;
    int components = 3;  // 1 grey, 3 RGB, 4 CMYK
    int densityUnit = 1;
    int xDensity = 300, yDensity = 300;
    int quality = 95;
    int restartInterval = 0;      // MCUs between restart markers; 0: none
    bool rgbCoded = false;        // 3 components coded as RGB, no marker saying so, ids 1 2 3
    std::vector<uint8_t> pixels;  // rows top first, components interleaved
};

struct JpegWriteError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

inline void JpegWriteExit(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegWriteError*>(c->err)->jump, 1);
}

// A JFIF (or Adobe CMYK) stream of that image; empty on failure.
inline std::vector<uint8_t> EncodeJpeg(const JpegImage& s) {
    jpeg_compress_struct c;
    JpegWriteError err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegWriteExit;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> bytes;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_compress(&c);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(s.width);
    c.image_height = JDIMENSION(s.height);
    c.input_components = s.components;
    c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, s.quality, TRUE);
    c.write_JFIF_header = s.components != 4;
    c.density_unit = UINT8(s.densityUnit);
    c.X_density = UINT16(s.xDensity);
    c.Y_density = UINT16(s.yDensity);
    c.restart_interval = unsigned(s.restartInterval);
    if (s.rgbCoded && s.components == 3) {
        // The ids a decoder reads as YCbCr unless a marker tells it otherwise.
        jpeg_set_colorspace(&c, JCS_RGB);
        c.write_Adobe_marker = FALSE;
        for (int i = 0; i < 3; ++i) c.comp_info[i].component_id = i + 1;
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> px = s.pixels;
    px.resize(size_t(s.width) * s.height * s.components);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = px.data() + size_t(c.next_scanline) * s.width * s.components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    bytes.assign(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// A JPEG page (compression 7) whose strips of rowsPerStrip rows libjpeg codes one by one, each
// a whole stream with its own tables and JFIF header (YCbCr 2 x 2 for colour unless rgbCoded),
// whatever the strip's height: as writers other than libtiff store them. `pages` such pages.
// False on failure.
inline bool WriteJpegStripsTiff(const std::string& path, const JpegImage& page, uint16_t photometric,
                                uint32_t rowsPerStrip, int pages = 1) {
    TIFF* t = OpenQuiet(path, "w");
    if (t == nullptr) return false;
    bool ok = true;
    JpegImage shape = page;  // the strips' settings, without the page's pixels
    shape.pixels.clear();
    for (int n = 0; n < pages && ok; ++n) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(page.components));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        const size_t rowBytes = size_t(page.width) * page.components;
        for (uint32_t top = 0, i = 0; top < uint32_t(page.height) && ok; top += rowsPerStrip, ++i) {
            JpegImage strip = shape;
            strip.height = int(std::min(rowsPerStrip, uint32_t(page.height) - top));
            strip.pixels.assign(page.pixels.begin() + ptrdiff_t(top * rowBytes),
                                page.pixels.begin() + ptrdiff_t((top + uint32_t(strip.height)) * rowBytes));
            std::vector<uint8_t> bytes = EncodeJpeg(strip);
            ok = !bytes.empty() && TIFFWriteRawStrip(t, i, bytes.data(), tmsize_t(bytes.size())) > 0;
        }
        ok = ok && TIFFWriteDirectory(t) != 0;
    }
    TIFFClose(t);
    return ok;
}

inline bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Row y of the image (0 = top) in a bottom-up record.
inline const uint8_t* ImageRow(const PageRecord& r, int y) {
    return r.bits + int64_t(r.height - 1 - y) * r.rowBytes;
}

// Palette index of pixel (x, y) of a 1-, 2-, 4- or 8-bit record.
inline int IndexAt(const PageRecord& r, int x, int y) {
    const uint8_t* row = ImageRow(r, y);
    const int bpp = r.bitsPerPixel;
    const int perByte = 8 / bpp;
    const int shift = 8 - bpp * (x % perByte + 1);
    return (row[x / perByte] >> shift) & ((1 << bpp) - 1);
}

struct Bgr {
    int b, g, r;
    bool operator==(const Bgr&) const = default;
};
inline void PrintTo(const Bgr& c, std::ostream* os) {
    *os << "(B" << c.b << " G" << c.g << " R" << c.r << ")";
}

// Colour of pixel (x, y): through the palette for palette records, the bytes for 24 bits.
inline Bgr ColourAt(const PageRecord& r, int x, int y) {
    if (r.bitsPerPixel == 24) {
        const uint8_t* p = ImageRow(r, y) + x * 3;
        return {p[0], p[1], p[2]};
    }
    const RgbQuad q = r.palette[IndexAt(r, x, y)];
    return {q.blue, q.green, q.red};
}

inline bool Near(const Bgr& a, const Bgr& b, int tolerance) {
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.r - b.r) <= tolerance;
}

// A tagged record for the screen of the given size and depth; nothing allocated yet.
inline PageRecord Described(int width, int height, int bpp) {
    PageRecord r;
    DibInit(GdiScreenDevice(), &r);
    r.width = width;
    r.height = height;
    r.bitsPerPixel = bpp;
    return r;
}

// A record that is released at the end of the scope.
struct ScopedRecord {
    PageRecord rec;
    ~ScopedRecord() { DibFree(&rec); }
    PageRecord* operator->() { return &rec; }
    PageRecord* get() { return &rec; }
};

// A page whose upper half is dark and lower half light: YCbCr for JPEG, else 1-bit
// (min-is-white, so the upper rows are set). The print tests place it and look at both halves.
inline TiffPage HalfDarkPage(uint32_t width, uint32_t height, uint16_t compression, uint32_t rowsPerStrip) {
    TiffPage p;
    p.width = width;
    p.height = height;
    p.compression = compression;
    p.rowsPerStrip = rowsPerStrip;
    if (compression == COMPRESSION_JPEG) {
        p.bitsPerSample = 8;
        p.samples = 3;
        p.photometric = PHOTOMETRIC_YCBCR;
        p.pixels.assign(size_t(width) * 3 * height, 0xFF);
        std::fill_n(p.pixels.begin(), size_t(width) * 3 * (height / 2), uint8_t{0});
    } else {
        p.pixels.assign(size_t(width / 8) * height, 0);
        std::fill_n(p.pixels.begin(), size_t(width / 8) * (height / 2), uint8_t{0xFF});
    }
    return p;
}

// A G4 page (min-is-white) black all over, of width x height pixels at xDpi x yDpi in `unit`.
inline TiffPage BlackG4Page(uint32_t width, uint32_t height, float xDpi, float yDpi, uint16_t unit) {
    TiffPage p;
    p.width = width;
    p.height = height;
    p.compression = COMPRESSION_CCITTFAX4;
    p.xDpi = xDpi;
    p.yDpi = yDpi;
    p.resUnit = unit;
    p.pixels.assign(size_t((width + 7) / 8) * height, 0xFF);
    return p;
}

// A fax page black all over: 1728 pixels at 204 dpi across, `height` rows at yDpi down, as a
// standard (98 dpi) or fine (196 dpi) fax of a letter page.
inline TiffPage BlackFaxPage(uint32_t height, float yDpi) {
    return BlackG4Page(1728, height, 204, yDpi, RESUNIT_INCH);
}

// A 1-bit page whose palette is index 0 dark green, index 1 black: black above, green below.
inline TiffPage GreenAndBlackPage(uint32_t width, uint32_t height) {
    TiffPage p = HalfDarkPage(width, height, COMPRESSION_PACKBITS, 0);
    p.photometric = PHOTOMETRIC_PALETTE;
    p.red = {0, 0};
    p.green = {128 * 257, 0};
    p.blue = {0, 0};
    return p;
}

}  // namespace imaging_test
