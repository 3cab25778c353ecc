#include "core/imaging/page_scale.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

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

// Each byte value of a bilevel row as its eight pixels: 0 or 255 (bytes), and 0 or all ones
// (16-bit masks, for adding a row's weight to the pixels whose bit is set).
struct BitTables {
    uint64_t bytes[256];
    alignas(16) uint16_t masks[256][8];
    BitTables() : bytes(), masks() {
        for (int v = 0; v < 256; ++v) {
            uint8_t b[8];
            for (int j = 0; j < 8; ++j) {
                const bool set = ((v >> (7 - j)) & 1) != 0;
                b[j] = set ? 255 : 0;
                masks[v][j] = set ? 0xFFFF : 0;
            }
            std::memcpy(&bytes[v], b, 8);
        }
    }
};
const BitTables kBitBytes;

// Adds `weight` to the sums of the pixels of a bilevel row whose bit is set.
void AddBitRow(const uint8_t* row, size_t bytes, uint16_t weight, uint16_t* sums) {
#ifdef __SSE2__
    const __m128i w = _mm_set1_epi16(int16_t(weight));
    for (size_t j = 0; j < bytes; ++j) {
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kBitBytes.masks[row[j]]));
        auto* sum = reinterpret_cast<__m128i*>(sums + 8 * j);
        _mm_storeu_si128(sum, _mm_add_epi16(_mm_loadu_si128(sum), _mm_and_si128(mask, w)));
    }
#else
    for (size_t j = 0; j < bytes; ++j)
        for (int k = 0; k < 8; ++k)
            sums[8 * j + k] = uint16_t(sums[8 * j + k] + (kBitBytes.masks[row[j]][k] & weight));
#endif
}

// Finishes an output row of a bilevel source: with the current row's weight added, a pixel
// is Average(2048 + 255 x its sum), the sum being at most 4096; the sums start again at 0.
void FinishBitRow(const uint8_t* row, size_t bytes, uint16_t weight, uint16_t* sums, uint8_t* out) {
#ifdef __SSE2__
    const __m128i w = _mm_set1_epi16(int16_t(weight));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i factors = _mm_set1_epi32(255 | (kHalf << 16));  // (sum, 1) . (255, 2048)
    for (size_t j = 0; j < bytes; ++j) {
        const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kBitBytes.masks[row[j]]));
        auto* sum = reinterpret_cast<__m128i*>(sums + 8 * j);
        const __m128i set = _mm_add_epi16(_mm_loadu_si128(sum), _mm_and_si128(mask, w));
        const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(set, one), factors), 12);
        const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(set, one), factors), 12);
        const __m128i grey = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8 * j), _mm_packus_epi16(grey, grey));
        _mm_storeu_si128(sum, _mm_setzero_si128());
    }
#else
    for (size_t j = 0; j < bytes; ++j)
        for (int k = 0; k < 8; ++k) {
            uint16_t& sum = sums[8 * j + k];
            out[8 * j + k] = Average(kHalf + 255 * (sum + (kBitBytes.masks[row[j]][k] & weight)));
            sum = 0;
        }
#endif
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

int ScaleExactBox(int sw, int sh, int tw, int th, ScaleGeometry* g) {
    if (g == nullptr || sw < 1 || sh < 1 || tw < 1 || th < 1) return kDibErrSizeEmpty;
    g->srcWidth = sw;
    g->srcHeight = sh;
    g->width = tw;
    g->height = th;
    g->fx = float(double(tw) / double(sw));
    g->fy = float(double(th) / double(sh));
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
            // Eight pixels a byte through the table; the last byte's spare pixels land in the
            // row buffer's slack.
            for (size_t j = 0; j < (w + 7) / 8; ++j) std::memcpy(out + 8 * j, &kBitBytes.bytes[row[j]], 8);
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

// Which source pixels, with which weights, make each output pixel of a row: the same for
// every row of a call, so it is worked out once. Each source pixel covers stepX parts of an
// output pixel; an output pixel is complete once its 4096 parts are covered.
int CPageScaler::BuildPlan(const ScaleGeometry& g) {
    const int sw = g.srcWidth;
    const int tw = g.width;
    HorizontalPlan& p = m_plan;
    p.identity = tw == sw;
    if (p.identity) return 0;
    try {
        p.colStart.assign(size_t(tw) + 1, 0);
        p.srcX.clear();
        p.weight.clear();
        p.srcX.reserve(size_t(sw) + size_t(tw) * 2);
        p.weight.reserve(size_t(sw) + size_t(tw) * 2);
    } catch (const std::bad_alloc&) {
        return kScaleFailed;
    }
    auto add = [&p](int x, int w) {
        p.srcX.push_back(x);
        p.weight.push_back(w);
    };
    int room = kOne;
    int col = 0;
    bool done = false;  // the current column is complete
    // Starts the next column; false past the last (the truncated factor can leave coverage
    // for one column more than the target has: that rounding overrun is dropped).
    auto next = [&]() {
        if (++col >= tw) return false;
        p.colStart[size_t(col)] = int32_t(p.srcX.size());
        return true;
    };
    for (int x = 0; x < sw; ++x) {
        int c = g.stepX;
        while (c >= room) {
            if (done && !next()) goto finished;
            add(x, room);
            c -= room;
            done = true;
            room = kOne;
        }
        if (c > 0) {
            if (done) {
                if (!next()) goto finished;
                done = false;
            }
            add(x, c);
            room -= c;
        }
    }
    if (!done) add(sw - 1, room);  // the last source pixel fills what is left
finished:
    // The truncated factor can also leave the last columns uncovered: like the last source
    // row at the bottom, the last source pixel stands in for them.
    for (int c = std::min(col, tw - 1) + 1; c < tw; ++c) {
        p.colStart[size_t(c)] = int32_t(p.srcX.size());
        add(sw - 1, kOne);
    }
    p.colStart[size_t(tw)] = int32_t(p.srcX.size());
    return MakeTaps(sw, tw);
}

// The plan as a fixed number of taps a column over consecutive source pixels (the pixels of
// a column are consecutive; the last one may come twice, its weights then add up), so that
// each column is the same short loop. Columns with fewer pixels get weights of 0, their
// window moved left where it would pass the row's end.
int CPageScaler::MakeTaps(int sw, int tw) {
    HorizontalPlan& p = m_plan;
    int taps = 1;
    for (int c = 0; c < tw; ++c) {
        const int32_t a = p.colStart[size_t(c)], b = p.colStart[size_t(c) + 1];
        if (b > a) taps = std::max(taps, p.srcX[size_t(b) - 1] - p.srcX[size_t(a)] + 1);
    }
    taps = std::min(taps, sw);
    try {
        p.taps = taps;
        p.first.assign(size_t(tw), 0);
        p.tapWeight.assign(size_t(tw) * size_t(taps), 0);
    } catch (const std::bad_alloc&) {
        return kScaleFailed;
    }
    for (int c = 0; c < tw; ++c) {
        const int32_t a = p.colStart[size_t(c)], b = p.colStart[size_t(c) + 1];
        const int32_t x0 = b > a ? std::min(p.srcX[size_t(a)], sw - taps) : sw - taps;
        p.first[size_t(c)] = x0;
        for (int32_t k = a; k < b; ++k)
            p.tapWeight[size_t(c) * taps + size_t(p.srcX[size_t(k)] - x0)] += p.weight[size_t(k)];
    }
    return 0;
}

namespace {

// One output row by the taps: TAPS fixed where the plan's count is small, so that the loop
// over a column's pixels unrolls.
template <int kChannels, int kTaps>
void ApplyTaps(const uint8_t* in, uint8_t* out, int width, int taps, const int32_t* first,
               const int32_t* weight) {
    const int n = kTaps > 0 ? kTaps : taps;
    for (int c = 0; c < width; ++c, weight += n) {
        const uint8_t* px = in + size_t(first[c]) * kChannels;
        int acc[kChannels];
        for (int ch = 0; ch < kChannels; ++ch) acc[ch] = kHalf;
        for (int k = 0; k < n; ++k)
            for (int ch = 0; ch < kChannels; ++ch) acc[ch] += px[k * kChannels + ch] * weight[k];
        for (int ch = 0; ch < kChannels; ++ch) out[size_t(c) * kChannels + ch] = Average(acc[ch]);
    }
}

template <int kChannels>
void ApplyPlan(const uint8_t* in, uint8_t* out, int width, int taps, const int32_t* first,
               const int32_t* weight) {
    switch (taps) {
        case 1:
            return ApplyTaps<kChannels, 1>(in, out, width, taps, first, weight);
        case 2:
            return ApplyTaps<kChannels, 2>(in, out, width, taps, first, weight);
        case 3:
            return ApplyTaps<kChannels, 3>(in, out, width, taps, first, weight);
        case 4:
            return ApplyTaps<kChannels, 4>(in, out, width, taps, first, weight);
        default:
            return ApplyTaps<kChannels, 0>(in, out, width, taps, first, weight);
    }
}

}  // namespace

// Area-averages one row of srcWidth samples per channel into g.width by the plan.
void CPageScaler::HorizontalPass(const uint8_t* in, uint8_t* out, int ch, const ScaleGeometry& g) const {
    if (m_plan.identity) {
        std::memcpy(out, in, size_t(g.srcWidth) * ch);
        return;
    }
    if (ch == 1)
        ApplyPlan<1>(in, out, g.width, m_plan.taps, m_plan.first.data(), m_plan.tapWeight.data());
    else
        ApplyPlan<3>(in, out, g.width, m_plan.taps, m_plan.first.data(), m_plan.tapWeight.data());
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
        Reserve(kOutput, outSamples + 64) != 0 || Reserve(kAccum, (srcSamples + 64) * sizeof(int)) != 0 ||
        BuildPlan(g) != 0)
        return kScaleFailed;
    if (ch == 1) {
        std::memset(m_slots[kAccum].data, 0, (srcSamples + 64) * sizeof(int));
    } else {
        int* acc = reinterpret_cast<int*>(m_slots[kAccum].data);
        std::fill(acc, acc + srcSamples, kHalf);
    }

    m_bitRow = nullptr;
    VerticalState v;
    v.rem = g.stepY;
    for (int oy = 0; oy < g.height; ++oy) {
        const uint8_t* avgRow = ch == 1 && g.height != s.height ? NextAveragedBitRow(s, g, &v)
                                                                : NextAveragedRow(s, g, srcSamples, &v);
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

// The vertical pass's order of rows and weights, whatever the depth. Each source row covers
// stepY parts of an output row; rem is what the current source row has not yet given. Calls
// read() to step to the next source row and add(weight) to add the current row with that
// weight; returns the weight the current row takes in the finished output row.
template <typename Read, typename Add>
int CPageScaler::VerticalWeights(const ScaleGeometry& g, VerticalState* v, Read read, Add add) {
    int w = kOne;
    if (v->rem >= kOne) {
        if (v->need) read();
    } else {
        int room = kOne;
        do {
            const int weight = v->rem;
            if (v->need) read();
            add(weight);
            v->need = true;
            room -= weight;
            v->rem = g.stepY;
        } while (v->rem < room);  // ends: stepY is at least 1, so room shrinks every turn
        read();
        w = room;
    }
    v->need = false;
    v->rem -= w;
    if (v->rem == 0) {
        v->rem = g.stepY;
        v->need = true;
    }
    return w;
}

// Area-averages the source rows that one output row covers, one byte a sample.
const uint8_t* CPageScaler::NextAveragedRow(const ScaleSource& s, const ScaleGeometry& g, size_t samples,
                                            VerticalState* v) {
    const uint8_t* expanded = m_slots[kExpanded].data;
    if (g.height == s.height) {
        ReadRow(s, v);
        return expanded;
    }
    int* acc = reinterpret_cast<int*>(m_slots[kAccum].data);
    const int w = VerticalWeights(
        g, v, [&] { ReadRow(s, v); },
        [&](int weight) {
            for (size_t i = 0; i < samples; ++i) acc[i] += expanded[i] * weight;
        });
    uint8_t* averaged = m_slots[kAveraged].data;
    for (size_t i = 0; i < samples; ++i) {
        averaged[i] = Average(acc[i] + expanded[i] * w);
        acc[i] = kHalf;
    }
    return averaged;
}

// The same for a bilevel source, whole bytes at a time: a pixel is 0 or 255, so what it adds
// up to is 255 times the weights of the rows where its bit is set, and those weights (4096 an
// output row at most) are summed in 16 bits through the byte table's masks.
const uint8_t* CPageScaler::NextAveragedBitRow(const ScaleSource& s, const ScaleGeometry& g,
                                               VerticalState* v) {
    auto* weights = reinterpret_cast<uint16_t*>(m_slots[kAccum].data);
    const size_t bytes = (size_t(s.width) + 7) / 8;
    const uint8_t* row = m_bitRow;
    const int w = VerticalWeights(
        g, v,
        [&] {
            // When the source rows are used up, the last row read keeps standing in.
            if (v->rowsRead < s.height) row = m_bitRow = s.bits + int64_t(v->rowsRead++) * s.rowBytes;
        },
        [&](int weight) { AddBitRow(row, bytes, uint16_t(weight), weights); });
    uint8_t* averaged = m_slots[kAveraged].data;
    FinishBitRow(row, bytes, uint16_t(w), weights, averaged);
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

int CPageScaler::Scale(PageRecord* src, PageRecord* dst, int width, int height, int flags) {
    if (src == nullptr || dst == nullptr || src == dst) return kScaleFailed;
    const int bpp = src->bitsPerPixel == 0 ? 8 : src->bitsPerPixel;
    if (src->bits == nullptr || !GdiValidBitCount(bpp)) return kScaleFailed;
    if (src->width >= 1 && int64_t(src->rowBytes) < DibRowBytes(bpp, src->width)) return kScaleFailed;
    ScaleGeometry g;
    int rc = (flags & kScaleExactBox) != 0 ? ScaleExactBox(src->width, src->height, width, height, &g)
                                           : ScaleFitBox(src->width, src->height, width, height, &g);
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
