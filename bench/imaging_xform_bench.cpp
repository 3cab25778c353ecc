// Transform costs on the A4 pages at 300 dpi that the load benchmark decodes (a G4 letter as
// 1 bit, an LZW grey page as 8 bits, a JPEG colour page as 24 bits): fitting into the
// 1000 x 1400 box the page window uses, a quarter turn, and the 24 -> 8 bit reduction with
// both quantizers. Each reports "x_libtiff": its time in multiples of libtiff alone decoding
// the same page, so the cost reads against the decode it follows.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/a4_pages.h"
#include "core/imaging/color_reduce.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "core/imaging/page_rotate.h"
#include "core/imaging/page_scale.h"
#include "platform/gdi.h"

using namespace bench_a4;

namespace {

// The page of `kind` as the engine hands it to the page window: full size, owning its pixels.
class DecodedPage {
public:
    explicit DecodedPage(Kind kind) {
        const Page& page = GetPage(kind);
        PageRecord listed = page.record;
        CPageImager engine;
        ok = engine.LoadPage(GdiScreenDevice(), page.path.c_str(), &listed, &rec, -1, -1, 0) == 0;
    }
    ~DecodedPage() { DibFree(&rec); }
    PageRecord rec;
    bool ok = false;
};

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FitIntoBox(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    DecodedPage page(kind);
    if (!page.ok) return state.SkipWithError("page not decoded");
    CPageScaler scaler;
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PageRecord out;
        if (scaler.Scale(&page.rec, &out, 1000, 1400, 0) != 0) state.SkipWithError("scale failed");
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
        total += SecondsSince(t0);
        ++runs;
    }
    ReportAgainstLibtiff(state, kind, total, runs);
}
BENCHMARK(BM_FitIntoBox)->Apply(Kinds);

void BM_RotateQuarter(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    DecodedPage page(kind);
    if (!page.ok) return state.SkipWithError("page not decoded");
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PageRecord out;
        if (PageRotate(&page.rec, &out, 90) != 0) state.SkipWithError("rotate failed");
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
        total += SecondsSince(t0);
        ++runs;
    }
    ReportAgainstLibtiff(state, kind, total, runs);
}
BENCHMARK(BM_RotateQuarter)->Apply(Kinds);

// Method 1 (one-pass cube) and 2 (median cut) on the JPEG colour page. The quantizers swap red
// and blue of the source in place, which changes the colours between runs but not the work.
void BM_Reduce24To8(benchmark::State& state) {
    DecodedPage page(kJpegColour);
    PageRecord target;
    DibInit(GdiScreenDevice(), &target);
    target.width = page.rec.width;
    target.height = page.rec.height;
    target.bitsPerPixel = 8;
    if (!page.ok || page.rec.bitsPerPixel != 24 || DibAllocInfo(&target, kDibBitsSection) != 0) {
        DibFree(&target);
        return state.SkipWithError("page not decoded as 24 bits");
    }
    ReduceJob job;
    job.kind = kReduceKindInMemory;
    job.source = &page.rec;
    job.target = &target;
    job.method = int(state.range(0));
    job.targetBits = 8;
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (DibReduce(&job) != 0) state.SkipWithError("reduce failed");
        benchmark::DoNotOptimize(target.bits);
        total += SecondsSince(t0);
        ++runs;
    }
    ReportAgainstLibtiff(state, kJpegColour, total, runs);
    DibFree(&target);
}
BENCHMARK(BM_Reduce24To8)->ArgName("method")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
