// vTif10GetSum over folders of 2,000 and 8,000 files of eight fax pages, against the floor
// of a bare IFD walk over the same folder, both timed in every iteration. Counters: x_floor
// (the summary's time in multiples of the walk's), ns_per_page for each (flat as the
// folder grows when the cost per file does not depend on the folder's size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/scan_folder.h"
#include "veltif10.h"

namespace {

using namespace bench_scan;

bench_scan::ScanFolder& FolderOf(int files) {
    static std::map<int, std::unique_ptr<ScanFolder>> folders;
    auto& f = folders[files];
    if (!f) f = std::make_unique<ScanFolder>(files);
    return *f;
}

void BM_GetSum(benchmark::State& state) {
    const int files = int(state.range(0));
    ScanFolder& folder = FolderOf(files);
    setenv("FOLVIO_HOME", folder.dir.path().c_str(), 1);  // no forms file: the built-in forms
    const std::string out = folder.dir.File("sum.csv");
    vTif10Init();
    double engine = 0, floor = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (BareFolderWalk(folder.scans) != int64_t(files) * kPagesPerFile)
            state.SkipWithError("walk failed");
        floor += SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        if (vTif10GetSum(folder.scans.c_str(), out.c_str(), nullptr, 0) != 0)
            state.SkipWithError("vTif10GetSum failed");
        const double s = SecondsSince(t0);
        engine += s;
        state.SetIterationTime(s);
    }
    const double pages = double(state.iterations()) * files * kPagesPerFile;
    state.counters["x_floor"] = floor > 0 ? engine / floor : 0;
    state.counters["ns_per_page"] = pages > 0 ? engine * 1e9 / pages : 0;
    state.counters["floor_ns_per_page"] = pages > 0 ? floor * 1e9 / pages : 0;
}
BENCHMARK(BM_GetSum)->ArgName("files")->Arg(2000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
