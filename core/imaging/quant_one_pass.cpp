// The one-pass quantizer: a fixed colour cube with Floyd-Steinberg error diffusion, after
// the Independent JPEG Group's one-pass design, with the program's fixed settings.
#include "core/imaging/quantize.h"

#include <cstring>

#include "core/imaging/dib.h"
#include "core/imaging/quant_common.h"

namespace {

constexpr int kDesiredColors = 236;  // 256 less the 20 static colours of a palette display
constexpr int kComponents = 3;

struct CubeTables {
    int levels[kComponents] = {};
    int colors = 0;
    int stride[kComponents] = {};      // colour index stride of each component (R, G, B)
    uint8_t value[kComponents][256] = {};   // component value of each level
    int index[kComponents][256] = {};  // level of each input value x stride
};

// Levels per component: the largest n with n^3 <= desired, then one more level for green,
// red and blue in turn while the product still fits (with 236 none fits: 6 x 6 x 6).
int BuildCube(CubeTables* t) {
    int n = 1;
    while ((n + 1) * (n + 1) * (n + 1) <= kDesiredColors) ++n;
    for (int& l : t->levels) l = n;
    static constexpr int kOrder[kComponents] = {1, 0, 2};  // green, red, blue
    for (bool changed = true; changed;) {
        changed = false;
        for (int c : kOrder) {
            const int product = t->levels[0] * t->levels[1] * t->levels[2] / t->levels[c] * (t->levels[c] + 1);
            if (product > kDesiredColors) break;
            ++t->levels[c];
            changed = true;
        }
    }
    t->colors = t->levels[0] * t->levels[1] * t->levels[2];
    if (t->colors > 256) return kQuantizeTooManyColors;
    t->stride[2] = 1;
    t->stride[1] = t->levels[2];
    t->stride[0] = t->levels[1] * t->levels[2];
    for (int c = 0; c < kComponents; ++c) {
        const int top = t->levels[c] - 1;
        for (int j = 0; j <= top; ++j) t->value[c][j] = uint8_t((j * 255 + top / 2) / top);
        // Level j takes the input values up to half way to the next level's value.
        int j = 0;
        int limit = (255 + top) / (2 * top);
        for (int v = 0; v < 256; ++v) {
            while (v > limit) limit = ((2 * ++j + 1) * 255 + top) / (2 * top);
            t->index[c][v] = j * t->stride[c];
        }
    }
    return 0;
}

// Floyd-Steinberg over one component of one row, errors in 1/16 units. The walk goes left
// to right on even rows and right to left on odd ones; `err` holds width + 2 entries.
void DitherComponent(const uint8_t* in, uint8_t* out, int16_t* err, int width, bool odd, int c,
                     const CubeTables& t) {
    int dir = 1;
    int x = 0;
    int16_t* e = err;
    if (odd) {
        dir = -1;
        x = width - 1;
        e = err + width + 1;
    }
    int cur = 0;       // 7/16 of the previous pixel's error, carried along the row
    int belowErr = 0;  // error for the pixel below the previous one
    int bPrevErr = 0;  // error for the pixel below and behind
    for (int n = 0; n < width; ++n, x += dir, e += dir) {
        cur = (cur + e[dir] + 8) >> 4;
        cur = QuantClampSample(cur + in[3 * x + c]);
        const int pix = t.index[c][cur];
        out[x] = uint8_t(out[x] + pix);
        cur -= t.value[c][pix / t.stride[c]];
        const int bNextErr = cur;
        const int delta = cur * 2;
        cur += delta;  // 3 x error
        e[0] = int16_t(bPrevErr + cur);
        cur += delta;  // 5 x error
        bPrevErr = belowErr + cur;
        belowErr = bNextErr;
        cur += delta;  // 7 x error
    }
    e[0] = int16_t(bPrevErr);
}

}  // namespace

int QuantizeOnePass(ReduceJob* job) {
    int rc = QuantCheckJob(job);
    if (rc != 0) return rc;
    PageRecord* src = job->source;
    PageRecord* dst = job->target;
    DibSwapRedBlue(src);  // samples are read as R, G, B from here on

    CQuantArena arena;
    CubeTables* t = nullptr;
    rc = arena.Alloc(1, sizeof(CubeTables), reinterpret_cast<void**>(&t));
    if (rc != 0) return rc;
    *t = CubeTables{};
    rc = BuildCube(t);
    if (rc != 0) return rc;
    const int width = src->width;
    int16_t* errors[kComponents] = {};
    for (int16_t*& e : errors) {
        rc = arena.Alloc(int64_t(width) + 2, sizeof(int16_t), reinterpret_cast<void**>(&e));
        if (rc != 0) return rc;
    }

    bool odd = false;
    for (int row = 0; row < src->height; ++row) {
        const uint8_t* in = src->bits + int64_t(row) * src->rowBytes;
        uint8_t* out = dst->bits + int64_t(row) * dst->rowBytes;
        std::memset(out, 0, size_t(width));
        for (int c = 0; c < kComponents; ++c) DitherComponent(in, out, errors[c], width, odd, c, *t);
        odd = !odd;
    }

    uint8_t map[kComponents][256] = {};
    for (int i = 0; i < t->colors; ++i)
        for (int c = 0; c < kComponents; ++c) map[c][i] = t->value[c][(i / t->stride[c]) % t->levels[c]];
    QuantWritePalette(dst, map[0], map[1], map[2], t->colors);
    return 0;
}
