// Reading a file's pages one by one with vTif10GetPageInfoOf, forward and backward, against
// its peer: vTif10GetPageInfos of the same file, which reads the pages in the first place.
// Both are timed in every iteration; counter x_peer is walk time / read time (a walk that
// costs O(1) a page stays a small, flat fraction at every size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "veltif10.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A file of `pages` small bilevel pages at 200 dpi, made once per size.
const std::string& FileOf(int pages) {
    static TempDir dir{"folvio-bench-walk-"};
    static std::map<int, std::string> files;
    auto found = files.find(pages);
    if (found != files.end()) return found->second;
    TiffBuilder b;
    for (int i = 0; i < pages; ++i) {
        TiffBuilder::Page p;
        p.width = 64;
        p.height = 32 + uint32_t(i % 5);
        p.xResolution = {200, 1};
        p.yResolution = {200, 1};
        b.AddPage(p);
    }
    const std::string path = dir.File("pages" + std::to_string(pages) + ".tif");
    if (!b.WriteTo(path)) std::abort();
    return files.emplace(pages, path).first->second;
}

void BM_PageInfoOfWalk(benchmark::State& state) {
    const int pages = int(state.range(0));
    const bool backward = state.range(1) != 0;
    const std::string& file = FileOf(pages);
    vTif10Init();
    double walk = 0, peer = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (vTif10GetPageInfos(file.c_str(), nullptr) != pages) {
            state.SkipWithError("vTif10GetPageInfos failed");
        }
        peer += SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        PageInfo info;
        int64_t sum = 0;
        for (int i = 1; i <= pages; ++i) {
            const int page = backward ? pages + 1 - i : i;
            if (vTif10GetPageInfoOf(page, &info) != 0) state.SkipWithError("no page");
            sum += info.nHeight;
        }
        benchmark::DoNotOptimize(sum);
        const double s = SecondsSince(t0);
        walk += s;
        state.SetIterationTime(s);
    }
    state.counters["x_peer"] = peer > 0 ? walk / peer : 0;
    state.counters["ns_per_page"] = benchmark::Counter(
        double(state.iterations()) * pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageInfoOfWalk)
    ->ArgNames({"pages", "backward"})
    ->ArgsProduct({{1000, 16000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
