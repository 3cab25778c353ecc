#include "core/imaging/jpeg_stream.h"

#include <tiffio.h>

#include <algorithm>

#include "core/imaging/tif_load.h"

namespace {

// A strip larger than this is not read whole: no page of ours comes near it, and a damaged
// byte count must not reserve gigabytes.
constexpr tmsize_t kMaxStripBytes = tmsize_t{256} << 20;

// Grey, or YCbCr (which a JPEG decoder turns into RGB by itself), 8 bits, one strip.
bool PassableLayout(TIFF* tif, uint16_t* samples) {
    uint16_t compression = 0, bits = 0, planar = PLANARCONFIG_CONTIG, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (compression != COMPRESSION_JPEG || bits != 8 || planar != PLANARCONFIG_CONTIG) return false;
    if (TIFFIsTiled(tif) || TIFFNumberOfStrips(tif) != 1) return false;
    return (*samples == 1 && photometric == PHOTOMETRIC_MINISBLACK) ||
           (*samples == 3 && photometric == PHOTOMETRIC_YCBCR);
}

bool StartsWithSoi(const uint8_t* p, size_t n) {
    return n >= 4 && p[0] == 0xFF && p[1] == 0xD8;
}

}  // namespace

bool JpegReadFrame(const uint8_t* data, size_t size, JpegFrame* frame) {
    if (data == nullptr || !StartsWithSoi(data, size)) return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > size) return false;
        if (marker >= 0xC0 && marker <= 0xC2) {
            if (length < 8) return false;
            const uint8_t* f = data + at + 4;  // precision, height, width, components
            frame->height = f[1] << 8 | f[2];
            frame->width = f[3] << 8 | f[4];
            frame->components = f[5];
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // a scan before any frame
        at += 2 + length;
    }
    return false;
}

int JpegPageStream(const char* path, int pageIndex, std::vector<uint8_t>* out, JpegFrame* frame) {
    if (path == nullptr || out == nullptr || frame == nullptr || pageIndex < 0) return -1;
    out->clear();
    TIFF* tif = TifOpenQuiet(path, kMaxStripBytes);
    if (tif == nullptr) return -1;
    int rc = -1;
    uint16_t samples = 0;
    uint32_t width = 0, height = 0;
    if (TIFFSetDirectory(tif, tdir_t(pageIndex)) && PassableLayout(tif, &samples) &&
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
        const tmsize_t stripBytes = TIFFRawStripSize(tif, 0);
        uint32_t tableBytes = 0;
        const uint8_t* tables = nullptr;
        // Tables stored apart (libtiff's way) are a stream of their own: SOI, tables, EOI.
        if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables) == 0 || tables == nullptr ||
            !StartsWithSoi(tables, tableBytes))
            tableBytes = 0;
        const size_t head = tableBytes >= 4 ? tableBytes - 2 : 0;  // without the tables' EOI
        if (stripBytes > 4 && stripBytes <= kMaxStripBytes) {
            out->resize(head + size_t(stripBytes));
            std::copy(tables, tables + head, out->begin());
            uint8_t* strip = out->data() + head;
            const tmsize_t got = TIFFReadRawStrip(tif, 0, strip, stripBytes);
            // The strip's own SOI goes where the tables' stream began.
            if (got == stripBytes && StartsWithSoi(strip, size_t(got))) {
                if (head > 0) out->erase(out->begin() + long(head), out->begin() + long(head) + 2);
                if (JpegReadFrame(out->data(), out->size(), frame) && frame->width == int(width) &&
                    frame->height == int(height) && frame->components == samples)
                    rc = 0;
            }
        }
    }
    TIFFClose(tif);
    if (rc != 0) out->clear();
    return rc;
}
