// Transform costs on an A4 page at 300 dpi (2480 x 3508), built in memory: fitting into the
// 1000 x 1400 box the page window uses, a quarter turn, and the 24 -> 8 bit reduction with
// both quantizers. A plain copy of the same page is the baseline the ratios read against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "core/imaging/color_reduce.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_rotate.h"
#include "core/imaging/page_scale.h"
#include "core/imaging/quantize.h"
#include "core/tiff/page_record.h"
#include "platform/gdi.h"

namespace {

constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

// A page with text-like content: short runs of ink on paper (bilevel), or a smooth picture.
class BenchPage {
public:
    explicit BenchPage(int bpp) {
        DibInit(GdiScreenDevice(), &rec);
        rec.width = kA4Width;
        rec.height = kA4Height;
        rec.bitsPerPixel = bpp;
        if (DibAllocInfo(&rec, kDibBitsSection) != 0) return;
        std::mt19937 gen(7);
        for (int i = 0; i < rec.paletteEntries; ++i) {
            const uint8_t v = uint8_t(i * 255 / (rec.paletteEntries - 1));
            rec.palette[i] = RgbQuad{v, v, v, 0};
        }
        for (int y = 0; y < kA4Height; ++y) {
            uint8_t* row = rec.bits + int64_t(y) * rec.rowBytes;
            if (bpp == 1) {
                for (int b = 0; b < rec.rowBytes; ++b)
                    row[b] = (y % 40 < 30 && gen() % 3 == 0) ? uint8_t(gen()) : 0;
            } else {
                for (int b = 0; b < rec.rowBytes; ++b) row[b] = uint8_t((b * 3 + y) / 11 + gen() % 8);
            }
        }
        ok = true;
    }
    ~BenchPage() { DibFree(&rec); }
    PageRecord rec;
    bool ok = false;
};

void BM_CopyPage(benchmark::State& state) {
    BenchPage page(int(state.range(0)));
    std::vector<uint8_t> copy(size_t(page.rec.rowBytes) * kA4Height);
    for (auto _ : state) {
        std::memcpy(copy.data(), page.rec.bits, copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyPage)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_FitIntoBox(benchmark::State& state) {
    BenchPage page(int(state.range(0)));
    if (!page.ok) return state.SkipWithError("page not made");
    CPageScaler scaler;
    for (auto _ : state) {
        PageRecord out;
        if (scaler.Scale(&page.rec, &out, 1000, 1400, 0) != 0) state.SkipWithError("scale failed");
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
    }
}
BENCHMARK(BM_FitIntoBox)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_RotateQuarter(benchmark::State& state) {
    BenchPage page(int(state.range(0)));
    if (!page.ok) return state.SkipWithError("page not made");
    for (auto _ : state) {
        PageRecord out;
        if (PageRotate(&page.rec, &out, 90) != 0) state.SkipWithError("rotate failed");
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
    }
}
BENCHMARK(BM_RotateQuarter)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// Method 1 (one-pass cube) and 2 (median cut). The quantizers swap red and blue of the
// source in place, which changes the colours between runs but not the work.
void BM_Reduce24To8(benchmark::State& state) {
    BenchPage page(24);
    PageRecord target;
    DibInit(GdiScreenDevice(), &target);
    target.width = kA4Width;
    target.height = kA4Height;
    target.bitsPerPixel = 8;
    if (!page.ok || DibAllocInfo(&target, kDibBitsSection) != 0) return state.SkipWithError("page not made");
    ReduceJob job;
    job.kind = kReduceKindInMemory;
    job.source = &page.rec;
    job.target = &target;
    job.method = int(state.range(0));
    job.targetBits = 8;
    for (auto _ : state) {
        if (DibReduce(&job) != 0) state.SkipWithError("reduce failed");
        benchmark::DoNotOptimize(target.bits);
    }
    DibFree(&target);
}
BENCHMARK(BM_Reduce24To8)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
