#include "core/imaging/bilevel_shrink.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "core/imaging/bilevel_scale.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"

namespace {

// Which bytes and bits of a source row one output column covers.
struct ColumnSpan {
    int firstByte = 0;
    int lastByte = 0;  // inclusive
    uint8_t firstMask = 0;
    uint8_t lastMask = 0;
    int width = 0;  // source columns covered
};

// Output column i covers source columns [i * sw / dw, (i + 1) * sw / dw), at least one.
void SourceRange(int i, int s, int d, int* from, int* to) {
    *from = int(int64_t(i) * s / d);
    *to = std::max(*from + 1, int(int64_t(i + 1) * s / d));
    *to = std::min(*to, s);
    if (*from >= *to) *from = *to - 1;
}

std::vector<ColumnSpan> ColumnSpans(int sw, int dw) {
    std::vector<ColumnSpan> spans(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i) {
        int x0 = 0, x1 = 0;
        SourceRange(i, sw, dw, &x0, &x1);
        ColumnSpan& c = spans[size_t(i)];
        c.firstByte = x0 / 8;
        c.lastByte = (x1 - 1) / 8;
        c.firstMask = uint8_t(0xFFu >> (x0 % 8));
        c.lastMask = uint8_t(0xFFu << (7 - (x1 - 1) % 8));
        if (c.firstByte == c.lastByte) c.firstMask &= c.lastMask;
        c.width = x1 - x0;
    }
    return spans;
}

int CountOnes(const uint8_t* row, const ColumnSpan& c) {
    int n = std::popcount(unsigned(row[c.firstByte] & c.firstMask));
    if (c.lastByte == c.firstByte) return n;
    for (int b = c.firstByte + 1; b < c.lastByte; ++b) n += std::popcount(unsigned(row[b]));
    return n + std::popcount(unsigned(row[c.lastByte] & c.lastMask));
}

}  // namespace

void BilevelShrinkRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne, uint8_t* out,
                       int dw, int dh, int outRowBytes) {
    const std::vector<ColumnSpan> spans = ColumnSpans(sw, dw);
    std::vector<int64_t> black(static_cast<size_t>(dw));
    // A one-pixel line crossing a block of s x s source pixels blackens 1/s of it: the boost
    // of s/2 brings it to half dark. Sparse dots stay light; dense strokes saturate to black.
    const double boost = std::max(1.0, std::max(double(sw) / dw, double(sh) / dh) / 2.0);
    for (int j = 0; j < dh; ++j) {
        int y0 = 0, y1 = 0;
        SourceRange(j, sh, dh, &y0, &y1);
        std::fill(black.begin(), black.end(), 0);
        for (int y = y0; y < y1; ++y) {
            // Output row j counts from the top like y; memory rows are bottom-up.
            const uint8_t* row = bits + int64_t(sh - 1 - y) * rowBytes;
            for (int i = 0; i < dw; ++i) black[size_t(i)] += CountOnes(row, spans[size_t(i)]);
        }
        uint8_t* dst = out + int64_t(dh - 1 - j) * outRowBytes;
        for (int i = 0; i < dw; ++i) {
            const int64_t area = int64_t(spans[size_t(i)].width) * (y1 - y0);
            const int64_t ones = black[size_t(i)];
            const int64_t dark = blackIsOne ? ones : area - ones;
            const double level = std::min(1.0, double(dark) / area * boost);
            dst[i] = uint8_t(255 - int(level * 255.0 + 0.5));
        }
    }
}

int BilevelShrink(const PageRecord* src, PageRecord* dst, int width, int height) {
    const int rc = BilevelPrepare(src, dst, width, height, 8, kDibBitsSection);
    if (rc != 0) return rc;
    for (int i = 0; i < 256; ++i) dst->palette[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    BilevelShrinkRows(src->bits, src->width, src->height, src->rowBytes, BilevelBlackIsOne(*src), dst->bits,
                      width, height, dst->rowBytes);
    return 0;
}
