// Loading an A4 page at 300 dpi through the page engine, against libtiff's fastest decode of
// the same page timed beside it in every iteration (counter x_libtiff).
#include <benchmark/benchmark.h>

#include "bench/a4_pages.h"
#include "core/imaging/dib.h"
#include "core/imaging/page_imager.h"
#include "platform/gdi.h"

using namespace bench_a4;

namespace {

// The engine as the page window uses it: the loaded page owns its pixels.
void BM_EngineLoadPage(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    CPageImager engine;
    TimeAgainstLibtiff(state, kind, [&] {
        PageRecord rec = page.record, out;
        const bool ok = engine.LoadPage(GdiScreenDevice(), page.path.c_str(), &rec, &out, -1, -1, 0) == 0;
        DibFree(&out);
        return ok;
    });
}

// The decode alone into the engine's reused buffer (what thumbnails and scaling start from).
void BM_EngineLoadPageData(benchmark::State& state) {
    const Kind kind = Kind(state.range(0));
    const Page& page = GetPage(kind);
    CPageImager engine;
    TimeAgainstLibtiff(state, kind, [&] {
        PageRecord rec = page.record, out;
        DibInit(GdiScreenDevice(), &out);
        const bool ok = engine.LoadPageData(page.path.c_str(), &rec, &out) == 0;
        DibFree(&out);
        return ok;
    });
}

}  // namespace

BENCHMARK(BM_EngineLoadPage)->Apply(Kinds);
BENCHMARK(BM_EngineLoadPageData)->Apply(Kinds);
