#include "core/imaging/tif_load.h"

#include <tiffio.h>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define FOLVIO_SWAP_SSSE3 1
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/dib_palette.h"
#include "core/imaging/image_file.h"
#include "core/imaging/jpeg_decode.h"
#include "core/tiff/page_record.h"
#include "core/tiff/tif_extract.h"
#include "core/tiff/tif_tags.h"
#include "platform/gdi.h"

namespace {

// ReadDirectory's word that the scanline decode of a YCbCr JPEG page failed and the RGBA
// reader is to try the page again (never returned to a caller).
constexpr int kRetryThroughRgba = 1;

// A single libtiff allocation larger than this is refused: a damaged file must not make the
// library reserve gigabytes for one strip.
constexpr tmsize_t kTiffMaxSingleAlloc = tmsize_t{512} << 20;

// libtiff messages of one handle. They are kept (for a debugger) and never printed.
struct TiffMessages {
    char first[256] = {};
    int errors = 0;
};

int OnTiffError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* m = static_cast<TiffMessages*>(user);
    if (m != nullptr && m->errors++ == 0) std::vsnprintf(m->first, sizeof m->first, fmt, ap);
    return 1;  // handled: the process-wide handler (which prints) is not called
}

int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

TIFF* OpenTiff(const char* path, TiffMessages* messages, tmsize_t maxSingleAlloc = kTiffMaxSingleAlloc) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (opts == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnTiffError, messages);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnTiffWarning, messages);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, maxSingleAlloc);
    // "m": read through read(), never a memory map, so that a file cut short by another program
    // while it is read gives an error code instead of a SIGBUS.
    const int fd = ImgOpenRegular(path);
    TIFF* tif = fd >= 0 ? TIFFFdOpenExt(fd, path, "rm", opts) : nullptr;
    if (tif == nullptr && fd >= 0) close(fd);  // TIFFClose closes it once the open succeeded
    TIFFOpenOptionsFree(opts);
    return tif;
}

// The fields of one directory that describe its bitmap, preset as when the tag is absent.
struct DirFields {
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bitsPerSample = 1;
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    int16_t photometric = 0;
    uint16_t compression = 1;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t resUnit = RESUNIT_INCH;
    float xRes = 0, yRes = 0;
    bool tiled = false;
};

DirFields ReadFields(TIFF* tif) {
    DirFields f;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &f.bitsPerSample);
    TIFFGetField(tif, TIFFTAG_COLORMAP, &f.red, &f.green, &f.blue);
    uint16_t photometric = 0;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) f.photometric = int16_t(photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &f.compression);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &f.planar);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f.xRes);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &f.yRes);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &f.resUnit);
    f.tiled = TIFFIsTiled(tif) != 0;
    // SamplesPerPixel 0 counts as 1; BitsPerSample 0 (or absent) as 1, the TIFF default,
    // so that no palette has fewer than two entries.
    if (f.samples == 0) f.samples = 1;
    if (f.bitsPerSample == 0) f.bitsPerSample = 1;
    return f;
}

// Pages that libtiff hands over (by scanline or by tile) in a layout a DIB can hold as it is;
// every other page (separate planes, 16-bit samples, YCbCr, Lab...) goes through the RGBA reader.
bool ScanlineReadable(const DirFields& f) {
    if (f.photometric >= PHOTOMETRIC_YCBCR || f.photometric < 0) return false;
    if (f.samples > 1 && f.planar == PLANARCONFIG_SEPARATE) return false;
    switch (f.bitsPerSample) {
        case 1:
        case 2:
        case 4:
            return f.samples == 1;
        case 8:
            if (f.samples == 1) return true;
            if (f.samples == 3) return f.photometric == PHOTOMETRIC_RGB;
            if (f.samples == 4)
                return f.photometric == PHOTOMETRIC_RGB || f.photometric == PHOTOMETRIC_SEPARATED;
            return false;
        default:
            return false;
    }
}

// YCbCr pages in JPEG: libjpeg converts them to RGB as it decodes (JPEGCOLORMODE_RGB), the
// fastest decode libtiff offers, so their scanlines or tiles are read as they come.
bool YcbcrJpeg(const DirFields& f) {
    return f.compression == COMPRESSION_JPEG && f.photometric == PHOTOMETRIC_YCBCR && f.samples == 3 &&
           f.bitsPerSample == 8 && f.planar == PLANARCONFIG_CONTIG;
}

bool IsCcitt(int compression) {
    return compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
           compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
}

int BuildPalette(PageRecord* rec, int bitsPerSample, const DirFields& f) {
    if (rec->bitsPerPixel > 8) return 0;
    if (rec->palette == nullptr) return -1;
    RgbQuad* pal = rec->palette;
    const int n = 1 << bitsPerSample;
    if (n > rec->paletteEntries) return -1;
    if (rec->bitsPerPixel == 1 &&
        (f.photometric == PHOTOMETRIC_MINISWHITE || f.photometric == PHOTOMETRIC_MINISBLACK)) {
        // Fax pages are shown white-on-zero whatever their photometric says: many fax
        // programs write BlackIsZero for them. The polarity option inverts them afterwards.
        const bool whiteFirst = f.photometric == PHOTOMETRIC_MINISWHITE || IsCcitt(rec->rawCompression);
        pal[0] = whiteFirst ? RgbQuad{255, 255, 255, 0} : RgbQuad{0, 0, 0, 0};
        pal[1] = whiteFirst ? RgbQuad{0, 0, 0, 0} : RgbQuad{255, 255, 255, 0};
        return 0;
    }
    const int present = (f.red != nullptr) + (f.green != nullptr) + (f.blue != nullptr);
    if (present == 0) {
        for (int i = 0; i < n; ++i) {
            const uint8_t v = uint8_t(i * 255 / (n - 1));  // n >= 2: BitsPerSample is at least 1
            const uint8_t g = f.photometric == PHOTOMETRIC_MINISWHITE ? uint8_t(255 - v) : v;
            pal[i] = RgbQuad{g, g, g, 0};
        }
        return 0;
    }
    if (present != 3) return kTifLoadErrColormap;
    const bool eightBit = TifColormapBits(n, f.red, f.green, f.blue) == 8;
    for (int i = 0; i < n; ++i) {
        auto conv = [eightBit](uint16_t v) {
            return uint8_t(eightBit ? (v & 0xFF) : uint32_t(v) * 255 / 65535);
        };
        pal[i] = RgbQuad{conv(f.blue[i]), conv(f.green[i]), conv(f.red[i]), 0};
    }
    return 0;
}

// Tiled pages at their own depth: each tile's rows go to their place in the bottom-up rows.
// Tile widths are multiples of 16 (TIFF 6.0), so every tile starts on a byte at any depth.
int ReadTiles(PageRecord* rec, uint8_t* buffer, TIFF* tif) {
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const int bpp = rec->bitsPerPixel;
    if (tw == 0 || th == 0 || (uint64_t{tw} * bpp) % 8 != 0) return kTifLoadErrScanline;
    const uint64_t tileRow = TIFFTileRowSize64(tif);
    const uint64_t tileSize = TIFFTileSize64(tif);
    if (tileRow < (uint64_t{tw} * bpp + 7) / 8 || tileSize < tileRow * th ||
        tileSize > uint64_t(kDibMaxImageBytes))
        return kTifLoadErrScanline;
    auto* tile = static_cast<uint8_t*>(_TIFFmalloc(tmsize_t(tileSize)));
    if (tile == nullptr) return -1;
    const uint32_t width = uint32_t(rec->width), height = uint32_t(rec->height);
    int r = 0;
    for (uint32_t ty = 0; ty < height && r == 0; ty += th) {
        for (uint32_t tx = 0; tx < width && r == 0; tx += tw) {
            if (TIFFReadTile(tif, tile, tx, ty, 0, 0) < 0) {
                r = kTifLoadErrScanline;
                break;
            }
            const uint32_t cols = std::min(tw, width - tx), rows = std::min(th, height - ty);
            const uint64_t at = uint64_t{tx} * bpp / 8, bytes = (uint64_t{cols} * bpp + 7) / 8;
            for (uint32_t j = 0; j < rows; ++j) {
                uint8_t* dst = buffer + (int64_t{height} - 1 - (ty + j)) * rec->rowBytes + at;
                std::memcpy(dst, tile + j * tileRow, size_t(bytes));
                if (bpp == 24) TifSwapRgbRow(dst, int(cols));
            }
        }
    }
    _TIFFfree(tile);
    return r;
}

int ReadScanlines(PageRecord* rec, uint8_t* buffer, TIFF* tif) {
    if (TIFFScanlineSize64(tif) > uint64_t(rec->rowBytes)) return kDibErrNoRoom;  // never write past a row
    uint8_t* row = buffer + int64_t{rec->height - 1} * rec->rowBytes;
    for (uint32_t r = 0; r < uint32_t(rec->height); ++r, row -= rec->rowBytes) {
        if (TIFFReadScanline(tif, row, r, 0) < 0) return kTifLoadErrScanline;
        if (rec->bitsPerPixel == 24) TifSwapRgbRow(row, rec->width);
    }
    return 0;
}

// Rows per RGBA band: one strip (or one row of tiles), so that every strip is decoded once
// and the raster stays a band instead of a whole page of 4-byte pixels.
uint32_t RgbaBandRows(TIFF* tif, uint32_t height) {
    uint32_t band = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &band);
    return band == 0 || band > height ? height : band;
}

// libtiff 4.5 refuses every uncompressed tile that its RGBA reader fetches from a file that is
// not memory-mapped, because it compares the tile size with its raw buffer, which it rounds up
// to 1 KiB. A raw buffer of exactly one tile, given to libtiff, keeps the two equal. `raw` must
// outlive every libtiff call on the handle.
bool SetUpRawTileBuffer(TIFF* tif, std::vector<uint8_t>& raw) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsTiled(tif) || compression != COMPRESSION_NONE) return true;
    const tmsize_t tileSize = TIFFTileSize(tif);
    if (tileSize <= 0 || uint64_t(tileSize) > uint64_t(kDibMaxImageBytes)) return false;
    try {
        raw.assign(size_t(tileSize), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return TIFFReadBufferSetup(tif, raw.data(), tileSize) != 0;
}

int ReadRgba(PageRecord* rec, uint8_t* buffer, TIFF* tif, std::vector<uint8_t>& raw) {
    const uint32_t height = uint32_t(rec->height);
    const uint32_t band = RgbaBandRows(tif, height);
    const int64_t words = int64_t{rec->width} * band;
    if (words * 4 > kDibMaxImageBytes) return kDibErrTooLarge;
    char message[1024] = {};
    TIFFRGBAImage img;
    if (!TIFFRGBAImageOK(tif, message) || !SetUpRawTileBuffer(tif, raw) ||
        !TIFFRGBAImageBegin(&img, tif, 0, message))
        return -2;
    auto* raster = static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(words * 4)));
    if (raster == nullptr) {
        TIFFRGBAImageEnd(&img);
        return -1;
    }
    int r = 0;
    for (uint32_t top = 0; top < height && r == 0; top += band) {
        const uint32_t rows = std::min(band, height - top);
        img.row_offset = int(top);
        img.col_offset = 0;
        if (TIFFRGBAImageGet(&img, raster, uint32_t(rec->width), rows) == 0) {
            r = -2;
            break;
        }
        // The band comes bottom-up: its raster row j is image row top + rows - 1 - j, which is
        // buffer row height - 1 - that. Words are A B G R with red in the low byte.
        for (uint32_t j = 0; j < rows; ++j) {
            const uint32_t* src = raster + int64_t{j} * rec->width;
            const int64_t imageRow = int64_t{top} + rows - 1 - j;
            uint8_t* dst = buffer + (int64_t{height} - 1 - imageRow) * rec->rowBytes;
            for (int x = 0; x < rec->width; ++x, dst += 3) {
                dst[0] = uint8_t(TIFFGetB(src[x]));
                dst[1] = uint8_t(TIFFGetG(src[x]));
                dst[2] = uint8_t(TIFFGetR(src[x]));
            }
        }
    }
    _TIFFfree(raster);
    TIFFRGBAImageEnd(&img);
    return r;
}

int MapResUnit(uint16_t unit) {
    return unit >= kTifResUnitNone && unit <= kTifResUnitCentimeter ? unit : 0;
}

// Describes rec from the directory and reads its pixels. The file stays open.
int ReadDirectory(PageRecord* rec, PageBuffer& buffer, TIFF* tif, const DirFields& f,
                  std::vector<uint8_t>& raw) {
    if (f.width < 1 || f.height < 1) return kDibErrSizeEmpty;
    if (f.width > uint32_t(INT32_MAX) || f.height > uint32_t(INT32_MAX)) return kDibErrTooLarge;
    const bool rgbJpeg = YcbcrJpeg(f);
    const bool scanline = ScanlineReadable(f);
    const int bpp = scanline ? f.bitsPerSample * f.samples : 24;
    int r = TifSetupRecord(rec, int(f.width), int(f.height), bpp);
    if (r != 0) return r;
    r = BuildPalette(rec, f.bitsPerSample, f);
    if (r != 0) return r;
    // The real output size, known only now: the buffer grows or the page is refused.
    if (!PageBufferReserve(buffer, int64_t{rec->rowBytes} * rec->height)) return kDibErrNoRoom;
    if (rgbJpeg && TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
        const int r = f.tiled ? ReadTiles(rec, buffer.data, tif) : ReadScanlines(rec, buffer.data, tif);
        return r == 0 || r == kDibErrNoRoom ? r : kRetryThroughRgba;
    }
    if (!scanline) return ReadRgba(rec, buffer.data, tif, raw);
    return f.tiled ? ReadTiles(rec, buffer.data, tif) : ReadScanlines(rec, buffer.data, tif);
}

// The file opened at the directory of `pageIndex`, or null with the code in *code.
TIFF* OpenPage(const char* path, int pageIndex, TiffMessages* messages, int* code) {
    TIFF* tif = OpenTiff(path, messages);
    if (tif == nullptr) {
        *code = kTifLoadErrOpen;
        return nullptr;
    }
    for (int i = 0; i < pageIndex; ++i) {
        if (TIFFReadDirectory(tif) == 0) {
            TIFFClose(tif);
            *code = kTifLoadErrNoPage;
            return nullptr;
        }
    }
    return tif;
}

// The RGBA reader over a fresh handle of the record's page, for a page whose scanline
// decode failed part way (the handle it failed on is in no state to start again). The
// record is described as 24-bit rows already, as the RGBA reader writes them.
int ReadRgbaAgain(PageRecord* rec, PageBuffer& buffer) {
    if (rec->path == nullptr) return -2;
    TiffMessages messages;
    int r = 0;
    TIFF* tif = OpenPage(rec->path, rec->pageIndex, &messages, &r);
    if (tif == nullptr) return r;
    std::vector<uint8_t> raw;  // libtiff may hold it as its raw buffer until TIFFClose
    r = ReadRgba(rec, buffer.data, tif, raw);
    TIFFClose(tif);
    return r;
}

std::string TempFolder() {
    const char* t = std::getenv("TMPDIR");
    return t != nullptr && *t != '\0' ? std::string(t) : std::string("/tmp");
}

}  // namespace

TIFF* TifOpenQuiet(const char* path, int64_t maxSingleAlloc) {
    return OpenTiff(path, nullptr, static_cast<tmsize_t>(maxSingleAlloc));
}

bool TifReadRawStrips(TIFF* tif, int64_t minBytes, uint64_t maxTotalBytes,
                      std::vector<std::vector<uint8_t>>* strips) {
    const uint32_t count = TIFFNumberOfStrips(tif);
    if (count < 1) return false;
    strips->assign(count, {});
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const tmsize_t bytes = TIFFRawStripSize(tif, i);
        total += uint64_t(std::max<tmsize_t>(bytes, 0));
        if (bytes < std::max<int64_t>(minBytes, 1) || total > maxTotalBytes) return false;
        (*strips)[i].resize(size_t(bytes));
        if (TIFFReadRawStrip(tif, i, (*strips)[i].data(), bytes) != bytes) return false;
    }
    return true;
}

int TifColormapBits(int entries, const uint16_t* red, const uint16_t* green, const uint16_t* blue) {
    for (int i = 0; i < entries; ++i)
        if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256) return 16;
    return 8;
}

#ifdef FOLVIO_SWAP_SSSE3
namespace {

// Five pixels a step with one byte shuffle (SSSE3, on every x86-64 processor of the last
// fifteen years): every 24-bit page passes through here row by row, 8.7 million pixels for
// a colour A4 scan. The sixteenth byte of each step is written back as it was.
__attribute__((target("ssse3"))) int SwapRgbFiveAtATime(uint8_t* row, int pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    if (3 * pixels < 16) return 0;
    // Each step loads the next five pixels before it stores its own: the store's last byte is
    // the next load's first, and a load that overlaps a store just made waits for it.
    int x = 0;
    __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    for (;;) {
        const int next = x + 5;
        const bool more = 3 * (pixels - next) >= 16;
        __m128i ahead = current;
        if (more) ahead = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * next));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x), _mm_shuffle_epi8(current, order));
        x = next;
        if (!more) return x;
        current = ahead;
    }
}

const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");

}  // namespace
#endif

void TifSwapRgbRow(uint8_t* row, int pixels) {
#ifdef FOLVIO_SWAP_SSSE3
    int x = kHaveSsse3 ? SwapRgbFiveAtATime(row, pixels) : 0;
#else
    int x = 0;
#endif
    for (; x < pixels; ++x) {
        uint8_t* p = row + 3 * x;
        const uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

int TifMapCompression(int raw) {
    switch (raw) {
        case kTifCompressionNone:
        case kTifCompressionCcittRle:
        case kTifCompressionG3:
        case kTifCompressionG4:
        case kTifCompressionLzw:
        case kTifCompressionOldJpeg:
        case kTifCompressionJpeg:
        case kTifCompressionNext:
        case kTifCompressionCcittRleW:
        case kTifCompressionPackBits:
        case kTifCompressionThunderScan:
        case kTifCompressionDeflate:
            return raw;
        case COMPRESSION_JBIG:
            return kTifCompressionJbig;  // under the code the lists know it by
        default:
            return 0;
    }
}

int TifSetupRecord(PageRecord* rec, int width, int height, int bitsPerPixel) {
    if (rec == nullptr) return kDibErrInfoNull;
    rec->width = width;
    rec->height = height;
    rec->bitsPerPixel = bitsPerPixel;
    rec->compression = 0;
    rec->dataBytes = 0;
    rec->bits = nullptr;
    return DibAllocInfo(rec, kDibBitsNone);
}

int TifReadPageImage(PageRecord* rec, PageBuffer& buffer, TIFF* tif) {
    if (rec == nullptr || tif == nullptr) {
        if (tif != nullptr) TIFFClose(tif);
        return -1;
    }
    const DirFields f = ReadFields(tif);
    rec->resUnit = MapResUnit(f.resUnit);
    rec->xRes = double(f.xRes);
    rec->yRes = double(f.yRes);
    rec->rawResUnit = f.resUnit;
    rec->rawCompression = f.compression;
    rec->photometric = f.photometric;
    std::vector<uint8_t> raw;  // libtiff may hold it as its raw buffer until TIFFClose
    int r = ReadDirectory(rec, buffer, tif, f, raw);
    TIFFClose(tif);
    if (r == kRetryThroughRgba) r = ReadRgbaAgain(rec, buffer);
    rec->compression = TifMapCompression(f.compression);
    // A JPEG page that libtiff could not decode gets a second chance through libjpeg; a
    // page that was refused for its size does not.
    if (r != 0 && rec->compression == kTifCompressionJpeg && rec->info != nullptr && r != kDibErrNoRoom &&
        r != kDibErrTooLarge)
        return TifLoadJpegPage(rec, buffer);
    return r;
}

int TifLoadPage(PageRecord* rec, const char* path, PageBuffer& buffer) {
    if (rec == nullptr || path == nullptr) return kTifLoadErrOpen;
    if (rec->pageIndex < 0) {  // no directory has a negative position; never read page 0 for it
        DibFree(rec);
        return kTifLoadErrNoPage;
    }
    TiffMessages messages;
    int r = 0;
    TIFF* tif = OpenPage(path, rec->pageIndex, &messages, &r);
    if (tif == nullptr) {
        DibFree(rec);
        return r;
    }
    rec->path = path;
    r = TifReadPageImage(rec, buffer, tif);
    if (r != 0) DibFree(rec);
    return r;
}

int TifCountPages(const char* path, int* count) {
    *count = 0;
    if (path == nullptr) return kTifLoadErrOpen;
    TiffMessages messages;
    TIFF* tif = OpenTiff(path, &messages);
    if (tif == nullptr) return kTifLoadErrOpen;
    // libtiff stops at a chain that loops back on itself.
    const tdir_t n = TIFFNumberOfDirectories(tif);
    TIFFClose(tif);
    *count = n > tdir_t(INT32_MAX) ? INT32_MAX : int(n);
    return 0;
}

int TifLoadPage(PageRecord* rec, const char* path, uint8_t* buffer, int64_t capacity) {
    PageBuffer fixed;
    fixed.data = buffer;
    fixed.capacity = buffer != nullptr ? capacity : 0;
    return TifLoadPage(rec, path, fixed);
}

int TifLoadJpegPage(PageRecord* rec, PageBuffer& buffer) {
    if (rec == nullptr) return -1;
    if (rec->compression != kTifCompressionOldJpeg && rec->compression != kTifCompressionJpeg)
        return kTifLoadErrNotJpeg;
    // A folder of our own (mode 0700) for the work file: in a shared temporary folder another
    // user could swap the name for a link between its removal and its creation by extraction.
    std::string folder = TempFolder() + "/folvio-jpeg-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return -1;
    const std::string name = folder + "/page.jpg";
    PageRecord local;
    DcHandle hdc = rec->hdcOwner != nullptr ? rec->hdcOwner : GdiScreenDevice();
    DibInit(hdc, &local);
    // Version 42 alone, as libtiff and the program's lists read files.
    int r = TifExtractPageFile(rec->path, name.c_str(), rec->pageIndex, TifVersionRule::kClassicOnly);
    if (r == 0) r = JpegLoadFile(hdc, &local, name.c_str());
    if (r == 0) {
        // The JPEG stream decides what the pixels are; a page whose tags say otherwise is
        // described again from the stream rather than copied into a mismatching layout.
        if (local.width != rec->width || local.height != rec->height ||
            local.bitsPerPixel != rec->bitsPerPixel)
            r = DibDescribeAs(&local, rec);
    }
    if (r == 0 && !PageBufferReserve(buffer, int64_t{local.rowBytes} * local.height)) r = kDibErrNoRoom;
    if (r == 0) {
        std::memcpy(buffer.data, local.bits, size_t(int64_t{local.rowBytes} * local.height));
        DibCopyPalette(&local, rec);
    }
    DibFree(&local);
    std::remove(name.c_str());
    rmdir(folder.c_str());
    return r;
}
