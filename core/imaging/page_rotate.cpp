#include "core/imaging/page_rotate.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/imaging/dib_palette.h"
#include "platform/gdi.h"

namespace {

constexpr std::array<uint8_t, 256> MakeBitReverse() {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) r |= 0x80 >> b;
        t[size_t(v)] = uint8_t(r);
    }
    return t;
}
constexpr std::array<uint8_t, 256> kBitReverse = MakeBitReverse();

// True when a bitmap of this size stays within kDibMaxImageBytes; divides instead of
// multiplying, so no product of two large sides can overflow on the way.
bool FitsSizeLimit(int bpp, int width, int height) {
    if (width < 1 || height < 1) return false;
    const int64_t rowBytes = DibRowBytes(bpp, width);
    return rowBytes <= kDibMaxImageBytes / height;
}

bool ValidAngle(int degrees) {
    return degrees == 90 || degrees == 180 || degrees == 270;
}

// Every bitmap depth except 32 bits.
bool RotatableDepth(int bpp) {
    return bpp != 32 && GdiValidBitCount(bpp);
}

// Transposes an 8 x 8 bit block: byte i of `in` is row i, bit 7 - j its column j; byte j of
// the result is column j of the input.
std::array<uint8_t, 8> Transpose8(const std::array<uint8_t, 8>& in) {
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = (x << 8) | in[size_t(i)];
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x = x ^ t ^ (t << 28);
    std::array<uint8_t, 8> out{};
    for (int j = 7; j >= 0; --j) {
        out[size_t(j)] = uint8_t(x);
        x >>= 8;
    }
    return out;
}

// Bilevel quarter turns without expanding pixels: 8 source bytes (one byte column, 8 rows)
// give 8 result bytes. Memory rows are bottom-up; for 90 result pixel x' of memory row x
// comes from source memory row h - 1 - x', for 270 result memory row w - 1 - x takes
// source memory row x' as its pixel x'.
void Rotate1Quarter(const uint8_t* src, int w, int h, int srb, uint8_t* dst, int drb, bool ninety) {
    const int srcCols = (w + 7) / 8;
    const int dstCols = (h + 7) / 8;
    for (int bc = 0; bc < srcCols; ++bc) {
        for (int k = 0; k < dstCols; ++k) {
            std::array<uint8_t, 8> b{};
            for (int i = 0; i < 8; ++i) {
                const int xr = 8 * k + i;  // result pixel column
                if (xr >= h) break;        // fill bits of the last result byte stay 0
                const int m = ninety ? h - 1 - xr : xr;
                b[size_t(i)] = src[int64_t(m) * srb + bc];
            }
            const std::array<uint8_t, 8> t = Transpose8(b);
            for (int j = 0; j < 8; ++j) {
                const int x = 8 * bc + j;
                if (x >= w) break;
                const int mr = ninety ? x : w - 1 - x;
                dst[int64_t(mr) * drb + k] = t[size_t(j)];
            }
        }
    }
}

// Bilevel half turn byte by byte: bytes reversed through the bit-reverse table, then the
// row shifted by the fill bits so that the pixels start at bit 7 of the first byte.
void Rotate1Half(const uint8_t* src, int w, int h, int srb, uint8_t* dst, int drb) {
    const int nb = (w + 7) / 8;
    const int shift = 8 * nb - w;
    for (int m = 0; m < h; ++m) {
        const uint8_t* s = src + int64_t(m) * srb;
        uint8_t* d = dst + int64_t(h - 1 - m) * drb;
        for (int i = 0; i < nb; ++i) {
            const unsigned cur = kBitReverse[s[nb - 1 - i]];
            const unsigned next = i + 1 < nb ? kBitReverse[s[nb - 2 - i]] : 0;
            d[i] = uint8_t(shift == 0 ? cur : ((cur << shift) | (next >> (8 - shift))));
        }
        std::fill(d + nb, d + drb, uint8_t(0));
    }
}

// Destination memory row and column of source memory row m, column x.
inline void MapPixel(int degrees, int w, int h, int m, int x, int* mr, int* xr) {
    switch (degrees) {
        case 90:
            *mr = x;
            *xr = h - 1 - m;
            break;
        case 270:
            *mr = w - 1 - x;
            *xr = m;
            break;
        default:
            *mr = h - 1 - m;
            *xr = w - 1 - x;
            break;
    }
}

// 2- and 4-bit pixels, packed first pixel in the high bits.
void RotatePacked(const uint8_t* src, int w, int h, int srb, int bpp, uint8_t* dst, int drb, int degrees) {
    const int dstRows = degrees == 180 ? h : w;
    std::memset(dst, 0, size_t(int64_t(dstRows) * drb));
    const int perByte = 8 / bpp;
    const unsigned mask = (1u << bpp) - 1;
    for (int m = 0; m < h; ++m) {
        const uint8_t* s = src + int64_t(m) * srb;
        for (int x = 0; x < w; ++x) {
            const int shiftIn = 8 - bpp * (x % perByte + 1);
            const unsigned v = (s[x / perByte] >> shiftIn) & mask;
            int mr, xr;
            MapPixel(degrees, w, h, m, x, &mr, &xr);
            const int shiftOut = 8 - bpp * (xr % perByte + 1);
            dst[int64_t(mr) * drb + xr / perByte] |= uint8_t(v << shiftOut);
        }
    }
}

// 8, 16 and 24 bits: whole pixels copied, byte order kept. Quarter turns go in tiles so
// that both source and result stay in cache.
template <int bytes>
void RotateBytes(const uint8_t* src, int w, int h, int srb, uint8_t* dst, int drb, int degrees) {
    constexpr int kTile = 64;
    for (int m0 = 0; m0 < h; m0 += kTile) {
        const int m1 = std::min(h, m0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int m = m0; m < m1; ++m) {
                const uint8_t* s = src + int64_t(m) * srb + int64_t(x0) * bytes;
                // Where source pixel x0 of this row goes, and how far the next one lands from it.
                int mr, xr;
                MapPixel(degrees, w, h, m, x0, &mr, &xr);
                uint8_t* d = dst + int64_t(mr) * drb + int64_t(xr) * bytes;
                const int64_t step = degrees == 90 ? drb : (degrees == 270 ? -int64_t(drb) : -bytes);
                for (int n = 0; n < x1 - x0; ++n) std::memcpy(d + n * step, s + n * bytes, bytes);
            }
        }
    }
}

}  // namespace

int RotateBits(const uint8_t* src, int width, int height, int srcRowBytes, int bpp, uint8_t* dst,
               int dstRowBytes, int degrees) {
    if (!ValidAngle(degrees)) return kRotateBadAngle;
    if (!RotatableDepth(bpp) || src == nullptr || dst == nullptr || width < 1 || height < 1)
        return kRotateBadDepth;
    const int dstWidth = degrees == 180 ? width : height;
    if (srcRowBytes < DibRowBytes(bpp, width) || dstRowBytes < DibRowBytes(bpp, dstWidth))
        return kRotateBadDepth;
    if (bpp == 1 && degrees != 180) {
        Rotate1Quarter(src, width, height, srcRowBytes, dst, dstRowBytes, degrees == 90);
    } else if (bpp == 1) {
        Rotate1Half(src, width, height, srcRowBytes, dst, dstRowBytes);
    } else if (bpp < 8) {
        RotatePacked(src, width, height, srcRowBytes, bpp, dst, dstRowBytes, degrees);
    } else if (bpp == 8) {
        RotateBytes<1>(src, width, height, srcRowBytes, dst, dstRowBytes, degrees);
    } else if (bpp == 16) {
        RotateBytes<2>(src, width, height, srcRowBytes, dst, dstRowBytes, degrees);
    } else {
        RotateBytes<3>(src, width, height, srcRowBytes, dst, dstRowBytes, degrees);
    }
    return 0;
}

int RotateSetupRecord(PageRecord* src, PageRecord* dst, int degrees) {
    if (src == nullptr || dst == nullptr || src == dst) return kRotateBadDepth;
    const bool quarter = degrees != 180;
    if (!FitsSizeLimit(src->bitsPerPixel, quarter ? src->height : src->width,
                       quarter ? src->width : src->height))
        return kRotateTooLarge;
    int rc = DibInit(src->hdcOwner, dst);
    if (rc != 0) return rc;
    dst->compression = src->compression;
    dst->resUnit = src->resUnit;
    dst->xRes = quarter ? src->yRes : src->xRes;
    dst->yRes = quarter ? src->xRes : src->yRes;
    dst->rawResUnit = src->rawResUnit;
    dst->rawCompression = src->rawCompression;
    dst->photometric = src->photometric;
    dst->bitsPerPixel = src->bitsPerPixel;
    dst->width = quarter ? src->height : src->width;
    dst->height = quarter ? src->width : src->height;
    rc = DibAllocInfo(dst, kDibBitsSection);
    if (rc != 0) return rc;
    DibCopyPalette(src, dst);
    // A copied compression value of 1 or 2 (TIFF none / CCITT RLE) reads as a BMP run-length
    // code to the size rules and leaves the image bytes unset.
    if (dst->dataBytes == 0) dst->dataBytes = uint32_t(int64_t(dst->rowBytes) * dst->height);
    return 0;
}

int PageRotate(PageRecord* src, PageRecord* dst, int degrees) {
    if (!ValidAngle(degrees)) return kRotateBadAngle;
    if (src == nullptr || dst == nullptr || src->bits == nullptr || !RotatableDepth(src->bitsPerPixel))
        return kRotateBadDepth;
    if (src->width < 1 || src->height < 1 || src->rowBytes < DibRowBytes(src->bitsPerPixel, src->width))
        return kRotateBadDepth;
    const int rc = RotateSetupRecord(src, dst, degrees);
    if (rc != 0) return rc;
    if (dst->bits == nullptr) return kRotateBadDepth;
    return RotateBits(src->bits, src->width, src->height, src->rowBytes, src->bitsPerPixel, dst->bits,
                      dst->rowBytes, degrees);
}
