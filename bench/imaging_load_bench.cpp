// Loading an A4 page at 300 dpi through the page engine, beside libtiff alone decoding the
// same page, so that the engine's overhead shows. Each engine run also reports
// "x_libtiff": its time per page divided by libtiff's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/a4_pages.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "platform/gdi.h"

using namespace bench_a4;

namespace {

void BM_Libtiff(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    for (auto _ : state)
        if (!LibtiffDecode(page.path, kind)) state.SkipWithError("libtiff failed");
}

// Times `load` (one page into a fresh record, freed again after) against libtiff alone; the
// counter x_libtiff is one load's time in multiples of libtiff's.
template <typename Load>
void TimeAgainstLibtiff(benchmark::State& state, Load load) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    CPageImager engine;
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PageRecord rec = page.record, out;
        if (!load(engine, page, &rec, &out)) state.SkipWithError("load failed");
        DibFree(&out);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    ReportAgainstLibtiff(state, kind, total, runs);
}

// The engine as the page window uses it: the loaded page owns its pixels.
void BM_EngineLoadPage(benchmark::State& state) {
    TimeAgainstLibtiff(state, [](CPageImager& engine, const Page& page, PageRecord* rec, PageRecord* out) {
        return engine.LoadPage(GdiScreenDevice(), page.path.c_str(), rec, out, -1, -1, 0) == 0;
    });
}

// The decode alone into the engine's reused buffer (what thumbnails and scaling start from).
void BM_EngineLoadPageData(benchmark::State& state) {
    TimeAgainstLibtiff(state, [](CPageImager& engine, const Page& page, PageRecord* rec, PageRecord* out) {
        DibInit(GdiScreenDevice(), out);
        return engine.LoadPageData(page.path.c_str(), rec, out) == 0;
    });
}

}  // namespace

BENCHMARK(BM_Libtiff)->Apply(Kinds);
BENCHMARK(BM_EngineLoadPage)->Apply(Kinds);
BENCHMARK(BM_EngineLoadPageData)->Apply(Kinds);
