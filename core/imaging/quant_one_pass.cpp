// The one-pass quantizer: a fixed colour cube with Floyd-Steinberg error diffusion, after
// the Independent JPEG Group's one-pass design, with the program's fixed settings.
#include "core/imaging/dib.h"
#include "core/imaging/quant_common.h"
#include "core/imaging/quantize.h"

namespace {

constexpr int kDesiredColors = 236;  // 256 less the 20 static colours of a palette display
constexpr int kComponents = 3;

struct CubeTables {
    int levels[kComponents] = {};
    int colors = 0;
    int stride[kComponents] = {};          // colour index stride of each component (R, G, B)
    uint8_t value[kComponents][256] = {};  // component value of each level
    int index[kComponents][256] = {};      // level of each input value x stride
    int chosen[kComponents][256] = {};     // value of the level that each input value maps to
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
            const int product =
                t->levels[0] * t->levels[1] * t->levels[2] / t->levels[c] * (t->levels[c] + 1);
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
            t->chosen[c][v] = t->value[c][j];
        }
    }
    return 0;
}

// Floyd-Steinberg over one row, errors in 1/16 units, each component on its own (the cube
// is separable). The walk goes left to right on even rows and right to left on odd ones;
// each component's error row holds width + 2 entries. The three components go through the
// row together only so that their independent chains overlap in the processor.
void DitherRow(const uint8_t* in, uint8_t* out, int16_t* const* err, int width, bool odd,
               const CubeTables& t) {
    const int dir = odd ? -1 : 1;
    int x = odd ? width - 1 : 0;
    int64_t pos = odd ? int64_t(width) + 1 : 0;
    int cur[kComponents] = {};       // 7/16 of the previous pixel's error, carried along the row
    int belowErr[kComponents] = {};  // error for the pixel below the previous one
    int bPrevErr[kComponents] = {};  // error for the pixel below and behind
    for (int n = 0; n < width; ++n, x += dir, pos += dir) {
        int pix = 0;
        for (int c = 0; c < kComponents; ++c) {
            int16_t* e = err[c] + pos;
            int v = (cur[c] + e[dir] + 8) >> 4;
            v = QuantClampSample(v + in[3 * x + c]);
            pix += t.index[c][v];
            v -= t.chosen[c][v];
            const int delta = v * 2;
            e[0] = int16_t(bPrevErr[c] + v + delta);    // 3 x error
            bPrevErr[c] = belowErr[c] + v + 2 * delta;  // 5 x error
            belowErr[c] = v;                            // 1 x error
            cur[c] = v + 3 * delta;                     // 7 x error
        }
        out[x] = uint8_t(pix);
    }
    for (int c = 0; c < kComponents; ++c) err[c][pos] = int16_t(bPrevErr[c]);
}

}  // namespace

int QuantizeOnePass(ReduceJob* job) {
    int rc = QuantStartJob(job);  // samples are read as R, G, B from here on
    if (rc != 0) return rc;
    PageRecord* src = job->source;
    PageRecord* dst = job->target;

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
        DitherRow(in, out, errors, width, odd, *t);
        odd = !odd;
    }

    uint8_t map[kComponents][256] = {};
    for (int i = 0; i < t->colors; ++i)
        for (int c = 0; c < kComponents; ++c) map[c][i] = t->value[c][(i / t->stride[c]) % t->levels[c]];
    QuantWritePalette(dst, map[0], map[1], map[2], t->colors);
    return 0;
}
