// vTif10GetSum over a folder of 1,000 multi-page TIFF files: pages counted per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "veltif10.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kPagesPerFile = 4;

// A4 and letter pages at 50 dpi, small enough that reading the structure dominates.
struct Folder {
    TempDir dir{"veltif10-bench-"};
    std::string scans;
    Folder() {
        setenv("FOLVIO_HOME", dir.path().c_str(), 1);
        scans = dir.MakeFolder("scans");
        TiffBuilder b;
        for (int p = 0; p < kPagesPerFile; ++p) {
            TiffBuilder::Page page;
            page.width = (p % 2 == 0) ? 413 : 425;   // 210 mm or 8.5 inches
            page.height = (p % 2 == 0) ? 585 : 550;  // 297 mm or 11 inches
            page.xResolution = page.yResolution = {50, 1};
            page.rowsPerStrip = 64;
            b.AddPage(page);
        }
        for (int i = 0; i < kFiles; ++i) {
            b.WriteTo(scans + "/scan" + std::to_string(i) + ".tif");
        }
    }
};

void BM_GetSum(benchmark::State& state) {
    static Folder folder;
    const std::string out = folder.dir.File("sum.csv");
    vTif10Init();
    for (auto _ : state) {
        const int rc = vTif10GetSum(folder.scans.c_str(), out.c_str(), nullptr, 0);
        if (rc != 0) {
            state.SkipWithError("vTif10GetSum failed");
            break;
        }
    }
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFiles * kPagesPerFile, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetSum)->Unit(benchmark::kMillisecond);

}  // namespace
