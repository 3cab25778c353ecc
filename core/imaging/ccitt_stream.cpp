#include "core/imaging/ccitt_stream.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>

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
    if (bits != 1 || samples != 1 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif)) return false;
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

void ReverseBits(std::vector<unsigned char>* data) {
    for (unsigned char& b : *data) {
        unsigned v = b;
        v = (v & 0xF0) >> 4 | (v & 0x0F) << 4;
        v = (v & 0xCC) >> 2 | (v & 0x33) << 2;
        v = (v & 0xAA) >> 1 | (v & 0x55) << 1;
        b = static_cast<unsigned char>(v);
    }
}

bool ReadStrips(TIFF* tif, uint32_t rowsPerStrip, CcittPage* page) {
    const uint32_t count = TIFFNumberOfStrips(tif);
    const uint64_t needed = (uint64_t(page->height) + rowsPerStrip - 1) / rowsPerStrip;
    if (count < 1 || count > kMaxStrips || count != needed) return false;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    page->strips.resize(count);
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        CcittStrip& s = page->strips[i];
        const tmsize_t bytes = TIFFRawStripSize(tif, i);
        total += uint64_t(std::max<tmsize_t>(bytes, 0));
        if (bytes < 1 || total > kMaxPageBytes) return false;
        s.data.resize(size_t(bytes));
        if (TIFFReadRawStrip(tif, i, s.data.data(), bytes) != bytes) return false;
        if (fillOrder == FILLORDER_LSB2MSB) ReverseBits(&s.data);
        s.rows = int(std::min<uint64_t>(rowsPerStrip, uint64_t(page->height) - uint64_t(i) * rowsPerStrip));
    }
    return true;
}

}  // namespace

int CcittPageStrips(const char* path, int pageIndex, int g34BlackIs0, CcittPage* out) {
    if (path == nullptr || out == nullptr || pageIndex < 0) return -1;
    *out = CcittPage();
    TIFF* tif = TifOpenQuiet(path, int64_t(kMaxPageBytes));
    if (tif == nullptr) return -1;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    bool ok = TIFFSetDirectory(tif, tdir_t(pageIndex)) && Coding(tif, out) &&
              TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) &&
              TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) && width >= 1 && height >= 1 &&
              width <= 0x7FFFFFFF && height <= 0x7FFFFFFF;
    if (ok) {
        out->width = int(width);
        out->height = int(height);
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        ok = ReadStrips(tif, rowsPerStrip, out);
    }
    if (ok) {
        // The page engine shows every fax page's coded black runs black (many fax programs
        // mark their pages BlackIsZero by mistake), unless its option takes that mark as meant.
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
        ok = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
        out->blackIs1 = !(photometric == PHOTOMETRIC_MINISBLACK && g34BlackIs0 >= 1);
    }
    TIFFClose(tif);
    if (!ok) *out = CcittPage();
    return ok ? 0 : -1;
}

std::string CcittStripParams(const CcittPage& page, const CcittStrip& strip) {
    std::string s = "Columns=" + FormatInt(page.width) + " Rows=" + FormatInt(strip.rows) +
                    " K=" + FormatInt(page.k) + " BlackIs1=" + (page.blackIs1 ? "true" : "false");
    if (page.byteAlign) s += " EncodedByteAlign=true";
    return s;
}
