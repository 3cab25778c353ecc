#include "core/imaging/bilevel_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/imaging/dib.h"
#include "core/imaging/page_scale.h"

namespace {

// Output index i of d covers source indexes [first[i], first[i + 1]) of s, at least one.
std::vector<int> SourceStarts(int s, int d) {
    std::vector<int> first(static_cast<size_t>(d) + 1);
    for (int i = 0; i <= d; ++i) first[size_t(i)] = int(int64_t(i) * s / d);
    for (int i = 0; i < d; ++i) {
        if (first[size_t(i)] >= s) first[size_t(i)] = s - 1;
    }
    first[size_t(d)] = s;
    return first;
}

bool AnyBlack(const uint8_t* row, int from, int to) {
    for (int x = from; x < to; ++x) {
        if ((row[x >> 3] >> (7 - (x & 7))) & 1) return true;
    }
    return false;
}

bool AllWhite(const uint8_t* row, int bytes) {
    for (int b = 0; b < bytes; ++b) {
        if (row[b] != 0) return false;
    }
    return true;
}

// One output row from one source row with black as 1; the bytes of a white stretch are
// skipped whole, which is most of a document page.
void ScaleRow(const uint8_t* row, const std::vector<int>& cols, int dw, uint8_t* out) {
    const int outBytes = (dw + 7) / 8;
    for (int b = 0; b < outBytes; ++b) {
        const int x0 = b * 8;
        const int x1 = std::min(x0 + 8, dw);
        const int from = cols[size_t(x0)];
        const int to = std::max(from + 1, cols[size_t(x1)]);
        if (AllWhite(row + (from >> 3), ((to - 1) >> 3) - (from >> 3) + 1)) {
            out[b] = 0;
            continue;
        }
        uint8_t v = 0;
        for (int x = x0; x < x1; ++x) {
            const int s0 = cols[size_t(x)];
            const int s1 = std::max(s0 + 1, cols[size_t(x) + 1]);
            if (AnyBlack(row, s0, s1)) v |= uint8_t(0x80u >> (x - x0));
        }
        out[b] = v;
    }
}

}  // namespace

void BilevelScaleRows(const uint8_t* bits, int sw, int sh, int rowBytes, bool blackIsOne, uint8_t* out, int dw,
                      int dh, int outRowBytes) {
    const std::vector<int> cols = SourceStarts(sw, dw);
    const std::vector<int> rows = SourceStarts(sh, dh);
    const int srcBytes = (sw + 7) / 8;
    const int outBytes = (dw + 7) / 8;
    const uint8_t flip = blackIsOne ? 0 : 0xFF;
    // The source rows of the current output row ORed, black as 1; a spare byte so that the
    // last byte's test never reads past it.
    std::vector<uint8_t> merged(static_cast<size_t>(srcBytes) + 1);
    int lastFrom = -1;
    int lastTo = -1;
    const uint8_t* lastOut = nullptr;
    for (int j = 0; j < dh; ++j) {
        const int from = rows[size_t(j)];
        const int to = std::max(from + 1, rows[size_t(j) + 1]);
        // Output row j counts from the top like the source rows; memory rows are bottom-up.
        uint8_t* dst = out + int64_t(dh - 1 - j) * outRowBytes;
        if (from == lastFrom && to == lastTo && lastOut != nullptr) {
            std::memcpy(dst, lastOut, size_t(outBytes));
        } else {
            std::fill(merged.begin(), merged.end(), uint8_t(0));
            for (int y = from; y < to; ++y) {
                const uint8_t* row = bits + int64_t(sh - 1 - y) * rowBytes;
                for (int b = 0; b < srcBytes; ++b) merged[size_t(b)] |= uint8_t(row[b] ^ flip);
            }
            // Padding bits past the last column are not the page's.
            if (sw % 8 != 0) merged[size_t(srcBytes) - 1] &= uint8_t(0xFFu << (8 - sw % 8));
            if (AllWhite(merged.data(), srcBytes)) {
                std::memset(dst, 0, size_t(outBytes));
            } else {
                ScaleRow(merged.data(), cols, dw, dst);
            }
        }
        if (flip != 0 && !(from == lastFrom && to == lastTo)) {
            for (int b = 0; b < outBytes; ++b) dst[b] ^= flip;
        }
        lastFrom = from;
        lastTo = to;
        lastOut = dst;
    }
}

int BilevelScale(const PageRecord* src, PageRecord* dst, int width, int height) {
    if (src == nullptr || dst == nullptr || src == dst) return kScaleFailed;
    if (width < 1 || height < 1) return kDibErrSizeEmpty;
    if (src->bitsPerPixel != 1 || src->bits == nullptr || src->width < 1 || src->height < 1 ||
        int64_t(src->rowBytes) < DibRowBytes(1, src->width))
        return kScaleFailed;
    if (src->palette == nullptr || src->paletteEntries < 2) return kScaleNoPalette;
    if (DibImageBytes(1, width, height) < 0) return kDibErrTooLarge;
    int rc = DibInit(src->hdcOwner, dst);
    if (rc != 0) return rc;
    dst->width = width;
    dst->height = height;
    dst->bitsPerPixel = 1;
    rc = DibAllocInfo(dst, kDibBitsHeap);
    if (rc != 0) return rc;
    if (dst->bits == nullptr || dst->palette == nullptr) return kScaleFailed;
    dst->palette[0] = src->palette[0];
    dst->palette[1] = src->palette[1];
    const RgbQuad& p0 = src->palette[0];
    const RgbQuad& p1 = src->palette[1];
    const bool blackIsOne = int(p1.red) + p1.green + p1.blue < int(p0.red) + p0.green + p0.blue;
    BilevelScaleRows(src->bits, src->width, src->height, src->rowBytes, blackIsOne, dst->bits, width, height,
                     dst->rowBytes);
    return 0;
}
