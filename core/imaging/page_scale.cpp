#include "core/imaging/page_scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/imaging/dib.h"
#include "platform/gdi.h"

namespace {

constexpr int kOne = 4096;   // one pixel in 12-bit fixed point
constexpr int kHalf = 2048;  // accumulators start here so every average rounds to nearest
constexpr int kMaxSample = 255;

inline uint8_t Average(int acc) {
    return uint8_t(std::min(kMaxSample, acc >> 12));
}

// CMYK to RGB the way the page converter does it, clamped at 0: a dark ink plus black
// must not wrap round to a light value.
inline uint8_t InkToLight(int ink, int black) {
    return uint8_t(std::max(0, 255 - ink - black));
}

void PutPaletteColor(const ScaleSource& s, unsigned index, uint8_t* out) {
    if (s.palette != nullptr && index < unsigned(s.paletteEntries)) {
        const RgbQuad& q = s.palette[index];
        out[0] = q.blue;
        out[1] = q.green;
        out[2] = q.red;
    } else {
        out[0] = out[1] = out[2] = 0;  // an index beyond the palette shows black
    }
}

// A double to int, truncated, held inside [1, INT_MAX]: a box of billions of pixels must
// reach the size check as a number, not as an overflowed conversion.
int TruncToInt(double v) {
    if (!(v >= 1.0)) return 1;
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(v);
}

// True when a bitmap of this size stays within kDibMaxImageBytes; divides instead of
// multiplying, so no product of two large sides can overflow on the way.
bool FitsSizeLimit(int bpp, int width, int height) {
    if (width < 1 || height < 1) return false;
    const int64_t rowBytes = DibRowBytes(bpp, width);
    return rowBytes <= kDibMaxImageBytes / height;
}

}  // namespace

int ScaleFitBox(int sw, int sh, int tw, int th, ScaleGeometry* g) {
    if (g == nullptr || sw < 1 || sh < 1 || tw < 1 || th < 1) return kDibErrSizeEmpty;
    g->srcWidth = sw;
    g->srcHeight = sh;
    // Exact comparison of sw / sh >= tw / th by cross multiplication (64-bit cannot overflow).
    if (int64_t(sw) * th >= int64_t(tw) * sh) {
        g->fx = float(double(tw) / double(sw));
        g->fy = g->fx;
        g->width = tw;
        g->height = TruncToInt(double(sh) * double(g->fx) + 0.999);
    } else {
        g->fy = float(double(th) / double(sh));
        g->fx = g->fy;
        g->height = th;
        g->width = TruncToInt(double(sw) * double(g->fy) + 0.999);
    }
    // A very long strip fitted into a small box would round its short side to 0 pixels: it
    // keeps 1. A page of more than 4096 rows fitted a few pixels high has a step below
    // 1/4096: with a step of 0 no source row would ever be used up and the vertical pass
    // would never end; it keeps 1 as well.
    g->stepX = TruncToInt(double(g->fx) * kOne);
    g->stepY = TruncToInt(double(g->fy) * kOne);
    return 0;
}

CPageScaler::~CPageScaler() {
    for (Slot& s : m_slots) std::free(s.data);
}

int CPageScaler::Reserve(int slot, size_t bytes) {
    Slot& s = m_slots[slot];
    if (s.capacity >= bytes) return 0;
    std::free(s.data);
    s.data = static_cast<uint8_t*>(std::malloc(bytes));
    s.capacity = s.data != nullptr ? bytes : 0;
    return s.data != nullptr ? 0 : kScaleFailed;
}

// One source row to one byte per sample: 0/255 for a bilevel row, else B, G, R per pixel.
void CPageScaler::ExpandRow(const ScaleSource& s, const uint8_t* row, uint8_t* out) const {
    const size_t w = size_t(s.width);  // indexes in size_t: 3 x a billion-pixel row passes INT_MAX
    switch (s.bitsPerPixel) {
        case 1:
            for (size_t x = 0; x < w; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            break;
        case 2:
            for (size_t x = 0; x < w; ++x)
                PutPaletteColor(s, (row[x >> 2] >> (6 - 2 * (x & 3))) & 3, out + 3 * x);
            break;
        case 4:
            for (size_t x = 0; x < w; ++x)
                PutPaletteColor(s, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, out + 3 * x);
            break;
        case 8:
            if (s.palette != nullptr) {
                for (size_t x = 0; x < w; ++x) PutPaletteColor(s, row[x], out + 3 * x);
            } else {
                for (size_t x = 0; x < w; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[x];
            }
            break;
        case 16:
            for (size_t x = 0; x < w; ++x) {
                const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
                out[3 * x] = uint8_t((v & 31) * 8);
                out[3 * x + 1] = uint8_t(((v >> 5) & 31) * 8);
                out[3 * x + 2] = uint8_t(((v >> 10) & 31) * 8);
            }
            break;
        case 24:
            std::memcpy(out, row, w * 3);
            break;
        case 32:
            for (size_t x = 0; x < w; ++x) {
                const uint8_t* p = row + 4 * x;  // C, M, Y, K
                out[3 * x] = InkToLight(p[2], p[3]);
                out[3 * x + 1] = InkToLight(p[1], p[3]);
                out[3 * x + 2] = InkToLight(p[0], p[3]);
            }
            break;
        default:
            break;
    }
}

// Area-averages one row of sw pixels into g.width pixels. Each source pixel covers stepX
// parts of an output pixel; an output pixel is written once its 4096 parts are covered.
void CPageScaler::HorizontalPass(const uint8_t* in, uint8_t* out, int ch, const ScaleGeometry& g) const {
    const int sw = g.srcWidth;
    const int tw = g.width;
    if (tw == sw) {
        std::memcpy(out, in, size_t(sw) * ch);
        return;
    }
    int acc[3] = {kHalf, kHalf, kHalf};
    int room = kOne;
    int col = 0;
    bool done = false;
    int x = 0;
    for (; x < sw; ++x) {
        const uint8_t* s = in + size_t(x) * ch;
        int c = g.stepX;
        while (c >= room) {
            if (done) {
                // The truncated factor can leave coverage for one output column more than
                // the target has: that rounding overrun is dropped, not an error.
                if (++col >= tw) goto finished;
                acc[0] = acc[1] = acc[2] = kHalf;
            }
            for (int k = 0; k < ch; ++k) out[size_t(col) * ch + k] = Average(acc[k] + s[k] * room);
            c -= room;
            done = true;
            room = kOne;
        }
        if (c > 0) {
            if (done) {
                if (++col >= tw) goto finished;
                acc[0] = acc[1] = acc[2] = kHalf;
                done = false;
            }
            for (int k = 0; k < ch; ++k) acc[k] += s[k] * c;
            room -= c;
        }
    }
    if (!done) {
        // The last source pixel fills what is left of the last output pixel.
        const uint8_t* s = in + size_t(sw - 1) * ch;
        for (int k = 0; k < ch; ++k) out[size_t(col) * ch + k] = Average(acc[k] + s[k] * room);
    }
finished:
    // The truncated factor can also leave the last columns uncovered: like the last source
    // row at the bottom, the last source pixel stands in for them.
    const uint8_t* last = in + size_t(sw - 1) * ch;
    for (int c = std::min(col, tw - 1) + 1; c < tw; ++c)
        for (int k = 0; k < ch; ++k) out[size_t(c) * ch + k] = last[k];
}

int CPageScaler::ScaleRows(const ScaleSource& s, const ScaleGeometry& g, uint8_t* out, int64_t outRowBytes) {
    if (s.bits == nullptr || out == nullptr || !GdiValidBitCount(s.bitsPerPixel)) return kScaleFailed;
    if (s.width < 1 || s.height < 1 || g.srcWidth != s.width || g.srcHeight != s.height) return kScaleFailed;
    if (g.width < 1 || g.height < 1 || g.stepX < 1 || g.stepY < 1) return kScaleFailed;
    const int ch = s.bitsPerPixel == 1 ? 1 : 3;
    if (int64_t(s.rowBytes) < PageRowBytes(s.bitsPerPixel, s.width)) return kScaleFailed;
    if (outRowBytes < int64_t(g.width) * ch) return kScaleFailed;

    const size_t srcSamples = size_t(s.width) * ch;
    const size_t outSamples = size_t(g.width) * ch;
    // The accumulators take 4 bytes a source sample, 32 times a bilevel row: a record that
    // claims a row of hundreds of millions of pixels is refused, not served gigabytes.
    if (int64_t(srcSamples) > kDibMaxImageBytes / int64_t(sizeof(int))) return kScaleTooLarge;
    if (Reserve(kExpanded, srcSamples + 64) != 0 || Reserve(kAveraged, srcSamples + 64) != 0 ||
        Reserve(kOutput, outSamples + 64) != 0 || Reserve(kAccum, srcSamples * sizeof(int)) != 0)
        return kScaleFailed;
    int* acc = reinterpret_cast<int*>(m_slots[kAccum].data);
    std::fill(acc, acc + srcSamples, kHalf);

    VerticalState v;
    v.rem = g.stepY;
    for (int oy = 0; oy < g.height; ++oy) {
        const uint8_t* avgRow = NextAveragedRow(s, g, srcSamples, &v);
        HorizontalPass(avgRow, m_slots[kOutput].data, ch, g);
        std::memcpy(out + int64_t(oy) * outRowBytes, m_slots[kOutput].data, outSamples);
    }
    return 0;
}

void CPageScaler::ReadRow(const ScaleSource& s, VerticalState* v) {
    // When the source rows are used up, the last row read keeps standing in.
    if (v->rowsRead < s.height)
        ExpandRow(s, s.bits + int64_t(v->rowsRead++) * s.rowBytes, m_slots[kExpanded].data);
}

// Area-averages the source rows that one output row covers. Each source row covers stepY
// parts of an output row; rem is what the current source row has not yet given.
const uint8_t* CPageScaler::NextAveragedRow(const ScaleSource& s, const ScaleGeometry& g, size_t samples,
                                            VerticalState* v) {
    const uint8_t* expanded = m_slots[kExpanded].data;
    if (g.height == s.height) {
        ReadRow(s, v);
        return expanded;
    }
    int* acc = reinterpret_cast<int*>(m_slots[kAccum].data);
    int w = kOne;
    if (v->rem >= kOne) {
        if (v->need) ReadRow(s, v);
    } else {
        int room = kOne;
        do {
            const int weight = v->rem;
            if (v->need) ReadRow(s, v);
            for (size_t i = 0; i < samples; ++i) acc[i] += expanded[i] * weight;
            v->need = true;
            room -= weight;
            v->rem = g.stepY;
        } while (v->rem < room);  // ends: stepY is at least 1, so room shrinks every turn
        ReadRow(s, v);
        w = room;
    }
    v->need = false;
    uint8_t* averaged = m_slots[kAveraged].data;
    for (size_t i = 0; i < samples; ++i) {
        averaged[i] = Average(acc[i] + expanded[i] * w);
        acc[i] = kHalf;
    }
    v->rem -= w;
    if (v->rem == 0) {
        v->rem = g.stepY;
        v->need = true;
    }
    return averaged;
}

namespace {

// A 1-bit page whose palette entry 0 is not black (white is zero) gets the inverted ramp,
// so that 255 (all bits set) still shows black.
void WriteGreyRamp(const PageRecord* src, PageRecord* dst) {
    const bool inverted = src->palette[0].red != 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(inverted ? 255 - i : i);
        dst->palette[i] = RgbQuad{v, v, v, 0};
    }
}

}  // namespace

int CPageScaler::Scale(PageRecord* src, PageRecord* dst, int width, int height, int /*flags*/) {
    if (src == nullptr || dst == nullptr || src == dst) return kScaleFailed;
    const int bpp = src->bitsPerPixel == 0 ? 8 : src->bitsPerPixel;
    if (src->bits == nullptr || !GdiValidBitCount(bpp)) return kScaleFailed;
    if (src->width >= 1 && int64_t(src->rowBytes) < DibRowBytes(bpp, src->width)) return kScaleFailed;
    ScaleGeometry g;
    int rc = ScaleFitBox(src->width, src->height, width, height, &g);
    if (rc != 0) return rc;
    const int outBpp = bpp < 2 ? 8 : 24;
    if (!FitsSizeLimit(outBpp, g.width, g.height)) return kScaleTooLarge;

    rc = DibInit(src->hdcOwner, dst);
    if (rc != 0) return rc;
    dst->width = g.width;
    dst->height = g.height;
    dst->bitsPerPixel = outBpp;
    rc = DibAllocInfo(dst, kDibBitsSection);
    if (rc != 0) return rc;
    if (dst->bits == nullptr) return kScaleFailed;
    if (bpp == 1) {
        if (src->palette == nullptr || src->paletteEntries < 1 || dst->palette == nullptr)
            return kScaleNoPalette;
        WriteGreyRamp(src, dst);
    }
    ScaleSource s;
    s.bits = src->bits;
    s.width = src->width;
    s.height = src->height;
    s.rowBytes = src->rowBytes;
    s.bitsPerPixel = bpp;
    s.palette = src->paletteEntries > 0 ? src->palette : nullptr;
    s.paletteEntries = src->palette != nullptr ? src->paletteEntries : 0;
    return ScaleRows(s, g, dst->bits, dst->rowBytes);
}
