/*
 * Delivers a bilevel page as CCITT strips in one of two ways. CcittPageStrips opens a TIFF, lets
 * Coding judge the directory and has ReadStrips take the coded bytes without decoding them.
 * CcittEncodeG4 instead makes libtiff write a Group 4 TIFF into a MemoryTiff, from which
 * EncodeRows copies the single strip. When the work on a page fails, both hand back an empty page
 * rather than a partly filled one. CcittStripParams then words the decode parameters strip by
 * strip.
 */
#include "core/imaging/ccitt_stream.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "core/imaging/tif_load.h"
#include "platform/text.h"

namespace {

// Pages of more data than this go as pixels: no fax page comes near it, and a damaged
// byte count must not reserve gigabytes.
constexpr uint64_t kMaxPageBytes = uint64_t{64} << 20;
constexpr uint32_t kMaxStrips = 65536;

// Group 3 options: two-dimensional rows, uncompressed mode, fill bits before each EOL.
constexpr uint32_t kG3TwoD = 1, kG3Uncompressed = 2, kG3FillBits = 4;
// Group 4 option: uncompressed mode.
constexpr uint32_t kG4Uncompressed = 2;

// The coding of the current directory: K and byte alignment; false for what a CCITT decoder
// of a print job may not read as libtiff does.
bool Coding(TIFF* tif, CcittPage* page) {
    uint16_t compression = 0, bits = 0, samples = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    // A tiled or multi-sample page has no plain top-to-bottom run of strips that each hold one
    // bilevel image.
    if (bits != 1 || samples != 1 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif)) return false;
    // Stays 0 when the file has no options tag, which then reads as one-dimensional rows without
    // fill bits or uncompressed mode.
    uint32_t options = 0;
    if (compression == COMPRESSION_CCITTFAX4) {
        TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &options);
        page->k = -1;
        return (options & kG4Uncompressed) == 0;
    }
    if (compression != COMPRESSION_CCITTFAX3) return false;
    TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
    page->k = (options & kG3TwoD) != 0 ? 1 : 0;
    page->byteAlign = (options & kG3FillBits) != 0;
    return (options & kG3Uncompressed) == 0;
}

// Mirrors each byte by swapping its nibbles, then bit pairs, then neighbouring bits: 0x16 becomes
// 0x61, then 0x94, then 0x68.
void ReverseBits(std::vector<unsigned char>* data) {
    for (unsigned char& b : *data) {
        unsigned v = b;
        v = (v & 0xF0) >> 4 | (v & 0x0F) << 4;
        v = (v & 0xCC) >> 2 | (v & 0x33) << 2;
        v = (v & 0xAA) >> 1 | (v & 0x55) << 1;
        b = static_cast<unsigned char>(v);
    }
}

// rowsPerStrip must already lie between 1 and the page height: it is a divisor here.
bool ReadStrips(TIFF* tif, uint32_t rowsPerStrip, CcittPage* page) {
    const uint32_t count = TIFFNumberOfStrips(tif);
    // Rounded up: 100 rows at 64 a strip need (100 + 63) / 64 = 2 strips. A file with another
    // count is refused, because its strips would not match the page's rows.
    const uint64_t needed = (uint64_t(page->height) + rowsPerStrip - 1) / rowsPerStrip;
    if (count < 1 || count > kMaxStrips || count != needed) return false;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    std::vector<std::vector<unsigned char>> raw;
    if (!TifReadRawStrips(tif, 1, kMaxPageBytes, &raw)) return false;
    page->strips.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        CcittStrip& s = page->strips[i];
        s.data = std::move(raw[i]);
        if (fillOrder == FILLORDER_LSB2MSB) ReverseBits(&s.data);
        // Strips before the last are full. With 100 rows at 64 a strip, the second gets min(64,
        // 100 - 64) = 36.
        s.rows = int(std::min<uint64_t>(rowsPerStrip, uint64_t(page->height) - uint64_t(i) * rowsPerStrip));
    }
    return true;
}

// A TIFF file in memory that libtiff writes: the encoder's output is taken from it, never
// from a file on disk.
struct MemoryTiff {
    std::vector<unsigned char> bytes;
    // Shared by reads and writes; a seek may leave it past the end of bytes.
    uint64_t pos = 0;

    // A short count near the end, and 0 at or past it, is how libtiff learns that the data has run
    // out.
    static tmsize_t Read(thandle_t h, void* buf, tmsize_t size) {
        auto* m = static_cast<MemoryTiff*>(h);
        if (size < 0 || m->pos >= m->bytes.size()) return 0;
        const uint64_t n = std::min<uint64_t>(uint64_t(size), m->bytes.size() - m->pos);
        std::copy_n(m->bytes.data() + m->pos, n, static_cast<unsigned char*>(buf));
        m->pos += n;
        return tmsize_t(n);
    }
    // Overwrites what lies at pos and grows the buffer only for what reaches past its end, since
    // libtiff goes back to patch the header once the directory is written. A gap left by a seek is
    // filled with zeros by resize. Beyond the size limit the write fails, and the encoding with
    // it.
    static tmsize_t Write(thandle_t h, void* buf, tmsize_t size) {
        auto* m = static_cast<MemoryTiff*>(h);
        if (size < 0 || m->pos + uint64_t(size) > kMaxPageBytes) return -1;
        if (m->bytes.size() < m->pos + uint64_t(size)) m->bytes.resize(size_t(m->pos + uint64_t(size)));
        std::copy_n(static_cast<const unsigned char*>(buf), size, m->bytes.data() + m->pos);
        m->pos += uint64_t(size);
        return size;
    }
    // offset is unsigned, so a negative step arrives as a huge value and the sum wraps back to the
    // right place: pos 100 with a step of -8 gives 92.
    static toff_t Seek(thandle_t h, toff_t offset, int whence) {
        auto* m = static_cast<MemoryTiff*>(h);
        const uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->bytes.size() : 0;
        m->pos = base + offset;
        return m->pos;
    }
    // The bytes belong to the MemoryTiff in CcittEncodeG4, so closing has nothing to release.
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<MemoryTiff*>(h)->bytes.size(); }
    // 0 tells libtiff that no mapping is available, so it uses Read and Seek.
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

// The nonzero result tells libtiff that the message is dealt with, which keeps its default
// handlers from printing it.
int OnEncodeMessage(TIFF*, void*, const char*, const char*, va_list) {
    return 1;  // the caller goes on with pixels: nothing for a person to read
}

// The Group 4 code of the rows written into tif, as one strip.
bool EncodeRows(TIFF* tif, MemoryTiff& file, const unsigned char* bits, int width, int height, int rowBytes,
                bool bottomUp, CcittStrip* strip) {
    // The layout has to be complete before the first scanline, when libtiff sets up the encoder
    // and the strips.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // Zero bits are coded as the white runs, whatever the page calls them.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    // One strip as tall as the page keeps libtiff from splitting the code; the strip count is
    // checked after the flush.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    for (int y = 0; y < height; ++y) {
        // The TIFF is written top row first: with bottomUp and height 3, y = 0, 1, 2 read rows 2,
        // 1, 0 of bits. The product is 64-bit so that the offset of a late row does not overflow
        // int.
        const unsigned char* row = bits + int64_t(bottomUp ? height - 1 - y : y) * rowBytes;
        if (TIFFWriteScanline(tif, const_cast<unsigned char*>(row), uint32_t(y), 0) != 1) return false;
    }
    // The strip is complete (its end-of-block code included) once the pending data is out.
    if (TIFFFlushData(tif) != 1 || TIFFNumberOfStrips(tif) != 1) return false;
    // Both arrays belong to tif, so they may be used only while it is open.
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || offsets == nullptr || counts == nullptr ||
        counts[0] < 1 || offsets[0] + counts[0] > file.bytes.size())
        return false;
    strip->data.assign(file.bytes.begin() + int64_t(offsets[0]),
                       file.bytes.begin() + int64_t(offsets[0] + counts[0]));
    strip->rows = height;
    return true;
}

}  // namespace

int CcittEncodeG4(const unsigned char* bits, int width, int height, int rowBytes, bool bottomUp,
                  bool oneIsBlack, CcittPage* out) {
    if (out == nullptr) return -1;
    *out = CcittPage();
    // A row must hold all its pixels: 2480 of them need at least 310 bytes.
    if (bits == nullptr || width < 1 || height < 1 || int64_t(rowBytes) * 8 < width) return -1;
    // Has to outlive TIFFClose, which still writes the directory through the callbacks.
    MemoryTiff file;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (opts == nullptr) return -1;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnEncodeMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnEncodeMessage, nullptr);
    TIFF* tif =
        TIFFClientOpenExt("page", "w", &file, MemoryTiff::Read, MemoryTiff::Write, MemoryTiff::Seek,
                          MemoryTiff::Close, MemoryTiff::Size, MemoryTiff::Map, MemoryTiff::Unmap, opts);
    // The open has taken over the handlers by now, so the options go whether or not it succeeded.
    TIFFOpenOptionsFree(opts);
    if (tif == nullptr) return -1;
    CcittStrip strip;
    const bool ok = EncodeRows(tif, file, bits, width, height, rowBytes, bottomUp, &strip);
    TIFFClose(tif);
    // For 310-byte rows and 3508 of them the code may take up to 1,087,480 bytes.
    if (!ok || strip.data.size() > uint64_t(rowBytes) * uint64_t(height)) return -1;
    out->width = width;
    out->height = height;
    out->k = -1;
    // EncodeRows turns 1 bits into black runs, so those runs show black exactly when 1 is the
    // page's black.
    out->blackIs1 = oneIsBlack;
    out->strips.push_back(std::move(strip));
    return 0;
}

int CcittPageStrips(const char* path, int pageIndex, int g34BlackIs0, CcittPage* out) {
    if (path == nullptr || out == nullptr || pageIndex < 0) return -1;
    *out = CcittPage();
    TIFF* tif = TifOpenQuiet(path, int64_t(kMaxPageBytes));
    if (tif == nullptr) return -1;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    // The order matters: Coding and the tag reads work on whichever directory is current. The
    // upper bounds let both sizes fit in int.
    bool ok = TIFFSetDirectory(tif, tdir_t(pageIndex)) && Coding(tif, out) &&
              TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) &&
              TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) && width >= 1 && height >= 1 &&
              width <= 0x7FFFFFFF && height <= 0x7FFFFFFF;
    if (ok) {
        out->width = int(width);
        out->height = int(height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Without the tag libtiff's default is the largest 32-bit value, meaning a single strip;
        // the clamp turns that into the page height and keeps 0 out of the division in ReadStrips.
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        ok = ReadStrips(tif, rowsPerStrip, out);
    }
    if (ok) {
        // The page engine shows every fax page's coded black runs black (many fax programs
        // mark their pages BlackIsZero by mistake), unless its option takes that mark as meant.
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        ok = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
        // False only for a BlackIsZero page with the option at 1 or more; the same page with
        // option 0 gives true.
        out->blackIs1 = !(photometric == PHOTOMETRIC_MINISBLACK && g34BlackIs0 >= 1);
    }
    TIFFClose(tif);
    // Coding and ReadStrips may have filled in part of the page before a later check failed.
    if (!ok) *out = CcittPage();
    return ok ? 0 : -1;
}

// Rows comes from the strip, not the page, since each strip is decoded on its own: a 100-row page
// in strips of 64 gives Rows=64, then Rows=36.
std::string CcittStripParams(const CcittPage& page, const CcittStrip& strip) {
    std::string s = "Columns=" + FormatInt(page.width) + " Rows=" + FormatInt(strip.rows) +
                    " K=" + FormatInt(page.k) + " BlackIs1=" + (page.blackIs1 ? "true" : "false");
    if (page.byteAlign) s += " EncodedByteAlign=true";
    return s;
}
