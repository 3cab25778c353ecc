// The two-pass quantizer: a histogram of the image, a median-cut palette of up to 256
// colours fitted to it, then Floyd-Steinberg with error limiting through a lazily filled
// inverse-colour cache. After the Independent JPEG Group's two-pass design.
#include <algorithm>
#include <cstring>

#include "core/imaging/dib.h"
#include "core/imaging/quant_common.h"
#include "core/imaging/quantize.h"

namespace {

constexpr int kMaxColors = 256;
// Histogram cells: red and blue keep 5 bits, green 6 (the eye tells greens apart best).
constexpr int kR = 32, kG = 64, kB = 32;
constexpr int kShiftR = 3, kShiftG = 2, kShiftB = 3;
// Distance weights of the components.
constexpr int kScaleR = 2, kScaleG = 3, kScaleB = 1;
// Inverse-colour cache blocks: 4 x 8 x 4 cells.
constexpr int kBlockR = 4, kBlockG = 8, kBlockB = 4;

using Hist = uint16_t;
using HistPlane = Hist[kG][kB];  // one red value: 64 x 32 counters = 4096 bytes

struct Box {
    int min[3];
    int max[3];
    int64_t volume;
    int64_t cells;  // occupied cells
};

struct TwoPass {
    HistPlane** hist = nullptr;  // [red] -> plane
    Box* boxes = nullptr;
    uint8_t** map = nullptr;    // [component] -> 256 values (R, G, B)
    int16_t* errors = nullptr;  // (width + 2) x 3
    int colors = 0;
};

Hist& Cell(const TwoPass& q, int r, int g, int b) {
    return (*q.hist[r])[g][b];
}

// Shrinks a box to its occupied cells, then recomputes its volume and occupied cells.
void UpdateBox(const TwoPass& q, Box* box) {
    auto occupied = [&](int axis, int v) {
        int lo[3] = {box->min[0], box->min[1], box->min[2]};
        int hi[3] = {box->max[0], box->max[1], box->max[2]};
        lo[axis] = hi[axis] = v;
        for (int r = lo[0]; r <= hi[0]; ++r)
            for (int g = lo[1]; g <= hi[1]; ++g)
                for (int b = lo[2]; b <= hi[2]; ++b)
                    if (Cell(q, r, g, b) != 0) return true;
        return false;
    };
    for (int axis = 0; axis < 3; ++axis) {
        while (box->min[axis] < box->max[axis] && !occupied(axis, box->min[axis])) ++box->min[axis];
        while (box->max[axis] > box->min[axis] && !occupied(axis, box->max[axis])) --box->max[axis];
    }
    const int64_t d0 = int64_t(box->max[0] - box->min[0]) * (kScaleR << kShiftR);
    const int64_t d1 = int64_t(box->max[1] - box->min[1]) * (kScaleG << kShiftG);
    const int64_t d2 = int64_t(box->max[2] - box->min[2]) * (kScaleB << kShiftB);
    box->volume = d0 * d0 + d1 * d1 + d2 * d2;
    box->cells = 0;
    for (int r = box->min[0]; r <= box->max[0]; ++r)
        for (int g = box->min[1]; g <= box->max[1]; ++g)
            for (int b = box->min[2]; b <= box->max[2]; ++b)
                if (Cell(q, r, g, b) != 0) ++box->cells;
}

// While boxes remain to be made: split the most populous box (by occupied cells) during the
// first half, the largest box after, across its longest weighted axis.
int MedianCut(const TwoPass& q, int count) {
    while (count < kMaxColors) {
        Box* pick = nullptr;
        int64_t best = 0;
        for (int i = 0; i < count; ++i) {
            Box* b = &q.boxes[i];
            const int64_t key = count * 2 <= kMaxColors ? (b->volume > 0 ? b->cells : 0) : b->volume;
            if (key > best) {
                best = key;
                pick = b;
            }
        }
        if (pick == nullptr) break;
        Box* other = &q.boxes[count];
        *other = *pick;
        const int64_t len[3] = {int64_t(pick->max[0] - pick->min[0]) * (kScaleR << kShiftR),
                                int64_t(pick->max[1] - pick->min[1]) * (kScaleG << kShiftG),
                                int64_t(pick->max[2] - pick->min[2]) * (kScaleB << kShiftB)};
        int axis = 1;  // green first, then red, then blue, each only when strictly longer
        if (len[0] > len[axis]) axis = 0;
        if (len[2] > len[axis]) axis = 2;
        const int mid = (pick->min[axis] + pick->max[axis]) / 2;
        pick->max[axis] = mid;
        other->min[axis] = mid + 1;
        UpdateBox(q, pick);
        UpdateBox(q, other);
        ++count;
    }
    return count;
}

// A box's colour: the count-weighted mean of its cells' centres, rounded.
void BoxColor(const TwoPass& q, const Box& box, int index) {
    int64_t total = 0, sum[3] = {0, 0, 0};
    for (int r = box.min[0]; r <= box.max[0]; ++r)
        for (int g = box.min[1]; g <= box.max[1]; ++g)
            for (int b = box.min[2]; b <= box.max[2]; ++b) {
                const int64_t n = Cell(q, r, g, b);
                if (n == 0) continue;
                total += n;
                sum[0] += ((r << kShiftR) + (1 << kShiftR) / 2) * n;
                sum[1] += ((g << kShiftG) + (1 << kShiftG) / 2) * n;
                sum[2] += ((b << kShiftB) + (1 << kShiftB) / 2) * n;
            }
    for (int c = 0; c < 3; ++c) q.map[c][index] = uint8_t(total > 0 ? (sum[c] + total / 2) / total : 0);
}

// Fills the cache for the whole 4 x 8 x 4 block of cells around (r, g, b): candidates are
// narrowed to those that can be nearest anywhere in the block, then each cell centre takes
// the candidate with the smallest weighted distance (lowest index on a tie).
void FillInverseBlock(const TwoPass& q, int r, int g, int b) {
    r -= r % kBlockR;
    g -= g % kBlockG;
    b -= b % kBlockB;
    const int lo[3] = {(r << kShiftR) + 4, (g << kShiftG) + 2, (b << kShiftB) + 4};
    const int hi[3] = {lo[0] + ((kBlockR - 1) << kShiftR), lo[1] + ((kBlockG - 1) << kShiftG),
                       lo[2] + ((kBlockB - 1) << kShiftB)};
    static constexpr int kScale[3] = {kScaleR, kScaleG, kScaleB};
    int64_t minDist[kMaxColors];
    int64_t minMax = INT64_MAX;
    for (int i = 0; i < q.colors; ++i) {
        int64_t dmin = 0, dmax = 0;
        for (int c = 0; c < 3; ++c) {
            const int x = q.map[c][i];
            const int centre = (lo[c] + hi[c]) >> 1;
            int64_t near = 0;
            if (x < lo[c])
                near = int64_t(x - lo[c]) * kScale[c];
            else if (x > hi[c])
                near = int64_t(x - hi[c]) * kScale[c];
            const int64_t far = int64_t(x <= centre ? x - hi[c] : x - lo[c]) * kScale[c];
            dmin += near * near;
            dmax += far * far;
        }
        minDist[i] = dmin;
        minMax = std::min(minMax, dmax);
    }
    int candidates[kMaxColors];
    int n = 0;
    for (int i = 0; i < q.colors; ++i)
        if (minDist[i] <= minMax) candidates[n++] = i;
    for (int ir = 0; ir < kBlockR; ++ir)
        for (int ig = 0; ig < kBlockG; ++ig)
            for (int ib = 0; ib < kBlockB; ++ib) {
                const int cr = lo[0] + (ir << kShiftR), cg = lo[1] + (ig << kShiftG),
                          cb = lo[2] + (ib << kShiftB);
                int64_t bestDist = INT64_MAX;
                int bestIndex = 0;
                for (int k = 0; k < n; ++k) {
                    const int i = candidates[k];
                    const int64_t dr = int64_t(cr - q.map[0][i]) * kScaleR;
                    const int64_t dg = int64_t(cg - q.map[1][i]) * kScaleG;
                    const int64_t db = int64_t(cb - q.map[2][i]) * kScaleB;
                    const int64_t d = dr * dr + dg * dg + db * db;
                    if (d < bestDist) {
                        bestDist = d;
                        bestIndex = i;
                    }
                }
                Cell(q, r + ir, g + ig, b + ib) = Hist(bestIndex + 1);
            }
}

// Error limiting: small errors pass, medium ones are halved beyond 16, large ones stop at 32,
// so a flat area next to an edge does not smear.
int LimitError(int e) {
    const int a = e < 0 ? -e : e;
    const int l = a < 16 ? a : (a < 48 ? 16 + (a - 16) / 2 : 32);
    return e < 0 ? -l : l;
}

int DitherRows(TwoPass& q, const PageRecord* src, PageRecord* dst) {
    const int width = src->width;
    bool odd = false;
    for (int row = 0; row < src->height; ++row, odd = !odd) {
        const uint8_t* in = src->bits + int64_t(row) * src->rowBytes;
        uint8_t* out = dst->bits + int64_t(row) * dst->rowBytes;
        const int dir = odd ? -1 : 1;
        int x = odd ? width - 1 : 0;
        int16_t* e = odd ? q.errors + (int64_t(width) + 1) * 3 : q.errors;
        int cur[3] = {0, 0, 0}, belowErr[3] = {0, 0, 0}, bPrevErr[3] = {0, 0, 0};
        for (int n = 0; n < width; ++n, x += dir, e += 3 * dir) {
            for (int c = 0; c < 3; ++c) {
                cur[c] = LimitError((cur[c] + e[3 * dir + c] + 8) >> 4);
                cur[c] = QuantClampSample(cur[c] + in[3 * x + c]);
            }
            Hist* cell = &Cell(q, cur[0] >> kShiftR, cur[1] >> kShiftG, cur[2] >> kShiftB);
            if (*cell == 0) FillInverseBlock(q, cur[0] >> kShiftR, cur[1] >> kShiftG, cur[2] >> kShiftB);
            if (*cell == 0 || *cell > q.colors) return kQuantizeCacheBroken;
            const int pix = *cell - 1;
            out[x] = uint8_t(pix);
            for (int c = 0; c < 3; ++c) {
                cur[c] -= q.map[c][pix];
                const int bNextErr = cur[c];
                const int delta = cur[c] * 2;
                cur[c] += delta;  // 3 x error
                e[c] = int16_t(bPrevErr[c] + cur[c]);
                cur[c] += delta;  // 5 x error
                bPrevErr[c] = belowErr[c] + cur[c];
                belowErr[c] = bNextErr;
                cur[c] += delta;  // 7 x error
            }
        }
        for (int c = 0; c < 3; ++c) e[c] = int16_t(bPrevErr[c]);
    }
    return 0;
}

void CountColors(TwoPass& q, const PageRecord* src) {
    for (int row = 0; row < src->height; ++row) {
        const uint8_t* p = src->bits + int64_t(row) * src->rowBytes;
        for (int x = 0; x < src->width; ++x, p += 3) {
            Hist& h = Cell(q, p[0] >> kShiftR, p[1] >> kShiftG, p[2] >> kShiftB);
            if (h != 0xFFFF) ++h;  // a counter stops at 65535 instead of wrapping to 0
        }
    }
}

}  // namespace

int QuantizeTwoPass(ReduceJob* job) {
    int rc = QuantStartJob(job);  // samples are read as R, G, B from here on
    if (rc != 0) return rc;
    PageRecord* src = job->source;
    PageRecord* dst = job->target;

    CQuantArena arena;
    TwoPass q;
    rc = arena.AllocArray(int32_t(sizeof(HistPlane)), kR, reinterpret_cast<void***>(&q.hist));
    if (rc == 0) rc = arena.Alloc(kMaxColors, sizeof(Box), reinterpret_cast<void**>(&q.boxes));
    if (rc == 0) rc = arena.AllocArray(kMaxColors, 3, reinterpret_cast<void***>(&q.map));
    if (rc == 0)
        rc = arena.Alloc((int64_t(src->width) + 2) * 3, sizeof(int16_t), reinterpret_cast<void**>(&q.errors));
    if (rc != 0) return rc;

    CountColors(q, src);
    q.boxes[0] = Box{{0, 0, 0}, {kR - 1, kG - 1, kB - 1}, 0, 0};
    UpdateBox(q, &q.boxes[0]);
    q.colors = MedianCut(q, 1);
    for (int i = 0; i < q.colors; ++i) BoxColor(q, q.boxes[i], i);

    for (int r = 0; r < kR; ++r)
        std::memset(q.hist[r], 0, sizeof(HistPlane));  // now the inverse-colour cache
    rc = DitherRows(q, src, dst);
    if (rc != 0) return rc;
    QuantWritePalette(dst, q.map[0], q.map[1], q.map[2], q.colors);
    return 0;
}
