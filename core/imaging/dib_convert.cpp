#include "core/imaging/dib_convert.h"

#include <algorithm>

#include "core/imaging/dib.h"
#include "core/tiff/page_record.h"

namespace {

// The source must hold height rows of at least the padded width of the depth the converter
// reads, whatever depth the record claims (an expander may be called on a record of another).
bool SourceUsable(const PageRecord* from, int readBits) {
    return from != nullptr && from->bits != nullptr && from->width >= 1 && from->height >= 1 &&
           from->rowBytes >= DibRowBytes(readBits, from->width);
}

// Target: a 24-bit DIB section of the source's size, with its resolution.
int StartTarget(DcHandle hdc, const PageRecord* from, PageRecord* to) {
    DibInit(hdc, to);
    DibCopyResolution(from, to);
    to->width = from->width;
    to->height = from->height;
    to->bitsPerPixel = 24;
    return DibAllocInfo(to, kDibBitsSection);
}

void PutIndex(const PageRecord* from, unsigned index, uint8_t* out) {
    if (from->palette != nullptr && index < unsigned(from->paletteEntries)) {
        const RgbQuad& q = from->palette[index];
        out[0] = q.blue;
        out[1] = q.green;
        out[2] = q.red;
    } else {
        out[0] = out[1] = out[2] = 0;  // an index past the palette shows black
    }
}

// Palette images of 2, 4 or 8 bits: indexes packed from the most significant bits.
int ExpandPalette(DcHandle hdc, PageRecord* from, PageRecord* to, int bits) {
    if (to == nullptr) return kDibErrNull;
    if (!SourceUsable(from, bits)) return kDibErrNull;
    const int r = StartTarget(hdc, from, to);
    if (r != 0) return r;
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int64_t y = 0; y < from->height; ++y) {
        const uint8_t* src = from->bits + y * from->rowBytes;
        uint8_t* dst = to->bits + y * to->rowBytes;
        for (int x = 0; x < from->width; ++x, dst += 3) {
            const int shift = 8 - bits * (x % perByte + 1);
            PutIndex(from, (src[x / perByte] >> shift) & mask, dst);
        }
    }
    return 0;
}

// 255 - ink - black, clamped: dark ink plus black must stay dark instead of wrapping round.
inline uint8_t InkToLight(int ink, int black) {
    return uint8_t(std::max(0, 255 - ink - black));
}

// 32-bit images: each 4-byte pixel becomes one blue-green-red triple through `pixel`.
template <typename Pixel>
int Expand32(DcHandle hdc, PageRecord* from, PageRecord* to, Pixel pixel) {
    if (to == nullptr || !SourceUsable(from, 32)) return kDibErrNull;
    const int r = StartTarget(hdc, from, to);
    if (r != 0) return r;
    for (int64_t y = 0; y < from->height; ++y) {
        const uint8_t* src = from->bits + y * from->rowBytes;
        uint8_t* dst = to->bits + y * to->rowBytes;
        for (int x = 0; x < from->width; ++x, src += 4, dst += 3) pixel(src, dst);
    }
    return 0;
}

}  // namespace

int DibExpand2To24(DcHandle hdc, PageRecord* from, PageRecord* to) {
    return ExpandPalette(hdc, from, to, 2);
}
int DibExpand4To24(DcHandle hdc, PageRecord* from, PageRecord* to) {
    return ExpandPalette(hdc, from, to, 4);
}
int DibExpand8To24(DcHandle hdc, PageRecord* from, PageRecord* to) {
    return ExpandPalette(hdc, from, to, 8);
}

int DibExpand32To24(DcHandle hdc, PageRecord* from, PageRecord* to) {
    return Expand32(hdc, from, to, [](const uint8_t* src, uint8_t* dst) {
        dst[0] = InkToLight(src[2], src[3]);
        dst[1] = InkToLight(src[1], src[3]);
        dst[2] = InkToLight(src[0], src[3]);
    });
}

int DibExpandRgba32To24(DcHandle hdc, PageRecord* from, PageRecord* to) {
    return Expand32(hdc, from, to, [](const uint8_t* src, uint8_t* dst) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    });
}

int DibConvertTo24(DcHandle hdc, PageRecord* from, PageRecord* to, int swap) {
    if (from == nullptr) return kDibErrNull;
    int r;
    switch (from->bitsPerPixel) {
        case 4:
            r = DibExpand4To24(hdc, from, to);
            break;
        case 8:
            r = DibExpand8To24(hdc, from, to);
            break;
        case 32:
            r = DibExpand32To24(hdc, from, to);
            break;
        default:
            return kDibErrConvertDepth;
    }
    if (r == 0 && swap != 0) DibSwapRedBlue(to);
    return r;
}
