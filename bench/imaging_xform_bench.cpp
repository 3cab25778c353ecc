// Transform costs on the A4 pages at 300 dpi that the load benchmark decodes (a G4 letter as
// 1 bit, an LZW grey page as 8 bits, a JPEG colour page as 24 bits): fitting into the
// 1000 x 1400 box the page window uses, a quarter turn, and the 24 -> 8 bit reduction with
// both quantizers. Each reports "x_libtiff": its time in multiples of libtiff's fastest decode
// of the same page, timed beside it in every iteration, so the cost reads against the decode
// it follows.
#include <benchmark/benchmark.h>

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

void BM_FitIntoBox(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    DecodedPage page(kind);
    if (!page.ok) return state.SkipWithError("page not decoded");
    CPageScaler scaler;
    TimeAgainstLibtiff(state, kind, [&] {
        PageRecord out;
        const bool ok = scaler.Scale(&page.rec, &out, 1000, 1400, 0) == 0;
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
        return ok;
    });
}
BENCHMARK(BM_FitIntoBox)->Apply(Kinds);

void BM_RotateQuarter(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    DecodedPage page(kind);
    if (!page.ok) return state.SkipWithError("page not decoded");
    TimeAgainstLibtiff(state, kind, [&] {
        PageRecord out;
        const bool ok = PageRotate(&page.rec, &out, 90) == 0;
        benchmark::DoNotOptimize(out.bits);
        DibFree(&out);
        return ok;
    });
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
    TimeAgainstLibtiff(state, kJpegColour, [&] {
        const bool ok = DibReduce(&job) == 0;
        benchmark::DoNotOptimize(target.bits);
        return ok;
    });
    DibFree(&target);
}
BENCHMARK(BM_Reduce24To8)->ArgName("method")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
