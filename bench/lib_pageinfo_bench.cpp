// vTif10GetPageInfos file after file, with a forms file as the paper-size dialog saves it
// (every form's section written): each call loads the forms again.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/forms/form_table.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiff_builder.h"
#include "veltif10.h"

namespace {

constexpr int kPagesPerFile = 4;

struct Fixture {
    TempDir dir{"veltif10-bench-"};
    std::string tif;
    std::string forms;
    Fixture() {
        setenv("FOLVIO_HOME", dir.path().c_str(), 1);
        tif = dir.File("scan.tif");
        forms = dir.File("velForm.ini");
        TiffBuilder b;
        for (int p = 0; p < kPagesPerFile; ++p) {
            TiffBuilder::Page page;
            page.width = 413;
            page.height = 585;
            page.xResolution = page.yResolution = {50, 1};
            b.AddPage(page);
        }
        b.WriteTo(tif);
        std::string ini = "[USERFORM]\n";
        for (int i = 0; i < 10; ++i) {
            ini += "user" + std::to_string(i) + "=\n";
        }
        dir.Write("velForm.ini", ini);
        CFormTable table;
        table.LoadForms(forms.c_str());
        table.SaveForms(table.Forms(), forms.c_str());
    }
};

void BM_GetPageInfos(benchmark::State& state) {
    static Fixture fixture;
    vTif10Init();
    for (auto _ : state) {
        if (vTif10GetPageInfos(fixture.tif.c_str(), fixture.forms.c_str()) != kPagesPerFile) {
            state.SkipWithError("vTif10GetPageInfos failed");
            break;
        }
    }
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetPageInfos)->Unit(benchmark::kMicrosecond);

void BM_LoadForms(benchmark::State& state) {
    static Fixture fixture;
    CFormTable table;
    for (auto _ : state) {
        table.LoadForms(fixture.forms.c_str());
        benchmark::DoNotOptimize(table.GetFormCount());
    }
}
BENCHMARK(BM_LoadForms)->Unit(benchmark::kMicrosecond);

}  // namespace
