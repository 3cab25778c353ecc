/*
 * Maps display positions to source pixels for one axis at a time, then builds the visible RGB rows
 * from the two maps.
 */
#include "display/page/page_paint.h"

#include <algorithm>
#include <cstring>

std::vector<int> NearestSourceIndexes(int64_t first, int n, int64_t d, int s) {
    std::vector<int> map(size_t(std::max(0, n)));
    if (d < 1 || s < 1) return map;
    for (int i = 0; i < n; ++i) {
        // Positions outside the display size repeat its edge pixel. With d 300 and s 100,
        // positions 4, 5 and 6 give 1, 1 and 2.
        const int64_t at = std::clamp<int64_t>(first + i, 0, d - 1);
        map[size_t(i)] = int(std::min<int64_t>(at * s / d, s - 1));
    }
    return map;
}

void ExpandNearest(const uint8_t* src, int64_t srcStride, const std::vector<int>& xs,
                   const std::vector<int>& ys, uint8_t* out, int64_t outStride) {
    if (xs.empty() || ys.empty()) return;
    const int x0 = xs.front();
    const int y0 = ys.front();
    const size_t rowBytes = xs.size() * 3;
    for (size_t j = 0; j < ys.size(); ++j) {
        uint8_t* dst = out + int64_t(j) * outStride;
        if (j > 0 && ys[j] == ys[j - 1]) {
            std::memcpy(dst, dst - outStride, rowBytes);
            continue;
        }
        // The maps hold page indexes while src starts at the view's first pixel, hence the
        // subtraction.
        const uint8_t* row = src + int64_t(ys[j] - y0) * srcStride;
        for (size_t i = 0; i < xs.size(); ++i) {
            const uint8_t* p = row + size_t(xs[i] - x0) * 3;
            dst[3 * i] = p[0];
            dst[3 * i + 1] = p[1];
            dst[3 * i + 2] = p[2];
        }
    }
}
